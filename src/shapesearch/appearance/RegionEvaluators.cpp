#include "shapesearch/appearance/RegionEvaluators.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace itk
{
namespace
{

// 162 directions, about 16° apart.
constexpr int kSubdivisionDepth = 2;

/// Centres the normal's mask on the voxel at `point`, and calls `visit(region, value)` for each voxel of the cylinder.
/// Regions count from 0; the value is empty outside the image.
template <class TVisit>
void ForEachVoxel(const Directed3DRegionSampler& sampler, const Image<short, 3>& image, const Point<double, 3>& point,
                  const Vector<double, 3>& normal, TVisit visit)
{
  // The mask is laid out in index axes. With the world's normal, a scan stored flipped would swap inside and outside.
  const auto* mask = sampler.GetMask(image.GetInverseDirection() * normal);
  const Index<3> corner = image.TransformPhysicalPointToIndex(point) - sampler.GetCenter();
  const auto side = static_cast<OffsetValueType>(mask->GetBufferedRegion().GetSize(0));
  const ImageRegion<3> bounds = image.GetLargestPossibleRegion();

  const unsigned char* label = mask->GetBufferPointer();
  for (OffsetValueType z = 0; z < side; ++z)
    for (OffsetValueType y = 0; y < side; ++y)
      for (OffsetValueType x = 0; x < side; ++x, ++label)
        if (*label != 0)
        {
          const Index<3> voxel = corner + Offset<3>{{x, y, z}};
          visit(*label - 1, bounds.IsInside(voxel) ? std::optional(image.GetPixel(voxel)) : std::nullopt);
        }
}

/// `sums` has equally many values for each region. A region without voxels keeps its zeros.
void DivideByCounts(std::vector<float>& sums, const std::vector<float>& counts)
{
  const std::size_t perRegion = sums.size() / counts.size();
  for (std::size_t i = 0; i < sums.size(); ++i)
    sums[i] /= std::max(counts[i / perRegion], 1.0f);
}

} // namespace

void LandmarkSimpleRegionEvaluator::SetAppearanceModel(const LandmarkAppearanceModel* model)
{
  const auto* regions = dynamic_cast<const ModelType*>(model);
  if (regions)
    m_Sampler =
      Directed3DRegionSampler::GetInstance(ModelType::kMaskSize, regions->GetProfileSize(), kSubdivisionDepth);
  m_Model = regions;
}

auto LandmarkSimpleRegionEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  m_Features.assign(Model().GetProfileSize(), 0);
  m_Counts.assign(Model().GetProfileSize(), 0);
  ForEachVoxel(*m_Sampler, RequireImage(), point, normal, [this](int region, std::optional<short> value) {
    m_Features[region] += value.value_or(0);
    m_Counts[region] += value.has_value();
  });
  DivideByCounts(m_Features, m_Counts);
  return m_Features;
}

float LandmarkSimpleRegionEvaluator::Compare(Features features)
{
  return Saturate(kDistanceFactor * Model().distribution.SquaredDistance(features));
}

double LandmarkSimpleRegionEvaluator::GetLikelihood(const PointType& point, const VectorType& normal)
{
  return Model().distribution.Likelihood(Measure(point, normal));
}

void LandmarkHistogramRegionEvaluator::SetAppearanceModel(const LandmarkAppearanceModel* model)
{
  const auto* histograms = dynamic_cast<const ModelType*>(model);
  if (histograms)
  {
    if (histograms->bins < 1 || histograms->greyValueRange < histograms->bins)
      VESK_THROW("Cannot divide " << histograms->greyValueRange << " grey values into " << histograms->bins << " bins");
    m_Sampler = Directed3DRegionSampler::GetInstance(histograms->maskSize, histograms->regions, kSubdivisionDepth);
  }
  m_Model = histograms;
}

auto LandmarkHistogramRegionEvaluator::Measure(const PointType& point, const VectorType& normal) -> Features
{
  const int bins = Model().bins;
  const int binWidth = Model().greyValueRange / bins;
  const int lowest = Model().lowestGreyValue;

  m_Features.assign(Model().regions * bins, 0);
  m_Counts.assign(Model().regions, 0);
  ForEachVoxel(*m_Sampler, RequireImage(), point, normal, [&](int region, std::optional<short> value) {
    ++m_Features[region * bins + std::clamp((value.value_or(0) - lowest) / binWidth, 0, bins - 1)];
    ++m_Counts[region];
  });
  DivideByCounts(m_Features, m_Counts);
  return m_Features;
}

float LandmarkHistogramRegionEvaluator::Compare(Features features)
{
  float nearest = std::numeric_limits<float>::max();
  for (const std::vector<float>& histogram : Model().histograms)
  {
    if (histogram.size() != features.size())
      VESK_THROW("The features do not match the training histograms");
    float distance = 0;
    for (std::size_t i = 0; i < features.size(); ++i)
      distance += std::abs(features[i] - histogram[i]);
    nearest = std::min(nearest, distance);
  }
  return nearest;
}

} // namespace itk
