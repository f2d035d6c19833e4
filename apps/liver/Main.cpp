#include "apps/liver/LiverCommand.h"

int main(int argc, char** argv)
{
  return vesk::RunLiverCommand({argv + 1, argv + argc});
}
