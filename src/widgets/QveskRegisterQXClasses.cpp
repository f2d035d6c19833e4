#include "widgets/QveskRegisterQXClasses.h"

#include "platform/common/Log.h"
#include "widgets/QveskInteractiveSurfaceToolGUI.h"
#include "widgets/QveskShapeModelToolGUI.h"

#include <atomic>

namespace
{

const vesk::RegisterAtLoad<QveskInteractiveSurfaceToolGUIFactory, QveskShapeModelToolGUIFactory> kPanels;

} // namespace

void QveskRegisterQXClasses()
{
  static std::atomic_flag called;
  if (!called.test_and_set())
    VESK_INFO << "QveskRegisterQXClasses()";
}
