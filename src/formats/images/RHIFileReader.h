#pragma once

#include "platform/io/IOAdapter.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Reads frames 0, 2, 4, ... of an ".rhi" sequence as the slices of an image of 658 x 496 floats, one millimetre apart.
/// An odd last frame is dropped. When memory is short it logs a warning, and takes fewer frames that lie further apart.
///
/// The update throws `itk::ImageFileReaderException`, and leaves the image uninitialized, for a file that cannot be
/// read or has fewer than two frames.
class RHIFileReader : public ImageSource, public FileReader
{
public:
  VESK_CLASS(RHIFileReader, ImageSource);
  VESK_NEW();

  /// Judges by the extension alone: ".rhi" or ".RHI". A series of files cannot be read.
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

protected:
  RHIFileReader() = default;

  void GenerateData() override;
};

using RHIFileIOFactory =
  ReaderFactory<RHIFileReader, "RHIFileIOFactory", "veskRHIFileReader",
                "RHIFile IO Factory, allows the loading of Tavrel Pic images", "vesk Pic Image IO">;

} // namespace vesk
