#pragma once

#include "apps/workbench/Measures.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;
class QveskToolGUI;

namespace vesk
{

class NodeChooser;
class ToolBox;
class Workspace;

/// Where the user chooses a scan, a node to work on and a tool. Below the tools stand the active one's panel, the
/// latest warnings, and the measures of the selected node.
class SegmentationView : public QWidget
{
  Q_OBJECT

public:
  /// The workspace outlives the view.
  explicit SegmentationView(Workspace& workspace);
  ~SegmentationView() override;

private:
  void Refresh();
  void RequestTool(int toolId);
  void ShowActiveTool();
  void ShowWarnings();
  void ShowBusy(bool busy);

  Workspace& m_Workspace;
  NodeChooser* m_Reference;
  NodeChooser* m_Working;
  ToolBox* m_Tools;
  QLabel* m_Instructions;
  QVBoxLayout* m_PanelPlace;
  QveskToolGUI* m_Panel = nullptr;
  QLabel* m_Warnings;
  QLabel* m_Measures;
  MeasureCache m_MeasureCache;
};

} // namespace vesk
