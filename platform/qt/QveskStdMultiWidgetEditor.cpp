#include "platform/qt/QveskStdMultiWidgetEditor.h"

#include "platform/common/Error.h"
#include "platform/qt/DataStorageEditorInput.h"

namespace
{

vesk::DataStorage* StorageOf(const druv::IEditorInput& input)
{
  const auto* storageInput = dynamic_cast<const vesk::DataStorageEditorInput*>(&input);
  if (!storageInput)
    VESK_THROW_FROM("QveskStdMultiWidgetEditor", "This editor shows only a data storage.");
  return storageInput->GetDataStorage();
}

} // namespace

QveskStdMultiWidgetEditor::QveskStdMultiWidgetEditor(const druv::IEditorInput& input)
  : QveskStdMultiWidget(StorageOf(input))
{}
