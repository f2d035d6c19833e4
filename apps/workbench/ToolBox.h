#pragma once

#include <QScrollArea>

class QButtonGroup;

namespace vesk
{

class Tool;
class ToolManager;

/// A button with icon and name for each tool, under the heading of its group.
class ToolBox : public QScrollArea
{
  Q_OBJECT

public:
  explicit ToolBox(const ToolManager& manager);

  /// Presses that tool's button, and releases all others.
  void ShowActive(int toolId);

  /// One or two sentences on how the tool is worked; empty for a tool of an unknown group.
  static QString InstructionsFor(const Tool& tool);

Q_SIGNALS:
  /// With `ToolManager::kNoTool` when the user releases the pressed button.
  void ToolRequested(int toolId);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QButtonGroup* m_Buttons;
};

} // namespace vesk
