#pragma once

#include "platform/common/CommandLine.h"

namespace vesk
{

/// "ORGAN --out DIR [--label N] IMAGE MASK [IMAGE MASK ...]" writes that organ's model files. Gives the exit status.
///
/// A case that cannot be used is named on standard error and left out. The command fails when none remains.
int RunTrainCommand(const Arguments& arguments);

} // namespace vesk
