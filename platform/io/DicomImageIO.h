#pragma once

#include "platform/common/Factory.h"

#include <itkGDCMImageIO.h>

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

protected:
  DicomImageIO() = default;

private:
  /// GDCM ignores it in a secondary capture, and gives one millimetre.
  void UseStatedPixelSpacing();
};

using DicomImageIOFactory =
  OverrideFactory<DicomImageIO, "DicomImageIOFactory", "itkImageIOBase", "DicomImageIO", "DICOM image IO">;

} // namespace vesk
