#pragma once

#include "platform/qt/QveskToolGUI.h"

/// The panel of the lymph-node correction tool: the interaction size, and whether each release updates the lymph node.
///
/// A new panel starts with the values last chosen in any panel of the process. A tool learns of a value only when the
/// user changes it.
class QveskInteractiveSurfaceToolGUI : public QveskToolGUI
{
  Q_OBJECT

public:
  VESK_CLASS(QveskInteractiveSurfaceToolGUI, QveskToolGUI);
  VESK_NEW();

protected slots:
  void OnSliderValueChanged(int value);
  void OnCheckBoxValueChanged(bool checked);

protected:
  QveskInteractiveSurfaceToolGUI();

private:
  static inline int s_InteractionRadius = 10;
  static inline bool s_UpdateAfterEachCorrection = true;
};

/// Registered when the library is loaded.
using QveskInteractiveSurfaceToolGUIFactory =
  QveskToolGUIFactoryFor<QveskInteractiveSurfaceToolGUI, "QveskInteractiveSurfaceToolGUI">;
