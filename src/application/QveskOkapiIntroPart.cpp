#include "application/QveskOkapiIntroPart.h"

#include "application/Perspectives.h"
#include "application/QveskOkapiApplicationPlugin.h"
#include "platform/common/Log.h"
#include "platform/common/Settings.h"
#include "platform/framework/Preferences.h"
#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/qt/DataStorageEditorInput.h"
#include "platform/qt/QveskStdMultiWidgetEditor.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>

namespace
{

constexpr char kWelcomePage[] = "qrc:/org.vesk.gui.qt.welcomescreen/veskokapiwelcomeview.html";

/// The form that holds the web view.
struct QveskWelcomeScreenViewControls
{
  static void SetUp(QWidget& parent)
  {
    constexpr char kName[] = "QveskWelcomeScreenViewControls";
    constexpr int kSpacing = 6;

    if (parent.objectName().isEmpty())
      parent.setObjectName(kName);
    parent.resize(458, 398);
    parent.setMinimumSize(0, 0);
    parent.setWindowTitle(QCoreApplication::translate(kName, "QveskTemplate"));

    auto* outer = new QGridLayout(&parent);
    outer->setObjectName("gridLayout");
    outer->setSpacing(kSpacing);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* inner = new QGridLayout;
    inner->setObjectName("m_WebViewLayout");
    inner->setSpacing(kSpacing);
    outer->addLayout(inner, 0, 0, 1, 1);

    QMetaObject::connectSlotsByName(&parent);
  }
};

void StoreShowIntro(bool show)
{
  const QveskOkapiApplicationPlugin* plugin = QveskOkapiApplicationPlugin::GetDefault();
  const auto service = plugin ? plugin->GetPreferencesService() : nullptr;
  if (!service)
    return;

  druv::Preferences preferences = service->GetSystemPreferences();
  preferences.PutBool(druv::WorkbenchPreferenceConstants::SHOW_INTRO, show);
  preferences.Flush();
}

void LeaveWelcomePerspective(const druv::IntroSite& site)
{
  druv::WorkbenchPage& page = site.GetPage();
  if (!page.GetPerspective() || page.GetPerspective()->id != QveskDefaultPerspective::kId)
    return;

  const druv::PerspectiveRegistry& registry = site.GetWorkbench().GetPerspectiveRegistry();
  if (const auto* next = registry.FindPerspectiveWithId(QveskBasicImageProcessingPerspective::kId))
    page.SetPerspective(*next);
}

void FillInProductName(const QWebFrame& frame)
{
  for (QWebElement element : frame.findAllElements(".productName"))
    element.setPlainText(QString::fromStdString(vesk::settings::ProductName()));
}

} // namespace

QveskOkapiIntroPart::QveskOkapiIntroPart()
{
  StoreShowIntro(true);
}

QveskOkapiIntroPart::~QveskOkapiIntroPart()
{
  const druv::IntroSite* site = GetIntroSite();
  if (!site)
    return;

  const bool workbenchIsClosing = site->GetWorkbench().IsClosing();
  StoreShowIntro(workbenchIsClosing);
  if (!workbenchIsClosing)
    LeaveWelcomePerspective(*site);
}

void QveskOkapiIntroPart::CreateQtPartControl(QWidget* parent)
{
  if (m_View)
    return;

  QveskWelcomeScreenViewControls::SetUp(*parent);
  m_View = new QWebView(parent);
  m_View->page()->setLinkDelegationPolicy(QWebPage::DelegateAllLinks);
  // A file dropped on the view would otherwise replace the page.
  m_View->setAcceptDrops(false);
  Load(QUrl(kWelcomePage));
  parent->layout()->addWidget(m_View);
  CreateConnections();
}

void QveskOkapiIntroPart::CreateConnections()
{
  if (!m_View)
    return;

  QWebPage* page = m_View->page();
  connect(page, &QWebPage::linkClicked, this, &QveskOkapiIntroPart::DelegateMeTo);
  connect(page, &QWebPage::loadFinished, page, [page] { FillInProductName(*page->mainFrame()); });
}

void QveskOkapiIntroPart::DelegateMeTo(const QUrl& ShowMeNext)
{
  const QString scheme = ShowMeNext.scheme();
  const QString host = ShowMeNext.host(QUrl::FullyEncoded);
  const QString path = ShowMeNext.path(QUrl::FullyEncoded);

  if (scheme.isEmpty())
    VESK_INFO << " empty scheme of the to be delegated link";
  else if (scheme.contains("vesk"))
  {
    if (path.isEmpty())
      VESK_INFO << " vesk path is empty ";
    if (host.contains("perspectives"))
      EnterPerspective(path.simplified().remove('/').toStdString());
    else
      VESK_INFO << "Unkown vesk action keyword (see documentation for vesk links)";
  }
  else if (scheme.contains("http"))
  {
    if (host.contains("vesk"))
      Load(QUrl(QString::fromStdString(vesk::settings::HomePage())));
  }
  else if (scheme.contains("qrc"))
    Load(ShowMeNext);
}

void QveskOkapiIntroPart::EnterPerspective(const std::string& perspectiveId) const
{
  const druv::IntroSite* site = GetIntroSite();
  if (!site)
    return;

  site->GetWorkbench().ShowPerspective(perspectiveId, site->GetWorkbenchWindow());
  site->GetPage().OpenEditor(std::make_shared<vesk::DataStorageEditorInput>(), QveskStdMultiWidgetEditor::EDITOR_ID);
}

void QveskOkapiIntroPart::Load(const QUrl& url)
{
  if (m_View && !url.isEmpty())
    m_View->load(url);
}
