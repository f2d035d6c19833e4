#include "apps/train/TrainCommand.h"

int main(int argc, char** argv)
{
  return vesk::RunTrainCommand({argv + 1, argv + argc});
}
