#include "pipelines/parameters/SliderFromPointsInterpolationParam.h"

#include "pipelines/parameters/FilterDescriptor.h"
#include "platform/common/Log.h"
#include "platform/common/Numbers.h"
#include "platform/pipeline/PixelConversion.h"

#include <vtkCardinalSpline.h>

#include <algorithm>
#include <iostream>

namespace vesk
{
namespace
{

using Slider = SliderFromPointsInterpolationParam;

/// Takes everything up to the separator off the text, and the separator too.
std::string_view TakeUpTo(std::string_view separator, std::string_view& text)
{
  const std::string_view field = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(field.size() + separator.size(), text.size()));
  return field;
}

/// Whatever follows the number in its field is ignored, such as the last group's closing parenthesis.
template <class T>
T TakeNumber(std::string_view& text)
{
  std::string_view field = TakeUpTo(";", text);
  return ConsumeNumber<T>(field).value_or(0);
}

template <class T>
bool SetIfOfType(BaseParam* param, double value)
{
  auto* number = dynamic_cast<TypeParam<T>*>(param);
  if (number)
    number->SetValue(Clamped<T>(value));
  return number != nullptr;
}

} // namespace

Slider::SliderFromPointsInterpolationParam(int id, const std::string& caption, const std::string& description,
                                           bool enabled, bool visible, float value, const std::string& dataPoints,
                                           const std::string& paramIds, unsigned int count,
                                           FilterDescriptor* descriptor)
  : TypeParam(id, caption, description, enabled, visible, value, 0, 1), m_Driven(count), m_Descriptor(descriptor)
{
  for (DrivenParam& driven : m_Driven)
    driven.curve = vtkSmartPointer<vtkCardinalSpline>::New();
  SetDataPoints(dataPoints);
  SetParamIDs(paramIds);
}

Slider::SliderFromPointsInterpolationParam(const Slider&) = default;
Slider& Slider::operator=(const Slider&) = default;
Slider::~SliderFromPointsInterpolationParam() = default;

bool Slider::IsMyParam(int id) const
{
  return std::ranges::any_of(m_Driven, [id](const DrivenParam& driven) { return driven.id == id; });
}

bool Slider::SetParamsFromSliderPos(float position)
{
  for (const DrivenParam& driven : m_Driven)
    if (!Drive(driven, position))
      VESK_PRINT << "invalid param: vesk::SliderFromPointsInterpolationParam::SetParamsFromSliderPos";
  return true;
}

void Slider::SetDataPoints(std::string_view text)
{
  TakeUpTo("(", text);
  while (!text.empty())
  {
    std::string_view group = TakeUpTo(")(", text);
    const float position = TakeNumber<float>(group);
    for (const DrivenParam& driven : m_Driven)
      if (!group.empty())
        driven.curve->AddPoint(position, TakeNumber<double>(group));
  }
}

void Slider::SetParamIDs(std::string_view text)
{
  for (DrivenParam& driven : m_Driven)
    if (!text.empty())
      driven.id = TakeNumber<int>(text);
}

bool Slider::Drive(const DrivenParam& driven, float position) const
{
  // VTK evaluates a curve of one point as 0.
  if (!m_Descriptor || !driven.id || driven.curve->GetNumberOfPoints() < 2)
    return false;

  BaseParam* param = m_Descriptor->GetParam(*driven.id);
  const double value = driven.curve->Evaluate(position);
  return SetIfOfType<int>(param, value) || SetIfOfType<float>(param, value) || SetIfOfType<double>(param, value);
}

} // namespace vesk
