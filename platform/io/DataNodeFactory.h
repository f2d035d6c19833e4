#pragma once

#include "platform/data/DataStorage.h"
#include "platform/data/WeakPointer.h"
#include "platform/io/FileNames.h"

namespace vesk
{

/// Opens a file of any known kind, or a DICOM folder, as nodes. It asks the readers that are offered under
/// "veskIOAdapter", then ITK for an image and VTK for a surface.
///
/// There is one node for each output of the reader, named by the data's "name" or else after the file. A scene gives no
/// nodes: its reader fills the data storage.
class DataNodeFactory : public itk::Object, public FileNames
{
public:
  VESK_CLASS(DataNodeFactory, itk::Object);
  VESK_NEW();

  /// A reddish brown for "liver", in any case, and red for every other organ.
  static Color DefaultColorForOrgan(const std::string& organ);

  /// For scenes only: other nodes are not added to it. The factory does not keep it alive.
  void SetDataStorage(DataStorage* storage) { m_DataStorage = storage; }

  /// Reads at every call. Throws `itk::ExceptionObject`, naming the file, when it is unreadable, unknown or holds no
  /// data; there are no nodes then.
  void Update() { GenerateData(); }

  /// Null when there is no such node.
  DataNode* GetOutput(unsigned index = 0) const
  {
    return index < m_Nodes.size() ? m_Nodes[index].GetPointer() : nullptr;
  }
  const DataStorage::Nodes& GetOutputs() const { return m_Nodes; }

protected:
  DataNodeFactory() = default;

  virtual void GenerateData();

private:
  WeakPointer<DataStorage> m_DataStorage;
  DataStorage::Nodes m_Nodes;
};

} // namespace vesk
