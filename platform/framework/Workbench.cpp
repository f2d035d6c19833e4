#include "platform/framework/Workbench.h"

#include "platform/common/Log.h"
#include "platform/framework/Platform.h"
#include "platform/framework/PlatformUI.h"
#include "platform/framework/Preferences.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"

namespace druv
{
namespace
{

bool WantsIntro()
{
  const auto service = Platform::GetServiceRegistry().GetServiceById<IPreferencesService>(IPreferencesService::ID);
  return !service || service->GetSystemPreferences().GetBool(WorkbenchPreferenceConstants::SHOW_INTRO, true);
}

} // namespace

Workbench::Workbench(WorkbenchAdvisor& advisor, const Extensions& extensions)
  : m_Advisor(advisor), m_Extensions(extensions)
{}

Workbench::~Workbench()
{
  m_Closing = true;
  // The intro's destructor still uses the page and the window.
  if (m_Window)
    m_Window->GetActivePage().CloseIntro();
}

int Workbench::Run()
{
  m_Advisor.Initialize(m_Configurer);
  OpenWindow();
  return m_Closing ? PlatformUI::RETURN_OK : m_EventLoop.exec();
}

void Workbench::OpenWindow()
{
  m_WindowAdvisor = m_Advisor.CreateWorkbenchWindowAdvisor(m_WindowConfigurer);
  m_Window = std::make_unique<WorkbenchWindow>(*this);
  m_Window->resize(m_WindowConfigurer.initialSize.x, m_WindowConfigurer.initialSize.y);
  if (m_Configurer.exitOnLastWindowClose)
    QObject::connect(m_Window.get(), &WorkbenchWindow::Closed, [this] { End(PlatformUI::RETURN_OK); });
  m_WindowAdvisor->PostWindowCreate(*m_Window);

  ShowPerspective(m_Advisor.GetInitialWindowPerspectiveId(), *m_Window);
  if (WantsIntro())
    m_Window->GetActivePage().ShowIntro();
  m_Window->show();

  if (m_Extensions.windowOpened)
    m_Extensions.windowOpened(*m_Window);
}

bool Workbench::Close()
{
  return CloseWith(PlatformUI::RETURN_OK);
}

bool Workbench::Restart()
{
  return CloseWith(PlatformUI::RETURN_RESTART);
}

bool Workbench::CloseWith(int returnCode)
{
  if (m_Window && m_Window->isVisible() && !m_Window->close())
    return false;
  End(returnCode);
  return true;
}

void Workbench::End(int returnCode)
{
  m_Closing = true;
  m_EventLoop.exit(returnCode);
}

void Workbench::ShowPerspective(const std::string& perspectiveId, WorkbenchWindow& window) const
{
  if (const PerspectiveDescriptor* perspective = GetPerspectiveRegistry().FindPerspectiveWithId(perspectiveId))
    window.GetActivePage().SetPerspective(*perspective);
  else
    VESK_ERROR << "There is no perspective \"" << perspectiveId << "\".";
}

} // namespace druv
