#pragma once

#include "platform/data/DataStorage.h"
#include "platform/data/WeakPointer.h"
#include "platform/io/IOAdapter.h"

namespace vesk
{

/// Loads a liver-planning scene into a data storage, as MorvaneSceneIO does. It has no outputs.
class MorvaneSceneFileReader : public BaseProcess, public SceneFileReader
{
public:
  VESK_CLASS(MorvaneSceneFileReader, BaseProcess);
  VESK_NEW();

  /// Judges by the extension alone: ".mvs" or ".MVS".
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

  /// The reader does not keep it alive.
  void SetDataStorage(DataStorage* storage) override { m_DataStorage = storage; }

  /// Loads at every call. Throws `std::logic_error` without a storage, and nothing for a bad file.
  void Update() override { GenerateData(); }

  /// Whether the scene file itself could be read. Some of its objects may still be missing: the log names each.
  bool GetSuccess() const override { return m_Success; }

protected:
  MorvaneSceneFileReader() = default;

  void GenerateData() override;

private:
  WeakPointer<DataStorage> m_DataStorage;
  bool m_Success = false;
};

using MorvaneSceneIOReaderFactory =
  ReaderFactory<MorvaneSceneFileReader, "MorvaneSceneIOReaderFactory", "veskMorvaneSceneFileReader",
                "MorvaneSceneFile IO Factory, stupidly wraps the Morvane scene loading for veskIOAdapter",
                "vesk MorvaneScene IO">;

} // namespace vesk
