#include "platform/data/ColorSequenceCycleH.h"

#include <vtkMath.h>

#include <cmath>

namespace vesk
{

Color ColorSequenceCycleH::GetNextColor()
{
  constexpr double kGoldenAngleDegrees = 137.50776;

  double red, green, blue;
  vtkMath::HSVToRGB(m_HueDegrees / 360, 1, 1, &red, &green, &blue);
  m_HueDegrees = std::fmod(m_HueDegrees + kGoldenAngleDegrees, 360);
  return {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
}

} // namespace vesk
