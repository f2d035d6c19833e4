#pragma once

#include "formats/images/ComplexBlocks.h"
#include "platform/io/IOAdapter.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Reads the amplitudes of a complex "dead-face" volume, of either byte order, into an image of floats.
///
/// The file has no geometry. The image gets voxels of 4 mm, with its second axis along world z and its third along y.
/// The update throws `itk::ImageFileReaderException`, and leaves the image uninitialized, for a file that is missing,
/// foreign or shorter than its header says.
class DFFileReader : public ImageSource, public FileReader, public ComplexBlocks
{
public:
  VESK_CLASS(DFFileReader, ImageSource);
  VESK_NEW();

  /// Judges by the extension alone: ".df" or ".DF". A series of files cannot be read.
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

  /// The two blocks of one slice, or of all slices for a negative index, in a buffer that the caller releases with
  /// `std::free`. Null, after a line on standard error, for a bad file or a slice that it does not have.
  static float* read3DComplex(unsigned& size1, unsigned& size2, unsigned& size3, const std::string& fileName,
                              int sliceIndex);

protected:
  DFFileReader() = default;

  void GenerateData() override;
};

using DFFileIOFactory =
  ReaderFactory<DFFileReader, "DFFileIOFactory", "veskDFFileReader",
                "DFFile IO Factory, allows the loading of Philips DF (dead-face) images", "vesk DF Image IO">;

} // namespace vesk
