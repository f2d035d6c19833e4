#pragma once

#include "platform/common/Factory.h"

#include <itkJPEGImageIO.h>
#include <itkPNGImageIO.h>

namespace vesk
{

// libpng and libjpeg, as ITK calls them, end the process on many a damaged file, ITK's JPEG format already when asked
// whether it can read one. These formats see a file only after it has been found whole, and claim every file that
// starts as one of theirs, so that reading it can say what is wrong.

/// Throws `std::runtime_error` for a file with a chunk that fails its checksum or is cut short, a header that describes
/// no image, a critical chunk that is unknown or missing, or image data that do not unpack to the rows it needs.
class PngImageIO : public itk::PNGImageIO
{
public:
  VESK_CLASS(PngImageIO, itk::PNGImageIO);
  VESK_NEW();

  bool CanReadFile(const char* fileName) override;
  void ReadImageInformation() override;

protected:
  PngImageIO() = default;
};

/// Throws `std::runtime_error` unless the markers lead from the start through a frame and its scans to the end, and
/// libjpeg decodes every pixel as it was coded, which `Read` finds out, decoding the picture once: a file whose coded
/// data are damaged or cut short is refused, since the decoder would make up what it cannot read, and so is a
/// sequential one in which a block averages a grey far outside 0 to 255. Zeros that pad the coded data are read, with a
/// warning. A colour picture, and one that takes more memory to decode than the system has free, are refused at the
/// header.
class JpegImageIO : public itk::JPEGImageIO
{
public:
  VESK_CLASS(JpegImageIO, itk::JPEGImageIO);
  VESK_NEW();

  bool CanReadFile(const char* fileName) override;
  void ReadImageInformation() override;
  void Read(void* buffer) override;

protected:
  JpegImageIO() = default;
};

using PngImageIOFactory =
  OverrideFactory<PngImageIO, "PngImageIOFactory", "itkImageIOBase", "PngImageIO", "PNG image IO">;
using JpegImageIOFactory =
  OverrideFactory<JpegImageIO, "JpegImageIOFactory", "itkImageIOBase", "JpegImageIO", "JPEG image IO">;

} // namespace vesk
