#include "widgets/QveskRegisterQXClasses.h"

#include "platform/common/Log.h"

#include <atomic>

void QveskRegisterQXClasses()
{
  static std::atomic_flag called;
  if (!called.test_and_set())
    VESK_INFO << "QveskRegisterQXClasses()";
}
