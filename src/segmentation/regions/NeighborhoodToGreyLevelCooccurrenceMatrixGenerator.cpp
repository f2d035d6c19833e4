#include "segmentation/regions/NeighborhoodToGreyLevelCooccurrenceMatrixGenerator.h"

#include <algorithm>
#include <numeric>

namespace itk::Statistics
{

double CooccurrenceMatrix::GetTotalFrequency() const
{
  return std::accumulate(m_Frequencies.begin(), m_Frequencies.end(), 0.0);
}

void CooccurrenceMatrix::AddPair(unsigned char a, unsigned char b)
{
  ++m_Frequencies[a * kGreyLevels + b];
  ++m_Frequencies[b * kGreyLevels + a];
}

void CooccurrenceMatrix::Normalize()
{
  if (const double total = GetTotalFrequency(); total > 0)
    for (double& frequency : m_Frequencies)
      frequency /= total;
}

std::vector<Offset<3>> PairStarts(const Size<3>& radius, std::span<const Offset<3>> offsets)
{
  Offset<3> reach;
  for (int axis = 0; axis < 3; ++axis)
  {
    OffsetValueType longest = 0;
    for (const Offset<3>& offset : offsets)
      longest = std::max(longest, std::abs(offset[axis]));
    reach[axis] = static_cast<OffsetValueType>(radius[axis]) - longest;
  }

  std::vector<Offset<3>> starts;
  for (OffsetValueType z = -reach[2]; z <= reach[2]; ++z)
    for (OffsetValueType y = -reach[1]; y <= reach[1]; ++y)
      for (OffsetValueType x = -reach[0]; x <= reach[0]; ++x)
        starts.push_back({{x, y, z}});
  return starts;
}

template <typename TNeighborhood, typename TFrequencyContainer>
void NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<TNeighborhood, TFrequencyContainer>::SetNeighborhood(
  const TNeighborhood& neighborhood)
{
  m_Neighborhood = neighborhood;
  Modified();
}

template <typename TNeighborhood, typename TFrequencyContainer>
void NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<TNeighborhood, TFrequencyContainer>::Compute()
{
  m_Output = TFrequencyContainer::New();
  FillHistogram();
  if (m_Normalize)
    m_Output->Normalize();
}

template <typename TNeighborhood, typename TFrequencyContainer>
void NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<TNeighborhood, TFrequencyContainer>::FillHistogram()
{
  if (!m_Offsets || m_Neighborhood.Size() == 0)
    return;

  const auto& offsets = m_Offsets->CastToSTLConstContainer();
  for (const Offset<3>& start : PairStarts(m_Neighborhood.GetRadius(), offsets))
    for (const Offset<3>& offset : offsets)
      m_Output->AddPair(m_Neighborhood[start], m_Neighborhood[start + offset]);
}

template class NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<Neighborhood<unsigned char, 3>>;

} // namespace itk::Statistics
