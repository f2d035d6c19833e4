#pragma once

#include "platform/common/Factory.h"
#include "platform/interaction/Tool.h"

#include <QWidget>

/// The panel of a tool. It is found by name: "Qvesk", the tool's class name, and "GUI".
///
/// A panel has one owner at a time: its Qt parent if it has one, and otherwise its counted pointers. Do not keep a
/// counted pointer to a panel with a parent, and dispose of such a panel with `deleteLater`, because its tool may be
/// switched off from inside one of its slots.
class QveskToolGUI : public QWidget, public itk::Object
{
  Q_OBJECT

public:
  VESK_CLASS(QveskToolGUI, itk::Object);

  /// A new panel that serves the tool and belongs to `parent`. Null for a tool that has none, and for null.
  static QveskToolGUI* CreateFor(vesk::Tool* tool, QWidget& parent);

  ~QveskToolGUI() override;

  /// Holds the tool, which may be null, and answers its `GUIProcessEventsMessage` from now on.
  void SetTool(vesk::Tool* tool);
  vesk::Tool* GetTool() const { return m_Tool; }

  void UnRegister() const noexcept override;

signals:
  /// Emitted by every `SetTool`.
  void NewToolAssociated(vesk::Tool* tool);

protected:
  QveskToolGUI() = default;

private:
  void StopListening();

  vesk::Tool::Pointer m_Tool;
};

/// `using QveskShapeModelToolGUIFactory = QveskToolGUIFactoryFor<QveskShapeModelToolGUI, "QveskShapeModelToolGUI">;`
template <class TPanel, vesk::Literal ClassName>
using QveskToolGUIFactoryFor =
  vesk::OverrideFactory<TPanel, ClassName + vesk::Literal("Factory"), ClassName, ClassName, "">;
