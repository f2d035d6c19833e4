#include "platform/qt/DataStorageEditorInput.h"

#include "platform/data/WeakPointer.h"

namespace vesk
{

DataStorageEditorInput::DataStorageEditorInput()
{
  static WeakPointer<DataStorage> shared;
  m_DataStorage = shared ? DataStorage::Pointer(shared) : DataStorage::New();
  shared = m_DataStorage;
}

bool DataStorageEditorInput::Equals(const druv::IEditorInput& other) const
{
  return dynamic_cast<const DataStorageEditorInput*>(&other) != nullptr;
}

} // namespace vesk
