#pragma once

// The items that segment by a graph cut. Each comment lists the parameters by id.

#include "pipelines/items/DiffusionItems.h"
#include "segmentation/graphcut/GraphCutSegmentationGridGraphFilter.h"
#include "segmentation/tumour/HypodenseTumorSegmentationFilter.h"

#include <itkGradientAnisotropicDiffusionImageFilter.h>

namespace vesk
{

/// Seven ints from `firstId` on, in the order of the table. See `CostWeights` for their units. All but the polarity
/// weight are counts, which are refused when negative.
template <class TFilter>
FilterSettings<TFilter> ReadCostWeights(ParameterReader& parameters, int firstId)
{
  static constexpr std::array<void (TFilter::*)(float), 7> kSetters{
    &TFilter::SetIntensityWeight,   &TFilter::SetIntensitySigmaSquared, &TFilter::SetPolarityWeight,
    &TFilter::SetGradientWeight,    &TFilter::SetGradientMaximum,       &TFilter::SetGradientExponent,
    &TFilter::SetZeroCrossingWeight};
  constexpr std::size_t kPolarity = 2;

  std::array<float, kSetters.size()> weights;
  for (std::size_t i = 0; i < weights.size(); ++i)
  {
    const int id = firstId + static_cast<int>(i);
    weights[i] = static_cast<float>(i == kPolarity ? parameters.Value<int>(id) : parameters.Count(id));
  }
  return [=](TFilter& filter) {
    for (std::size_t i = 0; i < weights.size(); ++i)
      (filter.*kSetters[i])(weights[i]);
  };
}

/// 0 is not read; 1 to 7 cost weights (see ReadCostWeights). The image's faces become background seeds.
///
/// The caller gives the filter its seed image. After each configuration the filter reads it again, but keeps its graph.
/// The item keeps the filter that it configured last alive.
template <class TInputImage, class TOutputImage,
          class TFilter = itk::GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>>
class GraphCutGridGraphFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;
  using FilterItem<TFilter>::Configure;

  bool Configure(itk::ProcessObject* filter, FilterDescriptor* descriptor, const VoxelGrid& grid) override
  {
    const bool configured = FilterItem<TFilter>::Configure(filter, descriptor, grid);
    if (configured)
      m_Filter = filter;
    return configured;
  }

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto applyWeightsTo = ReadCostWeights<TFilter>(parameters, 1);
    return [=](TFilter& filter) {
      // The seeds may have been edited in place.
      filter.SetSeedImage(filter.GetSeedImage());
      filter.SetUseBorderBand(true);
      applyWeightsTo(filter);
    };
  }

private:
  itk::ProcessObject::Pointer m_Filter;
};

/// The parameters of GraphCutGridGraphFFI; 8 use the given sigmoid (bool); 9 its alpha, 10 its beta, and 11 the offset
/// to the beta that comes from the seeds (double).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::GraphCutSegmentationGridGraphFilter<TInputImage, TOutputImage>>
class BrainTumorSegmentationFFI : public GraphCutGridGraphFFI<TInputImage, TOutputImage, TFilter>
{
public:
  using Superclass = GraphCutGridGraphFFI<TInputImage, TOutputImage, TFilter>;
  using Superclass::Superclass;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto applyCutTo = Superclass::ReadSettings(parameters);
    const auto userSigmoid = parameters.Value<bool>(8);
    const auto alpha = parameters.Value<double>(9);
    const auto beta = parameters.Value<double>(10);
    const auto betaOffset = parameters.Value<double>(11);
    return [=](TFilter& filter) {
      applyCutTo(filter);
      filter.SetUserSigmoid(userSigmoid);
      filter.SetSigmoidAlpha(alpha);
      filter.SetSigmoidBeta(beta);
      filter.SetSigmoidBetaOffset(betaOffset);
    };
  }
};

/// 0 to 2 smoothing (see ReadDiffusionSettings); 3 lower and 4 upper intensity of the threshold search (float); 5 to 11
/// cost weights (see ReadCostWeights); 12 morphology radius in millimetres and 13 threshold offset (float).
template <class TInputImage, class TOutputImage,
          class TFilter = itk::HypodenseTumorSegmentationFilter<TInputImage, TOutputImage>>
class HypodenseTumorSegmentationFFI : public FilterItem<TFilter>
{
public:
  using FilterItem<TFilter>::FilterItem;

protected:
  FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const override
  {
    const auto applyDiffusionTo = ReadDiffusionSettings<typename TFilter::DiffusionFilterType>(parameters);
    const auto lower = parameters.Value<float>(3);
    const auto upper = parameters.Value<float>(4);
    const auto applyWeightsTo = ReadCostWeights<typename TFilter::GraphCutFilterType>(parameters, 5);
    const auto radius = parameters.Value<float>(12);
    const auto thresholdOffset = parameters.Value<float>(13);
    return [=](TFilter& filter) {
      applyDiffusionTo(*filter.GetDiffusionFilter());
      filter.SetLowerIntensity(lower);
      filter.SetUpperIntensity(upper);
      applyWeightsTo(*filter.GetGraphCutFilter());
      filter.SetMorphologyRadius(radius);
      filter.SetThresholdOffset(thresholdOffset);
    };
  }
};

} // namespace vesk
