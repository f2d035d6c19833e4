#pragma once

#include "platform/io/FileReader.h"
#include "vessels/filters/VesselTreeSource.h"

namespace vesk
{

/// Reads a ".ves" file into time step 0, with no vessel selected. The update throws `itk::ImageFileReaderException` for
/// a file that cannot be opened, that ends or stops making sense before its tree is complete, or that has text beyond
/// its tree.
class VesselTreeFileReader : public VesselTreeSource, public FileReader
{
public:
  VESK_CLASS(VesselTreeFileReader, VesselTreeSource);
  VESK_NEW();

  /// Judges by the extension alone: ".ves" or ".VES".
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

protected:
  VesselTreeFileReader() = default;

  /// The bounds need the whole tree, so this reads it, and keeps it for GenerateData.
  void GenerateOutputInformation() override;
  void GenerateData() override;

private:
  ArVesselTree m_Cache;
  itk::TimeStamp m_CacheTime;
};

} // namespace vesk
