#pragma once

#include "platform/common/Factory.h"

#include <itkGDCMImageIO.h>

#include <functional>
#include <string>
#include <vector>

namespace vesk
{

/// ITK's DICOM format, which sees a file only after ReadDicomHeader has found it whole. GDCM aborts the process on many
/// a header that is cut short, even when only asked whether it can read it, and makes up the pixels that are missing.
class DicomImageIO : public itk::GDCMImageIO
{
public:
  VESK_CLASS(DicomImageIO, itk::GDCMImageIO);
  VESK_NEW();

  /// Also true for a damaged file, so that reading it can say what is wrong.
  bool CanReadFile(const char* fileName) override;

  /// Throws `itk::ExceptionObject` for a file that is damaged or holds no image.
  void ReadImageInformation() override;

  /// Throws `itk::ExceptionObject`, in one line that says why, for pixels that cannot be decoded, or that the decoder
  /// would make up: where the coded data run out before the last pixel, or are damaged so that it decodes on out of
  /// step. What the decoders say of pixels that they do decode goes to the log, or to the `DecoderNotes` that this
  /// thread gathers.
  void Read(void* buffer) override;

protected:
  DicomImageIO() = default;

private:
  /// Runs GDCM, which decodes the pixels when it reads the header too, saying in one line why it failed.
  void Decoding(const std::function<void()>& decode);

  /// GDCM takes the step between a dose grid's first two frames for that between all, and makes the spacing negative
  /// where its frames go against the normal of its rows and columns.
  void PlaceFrames(double step);

  /// GDCM ignores it in a secondary capture, and gives one millimetre.
  void UseStatedPixelSpacing();

  /// The file that the decoders' notes were last given for.
  std::string m_Noted;
};

/// While it lives, what the decoders say of the files that this thread reads is gathered here rather than logged, so
/// that a folder can say it once, or not at all when it is refused for a reason of its own.
class DecoderNotes
{
public:
  DecoderNotes();
  DecoderNotes(const DecoderNotes&) = delete;
  DecoderNotes& operator=(const DecoderNotes&) = delete;
  ~DecoderNotes();

  /// Each is the file's name and what was said of it, in one line.
  const std::vector<std::string>& Get() const { return m_Notes; }

private:
  friend class DicomImageIO;
  DecoderNotes* m_Outer;
  std::vector<std::string> m_Notes;
};

using DicomImageIOFactory =
  OverrideFactory<DicomImageIO, "DicomImageIOFactory", "itkImageIOBase", "DicomImageIO", "DICOM image IO">;

} // namespace vesk
