#include "application/QveskOkapiApplication.h"

#include "application/QveskOkapiWorkbenchAdvisor.h"
#include "platform/framework/PlatformUI.h"

int QveskOkapiApplication::Start(const druv::BundleContext&)
{
  druv::Display& display = druv::PlatformUI::CreateDisplay();
  QveskOkapiWorkbenchAdvisor advisor;
  const int code = druv::PlatformUI::CreateAndRunWorkbench(display, advisor);
  return code == druv::PlatformUI::RETURN_RESTART ? EXIT_RESTART : EXIT_OK;
}
