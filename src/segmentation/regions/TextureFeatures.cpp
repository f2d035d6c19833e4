#include "segmentation/regions/TextureFeatures.h"

#include "platform/common/Parallel.h"
#include "segmentation/regions/NeighborhoodToGreyLevelCooccurrenceMatrixGenerator.h"

#include <itkImageRegionIteratorWithIndex.h>

#include <array>
#include <cmath>

namespace itk::segmentation
{
namespace
{

constexpr int kGreyLevels = Statistics::CooccurrenceMatrix::kGreyLevels;
constexpr std::array<Offset<3>, 3> kPairOffsets{{{{0, 0, 1}}, {{1, 0, 0}}, {{0, 1, 0}}}};
constexpr double kSmallestFrequencyInEntropy = 0.0001;

/// The features of one pair offset. A window fills only a few hundred of its matrix's 65,536 cells, so the matrix is
/// kept as the sorted list of the cells that the pairs hit.
class SparseCooccurrence
{
public:
  SparseCooccurrence(const ImageBase<3>& grid, SizeValueType radius, const Offset<3>& pairOffset)
  {
    const auto inBuffer = [&](const Offset<3>& offset) {
      return grid.ComputeOffset(grid.GetBufferedRegion().GetIndex() + offset);
    };

    m_Step = inBuffer(pairOffset);
    for (const Offset<3>& start : Statistics::PairStarts(Size<3>::Filled(radius), {&pairOffset, 1}))
      m_Starts.push_back(inBuffer(start));
  }

  std::array<double, 4> FeaturesAround(const unsigned char* centre)
  {
    CollectCells(centre);

    double inertia = 0, entropy = 0, inverseDifferenceMoment = 0, meanProduct = 0;
    std::array<double, kGreyLevels> marginalSums{};
    for (auto cell = m_Cells.begin(); cell != m_Cells.end();)
    {
      const auto next = std::find_if(cell, m_Cells.end(), [&](int other) { return other != *cell; });
      const double frequency = static_cast<double>(next - cell) / static_cast<double>(m_Cells.size());
      const int i = *cell / kGreyLevels, j = *cell % kGreyLevels;

      inertia += (i - j) * (i - j) * frequency;
      if (frequency > kSmallestFrequencyInEntropy)
        entropy -= frequency * std::log2(frequency);
      inverseDifferenceMoment += frequency / (1 + (i - j) * (i - j));
      meanProduct += i * j * frequency;
      marginalSums[i] += frequency;
      cell = next;
    }
    return {inertia, entropy, inverseDifferenceMoment, HaralickCorrelation(meanProduct, marginalSums)};
  }

private:
  void CollectCells(const unsigned char* centre)
  {
    m_Cells.clear();
    for (const OffsetValueType start : m_Starts)
    {
      const int a = centre[start], b = centre[start + m_Step];
      m_Cells.push_back(a * kGreyLevels + b);
      m_Cells.push_back(b * kGreyLevels + a);
    }
    std::ranges::sort(m_Cells);
  }

  /// ITK takes the mean and the variance of the marginal sums themselves, not of the grey levels that they weigh.
  static double HaralickCorrelation(double meanProduct, const std::array<double, kGreyLevels>& marginalSums)
  {
    constexpr double mean = 1.0 / kGreyLevels;
    double squaredDeviations = 0;
    for (const double sum : marginalSums)
      squaredDeviations += (sum - mean) * (sum - mean);
    return (meanProduct - mean * mean) / (squaredDeviations / kGreyLevels);
  }

  std::vector<OffsetValueType> m_Starts; ///< buffer offsets from the window's centre
  OffsetValueType m_Step;
  std::vector<int> m_Cells;
};

} // namespace

Volume<TextureFeatures>::Pointer ComputeTextureFeatures(const ByteVolume& grey, SizeValueType radius)
{
  ImageRegion<3> centres = grey.GetBufferedRegion();
  centres.ShrinkByRadius(static_cast<OffsetValueType>(radius));
  const auto features = Volume<TextureFeatures>::New();
  features->CopyInformation(&grey);
  features->SetRegions(centres);
  features->Allocate();

  const auto computePart = [&](const ImageRegion<3>& part) {
    std::vector<SparseCooccurrence> matrices;
    for (const Offset<3>& offset : kPairOffsets)
      matrices.emplace_back(grey, radius, offset);

    for (ImageRegionIteratorWithIndex<Volume<TextureFeatures>> voxel(features, part); !voxel.IsAtEnd(); ++voxel)
    {
      double* feature = voxel.Value().data();
      for (SparseCooccurrence& matrix : matrices)
        feature = std::ranges::copy(matrix.FeaturesAround(&grey.GetPixel(voxel.GetIndex())), feature).out;
    }
  };
  vesk::ForEachPartInParallel(centres, computePart);
  return features;
}

} // namespace itk::segmentation
