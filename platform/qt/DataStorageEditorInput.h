#pragma once

#include "platform/data/DataStorage.h"
#include "platform/framework/Parts.h"

namespace vesk
{

/// All nodes of the workbench, as the input of an editor.
class DataStorageEditorInput : public druv::IEditorInput
{
public:
  DataStorageEditorInput();

  /// The workbench's one storage, which every input stands for. It lives while an input or any other owner holds it.
  DataStorage* GetDataStorage() const { return m_DataStorage; }

  QString GetName() const override { return "Display"; }
  bool Equals(const druv::IEditorInput& other) const override;

private:
  DataStorage::Pointer m_DataStorage;
};

} // namespace vesk
