#pragma once

#include "pipelines/items/FilterItem.h"
#include "pipelines/items/ShortDiffusionImageFilter.h"

namespace vesk
{

/// 0 iterations (int); 1 time step and 2 conductance (float).
template <class TFilter>
FilterSettings<TFilter> ReadDiffusionSettings(ParameterReader& parameters)
{
  const auto iterations = parameters.Count(0);
  const auto timeStep = parameters.Value<float>(1);
  const auto conductance = parameters.Value<float>(2);
  return [=](TFilter& filter) {
    filter.SetNumberOfIterations(iterations);
    filter.SetTimeStep(timeStep);
    filter.SetConductanceParameter(conductance);
  };
}

/// The parameters of ReadDiffusionSettings.
template <class TInputImage, class TOutputImage, class TFilter>
class DiffusionItem : public FilterItem<TFilter>
{
  static_assert(std::is_base_of_v<itk::ImageToImageFilter<TInputImage, TOutputImage>, TFilter>);

public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    return ReadDiffusionSettings<TFilter>(parameters);
  }
};

template <class TInputImage, class TOutputImage>
using GradientAnisotropicDiffusionFFI =
  DiffusionItem<TInputImage, TOutputImage,
                itk::ShortDiffusionImageFilter<itk::GradientAnisotropicDiffusionImageFilter>>;

template <class TInputImage, class TOutputImage>
using CurvatureAnisotropicDiffusionFFI =
  DiffusionItem<TInputImage, TOutputImage,
                itk::ShortDiffusionImageFilter<itk::CurvatureAnisotropicDiffusionImageFilter>>;

} // namespace vesk
