#pragma once

// The items that smooth an image or take its gradient. Each comment lists the parameters by id.

#include "pipelines/items/FilterItem.h"
#include "segmentation/regions/FillHolesFilter.h"
#include "segmentation/regions/GradientMagnitudeImageFilterMod.h"

#include <itkGradientMagnitudeRecursiveGaussianImageFilter.h>
#include <itkMedianImageFilter.h>

namespace vesk
{

/// 0 sigma in millimetres (float).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::GradientMagnitudeRecursiveGaussianImageFilter<TInputImage, TOutputImage>>
class GaussianGradientMagnitudeFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto sigma = parameters.Value<float>(0);
    return [=](TFilter& filter) { filter.SetSigma(sigma); };
  }
};

/// No parameters.
template <class TInputImage, class TOutputImage,
          class TFilter = itk::GradientMagnitudeImageFilterMod<TInputImage, TOutputImage>>
class GradientMagnitudeFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader&) const override
  {
    return [](TFilter&) {};
  }
};

/// A grey-value closing. 0 on or off (bool).
template <class TInputImage, class TOutputImage, class TFilter = itk::FillHolesFilter<TInputImage, TOutputImage>>
class FillHolesFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto on = parameters.Value<bool>(0);
    return [=](TFilter& filter) { filter.SetFillHoles(on); };
  }
};

/// 0 radius in voxels (int).
template <class TInputImage, class TOutputImage, class TFilter = itk::MedianImageFilter<TInputImage, TOutputImage>>
class MedianImageFilterFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto radius = parameters.Count(0);
    return [=](TFilter& filter) { filter.SetRadius(radius); };
  }
};

} // namespace vesk
