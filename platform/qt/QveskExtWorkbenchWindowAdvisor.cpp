#include "platform/qt/QveskExtWorkbenchWindowAdvisor.h"

#include "platform/framework/Platform.h"
#include "platform/framework/Preferences.h"
#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"
#include "platform/qt/QveskGuiThread.h"
#include "platform/qt/QveskStatusBar.h"

#include <itkVersion.h>
#include <vtkVersion.h>

#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

namespace
{

constexpr QSize kLargestLogo{160, 18};

QString VersionInfo()
{
  return QString("(ITK %1, VTK %2, Qt %3)").arg(itk::Version::GetITKVersion(), vtkVersion::GetVTKVersion(), qVersion());
}

/// One for each offered perspective; that of the current one is checked.
QList<QAction*> CreatePerspectiveActions(druv::WorkbenchWindow& window)
{
  druv::WorkbenchPage* page = &window.GetActivePage();
  auto* group = new QActionGroup(&window);
  for (const druv::PerspectiveDescriptor* perspective : window.GetOfferedPerspectives())
  {
    QAction* action = group->addAction(perspective->name);
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, page, [=] { page->SetPerspective(*perspective); });
    QObject::connect(page, &druv::WorkbenchPage::PerspectiveChanged, action,
                     [=] { action->setChecked(page->GetPerspective() == perspective); });
  }
  return group->actions();
}

void AddViewToolbar(druv::WorkbenchWindow& window)
{
  druv::WorkbenchPage* page = &window.GetActivePage();
  QToolBar* bar = window.addToolBar("Views");
  for (const auto& [viewId, view] : window.GetWorkbench().GetExtensions().views)
  {
    if (!view.create)
      continue;
    QAction* action = bar->addAction(view.name, page, [page, id = viewId] { page->ActivateView(id); });
    QObject::connect(page, &druv::WorkbenchPage::PerspectiveChanged, action,
                     [=, id = viewId] { action->setEnabled(page->FindView(id) != nullptr); });
  }
}

void AddLogo(QMenuBar& menuBar)
{
  const auto service =
    druv::Platform::GetServiceRegistry().GetServiceById<druv::IPreferencesService>(druv::IPreferencesService::ID);
  if (!service)
    return;

  const char* key = QveskExtWorkbenchWindowAdvisor::kLogoPreference;
  const QPixmap picture(QString::fromStdString(service->GetSystemPreferences().Node(key).Get(key, "")));
  if (picture.isNull())
    return;

  const double ratio = menuBar.devicePixelRatioF();
  QPixmap scaled = picture.scaled(kLargestLogo * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(ratio);
  auto* logo = new QLabel(&menuBar);
  logo->setPixmap(scaled);
  logo->setContentsMargins(0, 2, 6, 0);
  menuBar.setCornerWidget(logo);
}

} // namespace

QveskExtWorkbenchWindowAdvisor::QveskExtWorkbenchWindowAdvisor(const druv::WorkbenchAdvisor& workbenchAdvisor,
                                                               const druv::WorkbenchWindowConfigurer& configurer)
  : WorkbenchWindowAdvisor(configurer), m_WorkbenchAdvisor(workbenchAdvisor)
{}

void QveskExtWorkbenchWindowAdvisor::PostWindowCreate(druv::WorkbenchWindow& window)
{
  window.setWindowTitle(m_ShowVersionInfo ? m_ProductName + ' ' + VersionInfo() : m_ProductName);
  window.setWindowIcon(QIcon(m_WindowIcon));
  window.SetPerspectiveExcludeList(m_ExcludedPerspectives);

  AddWindowMenu(window);
  AddLogo(*window.menuBar());
  if (m_ShowViewToolbar)
    AddViewToolbar(window);

  window.setStatusBar(new QveskStatusBar);
  new QveskGuiThread(&window);
}

void QveskExtWorkbenchWindowAdvisor::AddWindowMenu(druv::WorkbenchWindow& window) const
{
  const QList<QAction*> perspectives = CreatePerspectiveActions(window);
  if (GetWindowConfigurer().showPerspectiveBar)
    window.addToolBar("Perspectives")->addActions(perspectives);

  QMenu* menu = window.menuBar()->addMenu("&Window");
  menu->addActions(perspectives);
  if (!window.GetWorkbench().GetExtensions().createIntro)
    return;

  menu->addSeparator();
  menu->addAction("&Welcome", &window, [&window, initial = m_WorkbenchAdvisor.GetInitialWindowPerspectiveId()] {
    window.GetWorkbench().ShowPerspective(initial, window);
    window.GetActivePage().ShowIntro();
  });
}
