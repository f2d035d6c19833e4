#pragma once

#include "platform/common/Object.h"

#include <itkNeighborhood.h>
#include <itkObject.h>
#include <itkVectorContainer.h>

#include <span>
#include <vector>

namespace itk::Statistics
{

/// How often two grey levels occur as a pair. ITK's histograms hold whole numbers only and so cannot be normalised.
class CooccurrenceMatrix : public LightObject
{
public:
  VESK_CLASS(CooccurrenceMatrix, LightObject);
  VESK_NEW();

  static constexpr std::size_t kGreyLevels = 256;

  double GetFrequency(unsigned char a, unsigned char b) const { return m_Frequencies[a * kGreyLevels + b]; }
  double GetTotalFrequency() const;

  /// Counts the pair in both orders.
  void AddPair(unsigned char a, unsigned char b);

  /// Scales the frequencies to a total of 1, unless all are 0.
  void Normalize();

protected:
  CooccurrenceMatrix() = default;

private:
  std::vector<double> m_Frequencies = std::vector<double>(kGreyLevels * kGreyLevels);
};

/// The positions of a window, counted from its centre, at which pairs start: those from which every offset stays in
/// the window both forwards and backwards. So with the one offset (0,0,1) the plane at z = -radius is in no pair.
std::vector<Offset<3>> PairStarts(const Size<3>& radius, std::span<const Offset<3>> offsets);

/// The dense co-occurrence matrix of one window of unsigned char values, over the pairs of `PairStarts`.
template <typename TNeighborhood, typename TFrequencyContainer = CooccurrenceMatrix>
class NeighborhoodToGreyLevelCooccurrenceMatrixGenerator : public Object
{
public:
  VESK_CLASS(NeighborhoodToGreyLevelCooccurrenceMatrixGenerator, Object);
  VESK_NEW();

  using OffsetVector = VectorContainer<unsigned char, Offset<3>>;

  /// Copies the window.
  void SetNeighborhood(const TNeighborhood& neighborhood);

  /// From the first to the second voxel of a pair.
  itkSetConstObjectMacro(Offsets, OffsetVector);

  /// Off by default. On, the matrix holds relative frequencies.
  itkSetMacro(Normalize, bool);
  itkGetConstMacro(Normalize, bool);
  itkBooleanMacro(Normalize);

  /// Makes a new matrix, which is all 0 without a window or without offsets.
  void Compute();

  /// Null before the first `Compute`.
  typename TFrequencyContainer::Pointer GetOutput() const { return m_Output; }

protected:
  NeighborhoodToGreyLevelCooccurrenceMatrixGenerator() = default;

  virtual void FillHistogram();

private:
  TNeighborhood m_Neighborhood;
  typename OffsetVector::ConstPointer m_Offsets;
  typename TFrequencyContainer::Pointer m_Output;
  bool m_Normalize = false;
};

extern template class NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<Neighborhood<unsigned char, 3>>;

} // namespace itk::Statistics
