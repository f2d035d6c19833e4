#include "application/QveskOkapiWorkbenchAdvisor.h"

#include "application/Perspectives.h"
#include "application/QveskOkapiApplicationPlugin.h"
#include "platform/common/Settings.h"
#include "platform/framework/Platform.h"
#include "platform/framework/Preferences.h"
#include "platform/framework/QtAssistantUtil.h"
#include "platform/qt/QveskExtWorkbenchWindowAdvisor.h"

namespace
{

constexpr druv::Point kWindowSize{1000, 770};
constexpr char kWindowIcon[] = ":/org.vesk.gui.qt.okapiapplication/app-icon.png";
constexpr char kHelpUrl[] = "qthelp://org.vesk.gui.qt.okapiapplication/bundle/index.html";

void SetPreferences(const QveskOkapiApplicationPlugin* plugin)
{
  using Constants = druv::WorkbenchPreferenceConstants;

  const auto service =
    druv::Platform::GetServiceRegistry().GetServiceById<druv::IPreferencesService>(druv::IPreferencesService::ID);
  if (!service)
    return;

  druv::Preferences preferences = service->GetSystemPreferences();
  preferences.Put(Constants::PREFERRED_SASH_LAYOUT, Constants::RIGHT);
  if (const druv::Bundle* bundle = plugin ? plugin->GetBundle() : nullptr)
  {
    const char* key = QveskExtWorkbenchWindowAdvisor::kLogoPreference;
    preferences.Node(key).Put(key, (bundle->directory / "resources" / "selmLogo.png").string());
  }
}

void SetUpHelp(const QveskOkapiApplicationPlugin* plugin)
{
  const QString collectionFile = plugin ? plugin->GetQtHelpCollectionFile() : QString();
  if (!collectionFile.isEmpty())
    druv::QtAssistantUtil::RegisterQCHFiles(collectionFile, plugin->GetBundleContext()->allBundles);
  druv::QtAssistantUtil::SetHelpColletionFile(collectionFile);
  druv::QtAssistantUtil::SetDefaultHelpUrl(kHelpUrl);
}

} // namespace

void QveskOkapiWorkbenchAdvisor::Initialize(druv::WorkbenchConfigurer& configurer)
{
  QtWorkbenchAdvisor::Initialize(configurer);
  configurer.exitOnLastWindowClose = true;
  SetPreferences(QveskOkapiApplicationPlugin::GetDefault());
  SetUpHelp(QveskOkapiApplicationPlugin::GetDefault());
}

std::unique_ptr<druv::WorkbenchWindowAdvisor>
QveskOkapiWorkbenchAdvisor::CreateWorkbenchWindowAdvisor(druv::WorkbenchWindowConfigurer& configurer)
{
  configurer.showPerspectiveBar = false;
  configurer.initialSize = kWindowSize;

  auto advisor = std::make_unique<QveskExtWorkbenchWindowAdvisor>(*this, configurer);
  advisor->SetPerspectiveExcludeList({QveskDefaultPerspective::kId});
  advisor->ShowViewToolbar(false);
  advisor->ShowVersionInfo(false);
  advisor->SetProductName(vesk::settings::ProductName());
  advisor->SetWindowIcon(kWindowIcon);
  return advisor;
}

std::string QveskOkapiWorkbenchAdvisor::GetInitialWindowPerspectiveId() const
{
  return QveskDefaultPerspective::kId;
}
