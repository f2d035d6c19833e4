#include "segmentation/regions/WatershedImmersion3DFilter.h"

#include "segmentation/Volumes.h"

#include <array>
#include <queue>
#include <utility>

namespace itk
{
using namespace segmentation;

namespace
{

/// The order decides which of two floods on a plateau gets to a voxel first.
constexpr std::array<Offset<3>, 6> kNeighborOffsets{
  {{{1, 0, 0}}, {{0, 1, 0}}, {{-1, 0, 0}}, {{0, -1, 0}}, {{0, 0, 1}}, {{0, 0, -1}}}};

/// Hands out voxels, given as buffer offsets, darkest first and first-in, first-out within a grey value.
class FloodQueue
{
public:
  bool Empty() const { return m_OccupiedLevels.empty(); }

  void Push(short greyValue, OffsetValueType voxel)
  {
    const int level = greyValue - NumericTraits<short>::min();
    if (m_Levels[level].voxels.empty())
      m_OccupiedLevels.push(level);
    m_Levels[level].voxels.push_back(voxel);
  }

  OffsetValueType Pop()
  {
    Level& level = m_Levels[m_OccupiedLevels.top()];
    const OffsetValueType voxel = level.voxels[level.front++];
    if (level.front == level.voxels.size())
    {
      level.voxels.clear();
      level.front = 0;
      m_OccupiedLevels.pop();
    }
    return voxel;
  }

private:
  struct Level
  {
    std::vector<OffsetValueType> voxels;
    std::size_t front = 0;
  };

  std::vector<Level> m_Levels = std::vector<Level>(std::numeric_limits<unsigned short>::max() + 1);
  std::priority_queue<int, std::vector<int>, std::greater<>> m_OccupiedLevels;
};

} // namespace

template <typename TInputImage, typename TOutputImage>
void WatershedImmersion3DFilter<TInputImage, TOutputImage>::AddMarkerGroup(MarkerGroup group)
{
  m_MarkerGroups.push_back(std::move(group));
  this->Modified();
}

template <typename TInputImage, typename TOutputImage>
void WatershedImmersion3DFilter<TInputImage, TOutputImage>::GenerateData()
{
  this->AllocateOutputs();
  const TInputImage& input = *this->GetInput();
  const ImageRegion<3> region = input.GetBufferedRegion();
  const auto greyValues = Voxels(input);
  const auto labels = Voxels(*this->GetOutput());
  std::ranges::fill(labels, kUnlabelled);

  FloodQueue queue;
  short label = 0;
  for (const MarkerGroup& group : std::exchange(m_MarkerGroups, {}))
  {
    for (const Index<3>& marker : group)
      if (region.IsInside(marker))
      {
        const OffsetValueType voxel = input.ComputeOffset(marker);
        labels[voxel] = label;
        queue.Push(greyValues[voxel], voxel);
      }
    ++label;
  }

  while (!queue.Empty())
  {
    const OffsetValueType voxel = queue.Pop();
    const Index<3> index = input.ComputeIndex(voxel);
    for (const Offset<3>& step : kNeighborOffsets)
    {
      if (!region.IsInside(index + step))
        continue;
      const OffsetValueType neighbour = input.ComputeOffset(index + step);
      if (labels[neighbour] != kUnlabelled)
        continue;
      labels[neighbour] = labels[voxel];
      if (m_LowerThreshold < greyValues[neighbour] && greyValues[neighbour] < m_UpperThreshold)
        queue.Push(greyValues[neighbour], neighbour);
    }
  }
}

template <typename TInputImage, typename TOutputImage>
void WatershedImmersion3DFilter<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Lower Threshold: " << m_LowerThreshold << '\n';
  os << indent << "Upper Threshold: " << m_UpperThreshold << '\n';
}

template class WatershedImmersion3DFilter<ShortVolume, ShortVolume>;

} // namespace itk
