#include "apps/workbench/Launcher.h"

int main(int argc, char** argv)
{
  return vesk::RunWorkbenchCommand({argv + 1, argv + argc});
}
