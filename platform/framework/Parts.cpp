#include "platform/framework/Parts.h"

#include "platform/framework/WorkbenchWindow.h"

namespace druv
{

WorkbenchPage& IntroSite::GetPage() const
{
  return m_Window->GetActivePage();
}

Workbench& IntroSite::GetWorkbench() const
{
  return m_Window->GetWorkbench();
}

} // namespace druv
