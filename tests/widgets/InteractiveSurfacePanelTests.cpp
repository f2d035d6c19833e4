#include "platform/qt/QveskToolGUI.h"
#include "tools/InteractiveSurfaceTool.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSlider>

namespace
{

struct Panel
{
  explicit Panel(vesk::Tool* tool) { QveskToolGUI::CreateFor(tool, window); }

  QSlider& Size() const { return *window.findChild<QSlider*>(); }
  QCheckBox& UpdateEachTime() const { return *window.findChild<QCheckBox*>(); }

  QWidget window;
};

TEST(InteractiveSurfacePanel, HandsAChangeToItsToolAndToLaterPanelsButNotToTheirTools)
{
  const auto tool = vesk::InteractiveSurfaceTool::New();
  const Panel first(tool);
  ASSERT_NE(first.window.findChild<QveskToolGUI*>(), nullptr);
  EXPECT_EQ(first.Size().value(), 10);
  EXPECT_TRUE(first.UpdateEachTime().isChecked());

  first.Size().setValue(15);
  first.UpdateEachTime().click();
  EXPECT_EQ(tool->GetInteractionRadius(), 15);
  EXPECT_FALSE(tool->GetUpdateAfterEachCorrection());

  const auto laterTool = vesk::InteractiveSurfaceTool::New();
  const Panel later(laterTool);
  EXPECT_EQ(later.Size().value(), 15);
  EXPECT_FALSE(later.UpdateEachTime().isChecked());
  EXPECT_EQ(laterTool->GetInteractionRadius(), 10);

  // Without a tool only the remembered values change, here back to those that other tests expect.
  later.window.findChild<QveskToolGUI*>()->SetTool(nullptr);
  later.Size().setValue(10);
  later.UpdateEachTime().click();
  EXPECT_EQ(Panel(laterTool).Size().value(), 10);
  EXPECT_EQ(first.Size().value(), 15);
}

} // namespace
