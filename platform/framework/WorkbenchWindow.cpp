#include "platform/framework/WorkbenchWindow.h"

#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchPage.h"

#include <QCloseEvent>

namespace druv
{

WorkbenchWindow::WorkbenchWindow(Workbench& workbench) : m_Workbench(workbench), m_Page(new WorkbenchPage(*this))
{
  setCentralWidget(m_Page);
}

std::vector<const PerspectiveDescriptor*> WorkbenchWindow::GetOfferedPerspectives() const
{
  std::vector<const PerspectiveDescriptor*> offered;
  for (const PerspectiveDescriptor& perspective : m_Workbench.GetPerspectiveRegistry().GetPerspectives())
    if (std::ranges::count(m_ExcludedPerspectives, perspective.id) == 0)
      offered.push_back(&perspective);
  return offered;
}

void WorkbenchWindow::closeEvent(QCloseEvent* event)
{
  event->setAccepted(!m_MayClose || m_MayClose());
  if (event->isAccepted())
    Q_EMIT Closed();
}

} // namespace druv
