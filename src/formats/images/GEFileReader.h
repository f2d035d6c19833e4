#pragma once

#include "formats/images/ComplexBlocks.h"
#include "formats/images/KretzFile.h"
#include "platform/io/IOAdapter.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Reads a Kretz 3-D ultrasound file into 8-bit images. Output 0 is the grey volume; the colour and the power Doppler
/// volume follow, in that order, where the file has them whole. These are new images after each read, with the grey
/// volume's spacing and the properties "modality" and "name". The first axis runs along world -z, the third along x.
///
/// The update throws `itk::ImageFileReaderException`, and leaves one uninitialized output, when the file is damaged or
/// compressed, or has no grey volume with a voxel size. Readers share no state.
class GEFileReader : public ImageSource, public FileReader, public ComplexBlocks
{
public:
  VESK_CLASS(GEFileReader, ImageSource);
  VESK_NEW();

  /// Judges by the content alone. A series of files cannot be read.
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

  /// For callers that walk a KretzFile themselves: remembers one volume of each kind for the whole process, without
  /// owning it and without a lock. Both throw `itk::ImageFileReaderException` for an unknown kind.
  static void ReadVolume(const stVOLUME* volume, enumCapsulation capsulation);
  static const stVOLUME* GetVolume(enumCapsulation capsulation);

  using Superclass::ResizeOutputs;

protected:
  GEFileReader() = default;

  void GenerateData() override;

private:
  void AppendDopplerOutput(Image* image, const std::string& modality);
};

/// No core object factory registers it: call `GEFileIOFactory::RegisterOneFactory`.
using GEFileIOFactory =
  ReaderFactory<GEFileReader, "GEFileIOFactory", "veskGEFileReader",
                "GEFile IO Factory, allows the loading of GE Voluson (Kretz) 3D ultrasound images", "vesk GE Image IO">;

} // namespace vesk
