#pragma once

#include "segmentation/Volumes.h"

#include <cstdint>
#include <vector>

namespace itk::segmentation
{

/// The face-connected pieces of a mask's voxels other than 0, numbered from 1 in memory order.
class Components
{
public:
  /// A noisy CT has more pieces than a short can number.
  using Label = std::uint32_t;

  explicit Components(const ByteVolume& mask);

  /// From now on, the pieces that hold one of the volume's eight corners have no voxels.
  void DropThoseAtTheCorners();

  /// In voxels.
  std::size_t SizeOf(Label label) const { return m_Sizes[label]; }

  /// At most `count` pieces with at least `fewestVoxels`: the largest first, and of equal ones the earliest.
  std::vector<Label> Largest(std::size_t count, std::size_t fewestVoxels = 1) const;

  /// 1 on these pieces and 0 elsewhere.
  ByteVolume::Pointer MaskOf(const std::vector<Label>& labels) const;

private:
  Volume<Label>::Pointer m_Labels;
  std::vector<std::size_t> m_Sizes; ///< by label; 0 for the background and for dropped pieces
};

/// 1 on the mask's largest piece; all 0 when that has fewer than `fewestVoxels`.
ByteVolume::Pointer LargestPiece(const ByteVolume& mask, std::size_t fewestVoxels = 1);

} // namespace itk::segmentation
