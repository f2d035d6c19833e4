#pragma once

#include "platform/data/DataStorage.h"

namespace vesk
{

/// Opens a liver-planning scene, and hands it to the reader of its version.
class MorvaneSceneIO : public itk::Object
{
public:
  VESK_CLASS(MorvaneSceneIO, itk::Object);
  VESK_NEW();

  /// The file and the objects' own files are looked for in `workingDirectory`; empty means the current one.
  ///
  /// False, after a line on standard error and with the storage unchanged, when the file cannot be read or is of an
  /// unknown version. Objects that fail are reported and left out, but do not change the result.
  bool LoadScene(DataStorage* storage, const std::string& fileName, const std::string& workingDirectory);

  /// Of the last document, in its order, whether they reached the storage or not.
  const DataStorage::Nodes& GetLoadedNodes() const { return m_LoadedNodes; }

protected:
  MorvaneSceneIO() = default;

private:
  DataStorage::Nodes m_LoadedNodes;
};

} // namespace vesk
