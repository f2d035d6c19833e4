#pragma once

#include "platform/common/CommandLine.h"

namespace vesk
{

/// "CT MASK [--models DIR]" segments a scan, and "--demo DIR" runs the demo. Gives the exit status.
int RunLiverCommand(const Arguments& arguments);

} // namespace vesk
