#pragma once

#include "platform/io/IOAdapter.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Reads a scrambled surface: a VTK XML poly data file of which every byte is combined, by exclusive or, with
/// `settings::SurfaceKey`.
///
/// The update throws `itk::ImageFileReaderException`, and leaves the surface empty, when the file cannot be opened, is
/// damaged or has another key. Without a file name it does nothing.
class URIFileReader : public SurfaceSource, public FileReader
{
public:
  VESK_CLASS(URIFileReader, SurfaceSource);
  VESK_NEW();

  /// Judges by the extension alone: ".uri" or ".URI".
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

protected:
  URIFileReader() = default;

  void GenerateData() override;
};

using URIFileIOFactory = ReaderFactory<URIFileReader, "URIFileIOFactory", "veskURIFileReader",
                                       "URIFile IO Factory, allows the loading of URI files", "vesk STL Surface IO">;

} // namespace vesk
