#include "application/QveskOkapiApplicationPlugin.h"
#include "application/QveskOkapiIntroPart.h"
#include "application/QveskOkapiWorkbenchAdvisor.h"
#include "platform/framework/Platform.h"
#include "platform/framework/PlatformUI.h"
#include "platform/framework/Preferences.h"
#include "platform/framework/QtAssistantUtil.h"
#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"
#include "platform/qt/QveskStdMultiWidgetEditor.h"
#include "tests/gui/WorkbenchDriver.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <Poco/ClassLoader.h>

#include <QAbstractButton>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QWebView>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

template <class TBase>
int CreateEveryClass(const std::string& manifest)
{
  Poco::ClassLoader<TBase> loader;
  const std::string library = PluginDirectory() / "../libBrindal.so";
  loader.loadLibrary(library, manifest);

  int count = 0;
  for (const auto* exported : loader.manifestFor(library))
    count += std::unique_ptr<TBase>(exported->create()) != nullptr;
  return count;
}

TEST(Plugin, ExportsItsClassesInFourManifests)
{
  EXPECT_EQ(CreateEveryClass<druv::IBundleActivator>(""), 1);
  EXPECT_EQ(CreateEveryClass<druv::IApplication>("druvIApplication"), 1);
  EXPECT_EQ(CreateEveryClass<druv::IPerspectiveFactory>("druvIPerspectiveFactory"), 9);
  EXPECT_EQ(CreateEveryClass<druv::IIntroPart>("druvIIntroPart"), 1);
  EXPECT_THROW(CreateEveryClass<druv::IIntroPart>("druvIApplication"), Poco::LibraryLoadException);
}

TEST(Plugin, IsRefusedWithAReasonWhenItsDescriptionIsWrong)
{
  const std::string library = PluginDirectory() / "../libBrindal.so";
  const std::pair<std::string, std::string> cases[] = {
    {"<plugin id='x' library='absent.so'/>", "absent.so"},
    {"<plugin id='x'/>", "gives no library"},
    {"<plugin id='x' library='" + library + "'/>", "names no activator"},
    {"<plugin id='x' library='" + library + "'><activator class='Nobody'/></plugin>", "the class Nobody"}};

  const TemporaryDirectory bundle;
  for (const auto& [description, reason] : cases)
  {
    WriteFile(bundle / "plugin.xml", description);
    EXPECT_THAT([&] { druv::Platform::Run(bundle.Path(), bundle / "preferences.ini", {}); }, ThrowsError(reason));
  }
}

TEST(WorkbenchAdvisor, RegistersHelpOnlyWhereThereIsACollection)
{
  const auto initialize = [] {
    druv::WorkbenchConfigurer configurer;
    QveskOkapiWorkbenchAdvisor().Initialize(configurer);
    return druv::QtAssistantUtil::GetHelpCollectionFile();
  };
  EXPECT_EQ(initialize(), "") << "without a plug-in";
  EXPECT_EQ(druv::QtAssistantUtil::GetDefaultHelpUrl(), "qthelp://org.vesk.gui.qt.okapiapplication/bundle/index.html");

  const TemporaryDirectory directory;
  const druv::Bundle bundle{"x", directory.Path()};
  QveskOkapiApplicationPlugin plugin;
  plugin.Start(std::make_shared<druv::BundleContext>(druv::BundleContext{bundle, {bundle}}));
  EXPECT_EQ(initialize(), "");

  const auto collection = directory / "resources/VeskOkapiQtHelpCollection_28041.qhc";
  std::filesystem::create_directory(directory / "resources");
  WriteFile(collection, "");
  WriteFile(directory / "resources/manual.qch", "");
  EXPECT_EQ(initialize().toStdString(), collection);
  EXPECT_EQ(druv::QtAssistantUtil::GetRegisteredQCHFiles(collection.c_str()).size(), 1);
}

/// The plug-in's workbench, with an empty widget for an editor and no view installed.
class Application : public testing::Test
{
protected:
  int Launch(const std::function<void()>& scenario)
  {
    druv::Extensions extensions;
    extensions.editors[QveskStdMultiWidgetEditor::EDITOR_ID] = [](const druv::IEditorInput&) { return new QWidget; };
    return RunWorkbench(m_Directory / "preferences.ini", extensions, [&](druv::WorkbenchWindow& window) {
      m_Window = &window;
      scenario();
    });
  }

  druv::WorkbenchPage& Page() const { return m_Window->GetActivePage(); }
  std::string Perspective() const { return Page().GetPerspective()->id.substr(kPerspectives.size()); }
  QWidget* Editor() const { return Page().FindEditor(QveskStdMultiWidgetEditor::EDITOR_ID); }

  void Show(const std::string& perspective) const
  {
    m_Window->GetWorkbench().ShowPerspective(kPerspectives + perspective, *m_Window);
    Settle();
  }

  static QTabWidget* FolderOf(const QWidget* part) { return qobject_cast<QTabWidget*>(part->parent()->parent()); }

  /// Where the view stands, with its heading, as shares of the page.
  QRectF PlaceOf(const std::string& view) const
  {
    const QWidget* folder = FolderOf(Page().FindView(kViews + view));
    const QRectF pixels(folder->mapTo(&Page(), {}), folder->size());
    return QTransform::fromScale(1.0 / Page().width(), 1.0 / Page().height()).mapRect(pixels);
  }

  TemporaryDirectory m_Directory;
  druv::WorkbenchWindow* m_Window = nullptr;
};

TEST_F(Application, StartsOnAWelcomePageWithAllItsPictures)
{
  const ScopedVariable name("VANTOR_PRODUCT_NAME", "Clinic <Edition>");
  const int exitCode = Launch([&] {
    EXPECT_EQ(m_Window->size(), QSize(1000, 770));
    EXPECT_EQ(m_Window->windowTitle(), "Clinic <Edition>");
    EXPECT_FALSE(m_Window->windowIcon().pixmap(16).isNull());
    EXPECT_EQ(Perspective(), "welcome");
    EXPECT_EQ(m_Window->GetOfferedPerspectives().size(), 8u);

    const WelcomePage page(*m_Window);
    EXPECT_EQ(page.Find("h1").toPlainText(), "Welcome to Clinic <Edition>");
    EXPECT_EQ(page.FindAll(".bttnWrap").count(), 8);
    EXPECT_EQ(page.FindAll("#linkRegistration .expPic").count(), 1);
    for (QWebElement picture : page.FindAll(".modBttn"))
    {
      const QString still = picture.attribute("src");
      page.Hover("[id='" + picture.attribute("id") + "']");
      const QString animation = picture.attribute("src");
      EXPECT_TRUE(still.endsWith(".jpg") && animation.endsWith(".gif"));
      for (const QString& file : {still, animation})
        EXPECT_EQ(QImage(":/org.vesk.gui.qt.welcomescreen/" + file).size(), QSize(136, 123)) << file.toStdString();
    }
    page.Hover("h1");
    EXPECT_TRUE(WaitFor([&] {
      return page.Evaluate("[].every.call(document.images, function (i) { return i.naturalWidth == 136; })").toBool();
    }));
  });
  EXPECT_EQ(exitCode, druv::IApplication::EXIT_OK);

  const druv::Preferences preferences(m_Directory / "preferences.ini");
  EXPECT_EQ(preferences.Get(druv::WorkbenchPreferenceConstants::PREFERRED_SASH_LAYOUT, ""), "right");
  const std::filesystem::path logo = preferences.Node("DepartmentLogo").Get("DepartmentLogo", "");
  EXPECT_EQ(logo, PluginDirectory() / "resources/selmLogo.png");
  EXPECT_TRUE(exists(logo));
}

TEST_F(Application, OpensAPerspectiveAndTheEditorForEachButton)
{
  const std::pair<QString, std::string> buttons[] = {{"Segmentation", "segmentation"},
                                                     {"Volume Visualisation", "volumevisualization"},
                                                     {"Basic Image Processing", "basicimageprocessing"},
                                                     {"Neuro Image Processing", "diffusionimaging"},
                                                     {"Vessel Tree Segmentation", "vesseltreesegmentation"},
                                                     {"Measurement", "measurement"},
                                                     {"DICOM Browser", "dicombrowser"},
                                                     {"Registration", "registration"}};
  Launch([&] {
    const WelcomePage page(*m_Window);
    for (const auto& [label, perspective] : buttons)
    {
      Page().ShowIntro();
      page.Click("[id='bttn" + label + "']");
      EXPECT_EQ(Perspective(), perspective);
      ASSERT_TRUE(Editor());
      EXPECT_TRUE(Editor()->isVisible());
      EXPECT_EQ(FolderOf(Editor())->count(), 2) << "the intro, and one editor";
    }
  });
}

TEST_F(Application, TellsMoreAboutOneModuleAtATime)
{
  Launch([&] {
    const WelcomePage page(*m_Window);
    page.Click("#popupRegistration");
    page.Click("[id='popupDICOM Browser']");
    EXPECT_EQ(page.FindAll("#popup").count(), 1);
    EXPECT_EQ(page.Find("#contHeadline").toPlainText(), "DICOM Browser Module");
    EXPECT_EQ(page.Find("#contModLink").toPlainText(), "Click here to enter the dicom browser mode");

    page.Click("#bttnClose");
    EXPECT_EQ(page.FindAll("#popup").count(), 0);

    page.Click("#popupMeasurement");
    page.Click(".moduleLink");
    EXPECT_EQ(Perspective(), "measurement");
  });
}

TEST_F(Application, GivesEveryTaskViewRoom)
{
  const std::pair<std::string, std::string> tasks[] = {{"volumevisualization", "volumevisualization"},
                                                       {"basicimageprocessing", "basicimageprocessing"},
                                                       {"measurement", "measurement"},
                                                       {"vesseltreesegmentation", "vesseltreesegmentation"},
                                                       {"dicombrowser", "dicombrowser"},
                                                       {"diffusionimaging", "qballreconstruction"},
                                                       {"registration", "pointbasedregistration"}};
  Launch([&] {
    for (const auto& [perspective, task] : tasks)
    {
      SCOPED_TRACE(perspective);
      Show(perspective);
      EXPECT_GT(PlaceOf(task).height(), 0.15);
      EXPECT_LT(PlaceOf("datamanager").top(), PlaceOf(task).top());
      EXPECT_LT(PlaceOf("imagenavigator").top(), PlaceOf("perspectiveswitcher").top());

      const QTabBar* tabs = FolderOf(Page().FindView(kViews + task))->tabBar();
      for (int tab = 0; tab < tabs->count(); ++tab)
        EXPECT_FALSE(tabs->tabButton(tab, QTabBar::RightSide)) << "closable";
    }

    Show("diffusionimaging");
    EXPECT_NEAR(PlaceOf("qballreconstruction").height(), 0.8 * 0.875 * 0.8, 0.02);
    EXPECT_FALSE(Page().FindView(kViews + "measurement"));
  });
}

TEST_F(Application, ShowsTheIntroUntilTheUserClosesIt)
{
  Launch([&] { EXPECT_TRUE(Page().HasIntro()); });
  Launch([&] {
    ASSERT_TRUE(Page().HasIntro());
    auto* close = qobject_cast<QAbstractButton*>(Page().findChild<QTabBar*>()->tabButton(0, QTabBar::RightSide));
    close->click();
    EXPECT_FALSE(Page().HasIntro());
    EXPECT_EQ(Perspective(), "basicimageprocessing");
  });
  Launch([&] {
    EXPECT_FALSE(Page().HasIntro());
    EXPECT_EQ(Perspective(), "welcome");

    const QList<QAction*> windowMenu = m_Window->menuBar()->actions().front()->menu()->actions();
    windowMenu.back()->trigger();
    EXPECT_TRUE(Page().HasIntro());
    windowMenu.front()->trigger();
    Page().CloseIntro();
    EXPECT_EQ(Perspective(), "segmentation") << "only the welcome perspective is left";
  });
}

TEST_F(Application, IsStartedAgainAfterARestart)
{
  int launches = 0;
  const int exitCode = Launch([&] {
    if (++launches == 1)
      m_Window->GetWorkbench().Restart();
  });
  EXPECT_EQ(launches, 2);
  EXPECT_EQ(exitCode, druv::IApplication::EXIT_OK);
}

TEST_F(Application, FollowsOnlyWorkbenchLinksThatNameAPerspective)
{
  Launch([&] {
    QveskOkapiIntroPart intro;
    intro.Init(druv::IntroSite(*m_Window));
    const auto follow = [&](const char* link) {
      const LogCapture log;
      intro.DelegateMeTo(QUrl(link));
      return log.Messages();
    };

    EXPECT_THAT(follow("page.html"), ElementsAre(" empty scheme of the to be delegated link"));
    EXPECT_THAT(follow("vesk://vesk.views"),
                ElementsAre(" vesk path is empty ", "Unkown vesk action keyword (see documentation for vesk links)"));
    EXPECT_FALSE(Editor());
    EXPECT_THAT(follow("vesk://vesk.perspectives/a%20b"), ElementsAre(HasSubstr("\"a%20b\"")));
    EXPECT_EQ(Perspective(), "welcome");

    EXPECT_THAT(follow("vesk://vesk.perspectives/org.vesk.okapi.perspectives.meas/urement"), IsEmpty());
    EXPECT_EQ(Perspective(), "measurement");
  });
}

TEST(IntroPart, LoadsOnlyItsOwnPagesAndTheHomePage)
{
  druv::PlatformUI::CreateDisplay();
  QWidget parent;
  QveskOkapiIntroPart intro;
  intro.CreateQtPartControl(&parent);
  intro.CreateQtPartControl(&parent);
  EXPECT_EQ(parent.findChildren<QWebView*>().size(), 1);

  const WelcomePage page(parent);
  int loads = 0;
  QObject::connect(&page.View(), &QWebView::loadStarted, [&] { ++loads; });
  intro.DelegateMeTo(QUrl("http://www.vesk.example/"));

  const QUrl home("data:text/plain,home");
  const ScopedVariable homePage("VANTOR_HOME_PAGE", home.toString().toStdString());
  intro.DelegateMeTo(QUrl("http://other.example/vesk"));
  intro.DelegateMeTo(QUrl("file:///etc/passwd"));
  intro.DelegateMeTo(QUrl("vesk://vesk.perspectives/none"));
  Settle();
  EXPECT_EQ(loads, 0);

  intro.DelegateMeTo(QUrl("https://www.vesk.example/any/path"));
  EXPECT_TRUE(WaitFor([&] { return page.View().url() == home; }));

  const QUrl own("qrc:/org.vesk.gui.qt.welcomescreen/pics/background.jpg");
  intro.DelegateMeTo(own);
  EXPECT_TRUE(WaitFor([&] { return page.View().url() == own; }));
}

} // namespace
} // namespace vesk::test
