#include "platform/framework/PlatformUI.h"
#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"
#include "tests/support/Capture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

namespace druv
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

struct Layout : IPerspectiveFactory
{
  explicit Layout(std::function<void(IPageLayout&)> function) : create(std::move(function)) {}
  void CreateInitialLayout(IPageLayout& layout) override { create(layout); }

  std::function<void(IPageLayout&)> create;
};

struct SilentAdvisor : WorkbenchAdvisor
{
  void Initialize(WorkbenchConfigurer&) override {}
  std::unique_ptr<WorkbenchWindowAdvisor> CreateWorkbenchWindowAdvisor(WorkbenchWindowConfigurer&) override
  {
    return nullptr;
  }
  std::string GetInitialWindowPerspectiveId() const override { return ""; }
};

/// A window of 1000 × 500 pixels, with the view "notes" to the right in one perspective and below in another.
class Page : public testing::Test
{
protected:
  Page()
  {
    AddPerspective("right", [](IPageLayout& layout) {
      FolderLayout& folder = layout.CreateFolder("folder", IPageLayout::RIGHT, 0.7f, layout.GetEditorArea());
      folder.AddView("notes");
      folder.AddView("absent");
      folder.AddView("faulty");
    });
    AddPerspective("below", [](IPageLayout& layout) {
      layout.AddView("notes", false, IPageLayout::BOTTOM, 0.99f, layout.GetEditorArea());
    });
    AddPerspective("wrong", [](IPageLayout& layout) { layout.AddView("notes", false, IPageLayout::TOP, 0.5f, "?"); });

    m_Extensions.views["notes"] = {"Notes", [](WorkbenchWindow&) {
                                     auto* view = new QWidget;
                                     view->setMinimumSize(50, 80);
                                     return view;
                                   }};
    m_Extensions.views["faulty"] = {"Faulty", [](WorkbenchWindow&) -> QWidget* { throw std::runtime_error("broken"); }};

    m_Window.resize(1000, 500);
    m_Window.show();
  }

  void AddPerspective(const char* id, const std::function<void(IPageLayout&)>& create)
  {
    m_Extensions.perspectives.Add({id, id, [=] { return std::make_unique<Layout>(create); }});
  }

  void Show(const char* id)
  {
    m_Workbench.ShowPerspective(id, m_Window);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }

  QWidget* View(const char* id) const { return m_Window.GetActivePage().FindView(id); }

  Display& m_Display = PlatformUI::CreateDisplay();
  vesk::test::LogCapture m_Log;
  SilentAdvisor m_Advisor;
  Extensions m_Extensions;
  Workbench m_Workbench{m_Advisor, m_Extensions};
  WorkbenchWindow m_Window{m_Workbench};
};

TEST_F(Page, GivesTheRatioToTheLeftOrUpperPartButCrushesNoView)
{
  Show("right");
  EXPECT_NEAR(View("notes")->width(), 300, 3);
  const QWidget* notes = View("notes");

  Show("below");
  EXPECT_EQ(View("notes"), notes);
  EXPECT_EQ(notes->width(), 1000);
  EXPECT_NEAR(notes->height(), 80, 5);
}

TEST_F(Page, BringsAPerspectiveBackAsTheUserLeftIt)
{
  Show("right");
  auto* splitter = m_Window.findChild<QSplitter*>();
  splitter->setSizes({500, 500});
  Q_EMIT splitter->splitterMoved(500, 1);
  const auto* folder = qobject_cast<QTabWidget*>(splitter->widget(1));
  qobject_cast<QAbstractButton*>(folder->tabBar()->tabButton(1, QTabBar::RightSide))->click();

  Show("below");
  Show("right");
  EXPECT_NEAR(View("notes")->width(), 500, 3);
  EXPECT_FALSE(View("absent"));

  m_Window.GetActivePage().ActivateView("faulty");
  EXPECT_TRUE(View("faulty")->isVisible());
}

TEST_F(Page, OutlivesContributionsThatFail)
{
  Show("right");
  EXPECT_EQ(qobject_cast<QLabel*>(View("absent"))->text(), "This view is not installed.");
  EXPECT_EQ(qobject_cast<QLabel*>(View("faulty"))->text(), "This view could not be opened.");

  Show("wrong");
  Show("unknown");
  EXPECT_EQ(m_Window.GetActivePage().GetPerspective()->id, "right");
  EXPECT_THAT(m_Log.Messages(), ElementsAre(HasSubstr("broken"), HasSubstr("no part ?"), HasSubstr("\"unknown\"")));
}

} // namespace
} // namespace druv
