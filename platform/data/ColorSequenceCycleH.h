#pragma once

#include "platform/data/Color.h"

namespace vesk
{

/// Hands out fully saturated colours for objects that the user must tell apart. The first is red; each one lies far
/// from the one before on the circle of hues, and between those that were used already.
class ColorSequenceCycleH
{
public:
  Color GetNextColor();

private:
  double m_HueDegrees = 0;
};

} // namespace vesk
