#pragma once

#include "platform/common/CommandLine.h"

namespace vesk
{

/// Makes the libraries' readers, writers, mappers, tools and panels known. Further calls do nothing.
void RegisterLibraries();

/// `vantor-workbench [--demo DIR] [FILE…]`. Gives the exit status once the window has closed.
int RunWorkbenchCommand(const Arguments& arguments);

} // namespace vesk
