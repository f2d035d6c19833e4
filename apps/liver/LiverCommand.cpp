#include "apps/liver/LiverCommand.h"

#include "apps/liver/Demo.h"
#include "apps/liver/SegmentLiverFile.h"
#include "platform/common/Error.h"

namespace vesk
{

int RunLiverCommand(const Arguments& arguments)
{
  return RunCommand([&] {
    const CommandLine line(arguments, {"--demo", "--models"});
    const auto demo = line.Option("--demo");
    if (demo && arguments.size() == 2)
      RunDemo(*demo);
    else if (!demo && line.Operands().size() == 2)
      SegmentLiverFile(line.Operands()[0], line.Operands()[1], line.Option("--models"));
    else
      VESK_THROW_FROM("liver", "usage: ./run liver CT MASK [--models DIR]");
  });
}

} // namespace vesk
