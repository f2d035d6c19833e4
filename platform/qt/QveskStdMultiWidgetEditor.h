#pragma once

#include "platform/qt/QveskStdMultiWidget.h"

namespace druv
{
class IEditorInput;
}

/// The four views as the workbench's editor.
class QveskStdMultiWidgetEditor : public QveskStdMultiWidget
{
  Q_OBJECT

public:
  static constexpr char EDITOR_ID[] = "org.vesk.editors.stdmultiwidget";

  /// Throws `itk::ExceptionObject` for another input than a `vesk::DataStorageEditorInput`.
  explicit QveskStdMultiWidgetEditor(const druv::IEditorInput& input);
};
