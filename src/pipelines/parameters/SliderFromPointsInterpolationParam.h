#pragma once

#include "pipelines/parameters/Params.h"

#include <vtkSmartPointer.h>

#include <optional>
#include <string_view>
#include <vector>

class vtkCardinalSpline;

namespace vesk
{

class FilterDescriptor;

/// A position from 0 to 1 that moves several other parameters of a descriptor, each along a curve through given points.
/// The curves are cardinal splines with level ends: they may overshoot, and two points do not give a straight line.
class SliderFromPointsInterpolationParam : public TypeParam<float>
{
public:
  /// `paramIds` names the `count` driven parameters, as in "0;1". Each group of `dataPoints` holds a position and their
  /// values there, as in "(0;1;10)(1;3;30)". What a text lacks is left out; a field that is no number counts as 0.
  /// The descriptor is not owned.
  SliderFromPointsInterpolationParam(int id, const std::string& caption, const std::string& description, bool enabled,
                                     bool visible, float value, const std::string& dataPoints,
                                     const std::string& paramIds, unsigned int count, FilterDescriptor* descriptor);

  /// Copies share the curves and drive the same descriptor.
  SliderFromPointsInterpolationParam(const SliderFromPointsInterpolationParam&);
  SliderFromPointsInterpolationParam& operator=(const SliderFromPointsInterpolationParam&);
  ~SliderFromPointsInterpolationParam() override;

  /// Whether the slider drives that parameter.
  bool IsMyParam(int id) const;

  /// Sets the driven parameters, but not the slider's own value; an `int` is truncated. A parameter that is missing, is
  /// no `int`, `float` or `double`, or has fewer than two points keeps its value and gives a line on standard output.
  /// Always returns true.
  bool SetParamsFromSliderPos(float position);

private:
  struct DrivenParam
  {
    std::optional<int> id;
    vtkSmartPointer<vtkCardinalSpline> curve;
  };

  void SetDataPoints(std::string_view text);
  void SetParamIDs(std::string_view text);
  bool Drive(const DrivenParam& driven, float position) const;

  std::vector<DrivenParam> m_Driven;
  FilterDescriptor* m_Descriptor;
};

} // namespace vesk
