#pragma once

// The items that sort voxels by grey value, texture or a mask. Each comment lists the parameters by id.

#include "pipelines/items/FilterItem.h"
#include "segmentation/regions/OtsuThresholdFilter.h"
#include "segmentation/regions/RelabelImageForBoundingObjectsFilter.h"
#include "segmentation/regions/TextureAnalysisImageFilter.h"
#include "segmentation/regions/ThresholdRelabelerFilter.h"

#include <itkThresholdImageFilter.h>

namespace vesk
{

/// 0 outside value (int, cut to 16 bits).
template <class TInputImage, class TOutputImage, class TFilter = itk::OtsuThresholdFilter<TInputImage, TOutputImage>>
class OtsuThresholdFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto outsideValue = static_cast<short>(parameters.Value<int>(0));
    return [=](TFilter& filter) { filter.SetOutsideValue(outsideValue); };
  }
};

/// Replaces every value below a threshold by 1. 0 is not read; 1 threshold (int, cut to 16 bits).
template <class TInputImage, class TOutputImage, class TFilter = itk::ThresholdImageFilter<TInputImage>>
class SimpleThresholdFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto threshold = static_cast<short>(parameters.Value<int>(1));
    return [=](TFilter& filter) {
      filter.ThresholdBelow(threshold);
      filter.SetOutsideValue(1);
    };
  }
};

/// Labels the largest region of a window. 0 label, 1 lower and 2 upper threshold (int).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::ThresholdRelabelerFilter<TInputImage, TOutputImage>>
class ThresholdFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto label = parameters.Value<int>(0);
    const auto lower = parameters.Value<int>(1);
    const auto upper = parameters.Value<int>(2);
    return [=](TFilter& filter) {
      filter.SetForegroundValue(label);
      filter.SetLowerThreshold(lower);
      filter.SetUpperThreshold(upper);
    };
  }
};

/// 0 window size in voxels and 1 number of classes (int); 2 and 3 the samples (world points).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::TextureAnalysisImageFilter<TInputImage, TOutputImage>>
class TextureAnalysisFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto windowSize = parameters.Count(0);
    const auto classes = parameters.Count(1);
    const auto firstSample = parameters.Voxel(2);
    const auto secondSample = parameters.Voxel(3);
    return [=](TFilter& filter) {
      filter.SetWindowSize(windowSize);
      filter.SetNumberOfClasses(classes);
      filter.SetFirstSampleIndex(firstSample);
      filter.SetSecondSampleIndex(secondSample);
    };
  }
};

/// 0 keep the image's values (bool). The filter needs that image as a second input: make it its pipe's relabeler.
template <class TImage, class TFilter = itk::RelabelImageForBoundingObjectsFilter<TImage>>
class RelabelImageForBoundingObjectsFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto keepValues = parameters.Value<bool>(0);
    return [=](TFilter& filter) { filter.SetKeepImageValues(keepValues); };
  }
};

} // namespace vesk
