#pragma once

// The items that grow regions from points. Each comment lists the parameters by id; a grey value is a TypeParam of the
// input's pixel type. Seeds are a point set, and the world point after it is the seed while that set is empty.

#include "pipelines/items/CheckedIsolatedConnectedImageFilter.h"
#include "pipelines/items/FilterItem.h"
#include "segmentation/regions/OtsuThresholdConnectedImageFilter.h"
#include "segmentation/regions/SpecialConfidenceConnectedImageFilter.h"
#include "segmentation/regions/WatershedImmersion3DFilter.h"

#include <itkConfidenceConnectedImageFilter.h>
#include <itkConnectedThresholdImageFilter.h>

namespace vesk
{

template <class TFilter>
void ReplaceSeeds(TFilter& filter, const std::vector<Index3D>& seeds)
{
  filter.ClearSeeds();
  for (const Index3D& seed : seeds)
    filter.AddSeed(seed);
}

/// 0 replace value, 1 lower and 2 upper threshold (grey values); 3 and 4 seeds.
template <class TInputImage, class TOutputImage,
          class TFilter = itk::ConnectedThresholdImageFilter<TInputImage, TOutputImage>>
class ConnectedThresholdFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    using Pixel = typename TInputImage::PixelType;
    const auto replaceValue = parameters.Value<Pixel>(0);
    const auto lower = parameters.Value<Pixel>(1);
    const auto upper = parameters.Value<Pixel>(2);
    const auto seeds = parameters.Seeds(3, 4);
    return [=](TFilter& filter) {
      filter.SetReplaceValue(replaceValue);
      filter.SetLower(lower);
      filter.SetUpper(upper);
      ReplaceSeeds(filter, seeds);
    };
  }
};

/// 0 replace value (grey value); 1 grow below the threshold (bool); 2 and 3 seeds.
template <class TInputImage, class TOutputImage,
          class TFilter = itk::OtsuThresholdConnectedImageFilter<TInputImage, TOutputImage>>
class OtsuThresholdConnectedFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    using Pixel = typename TInputImage::PixelType;
    const auto replaceValue = parameters.Value<Pixel>(0);
    const auto below = parameters.Value<bool>(1);
    const auto seeds = parameters.Seeds(2, 3);
    return [=](TFilter& filter) {
      filter.GetConnectedThresholdFilter()->SetReplaceValue(replaceValue);
      filter.SetSegmentBelowThreshold(below);
      ReplaceSeeds(*filter.GetConnectedThresholdFilter(), seeds);
    };
  }
};

/// 0 replace value (grey value); 1 multiplier (float); 2 iterations (int); 3 and 4 seeds; 5 initial radius (int).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::ConfidenceConnectedImageFilter<TInputImage, TOutputImage>>
class ConfidenceConnectedFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

  static FilterSettings<TFilter> Read(ParameterReader& parameters)
  {
    using Pixel = typename TInputImage::PixelType;
    const auto replaceValue = parameters.Value<Pixel>(0);
    const auto multiplier = parameters.Value<float>(1);
    const auto iterations = parameters.Count(2);
    const auto seeds = parameters.Seeds(3, 4);
    const auto radius = parameters.Count(5);
    return [=](TFilter& filter) {
      filter.SetReplaceValue(replaceValue);
      filter.SetMultiplier(multiplier);
      filter.SetNumberOfIterations(iterations);
      ReplaceSeeds(filter, seeds);
      filter.SetInitialNeighborhoodRadius(radius);
    };
  }

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override { return Read(parameters); }
};

/// The parameters of ConfidenceConnectedFFI.
template <class TInputImage, class TOutputImage,
          class TFilter = itk::SpecialConfidenceConnectedImageFilter<TInputImage, TOutputImage>>
class SpecialConfidenceConnectedFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto applyTo = ConfidenceConnectedFFI<TInputImage, TOutputImage>::Read(parameters);
    return [=](TFilter& filter) { applyTo(*filter.GetConfidenceConnectedFilter()); };
  }
};

/// 0 replace value (grey value); 1 the world point to grow from and 2 the one to keep out; 3 lower and 4 upper
/// threshold (grey values).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::IsolatedConnectedImageFilter<TInputImage, TOutputImage>>
class IsolatedConnectedFFI
  : public FilterItem<TFilter, itk::CheckedIsolatedConnectedImageFilter<TInputImage, TOutputImage>>
{
public:
  using FilterItem<TFilter, itk::CheckedIsolatedConnectedImageFilter<TInputImage, TOutputImage>>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    using Pixel = typename TInputImage::PixelType;
    const auto replaceValue = parameters.Value<Pixel>(0);
    // ITK's filter reads the image at both seeds unchecked.
    const auto inside = parameters.VoxelInside(1);
    const auto outside = parameters.VoxelInside(2);
    const auto lower = parameters.Value<Pixel>(3);
    const auto upper = parameters.Value<Pixel>(4);
    return [=](TFilter& filter) {
      filter.SetReplaceValue(replaceValue);
      filter.SetSeed1(inside);
      filter.SetSeed2(outside);
      filter.SetLower(lower);
      filter.SetUpper(upper);
    };
  }
};

/// 0 and 1 marker groups (point sets); 2 lower and 3 upper threshold (int, cut to 16 bits). The groups are added to
/// those that wait in the filter, and a run uses them up: configure once before each run.
template <class TInputImage, class TOutputImage,
          class TFilter = itk::WatershedImmersion3DFilter<TInputImage, TOutputImage>>
class WatershedFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto firstGroup = parameters.Voxels(0);
    const auto secondGroup = parameters.Voxels(1);
    const auto lower = static_cast<short>(parameters.Value<int>(2));
    const auto upper = static_cast<short>(parameters.Value<int>(3));
    return [=](TFilter& filter) {
      filter.AddMarkerGroup(firstGroup);
      filter.AddMarkerGroup(secondGroup);
      filter.SetLowerThreshold(lower);
      filter.SetUpperThreshold(upper);
    };
  }
};

} // namespace vesk
