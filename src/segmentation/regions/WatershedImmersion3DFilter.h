#pragma once

#include "segmentation/WholeImageFilter.h"

#include <limits>
#include <vector>

namespace itk
{

/// Floods an image from groups of markers across voxel faces, always from the darkest voxel that waits, and among
/// equals from the one that has waited longest. A voxel gets the number of the group that reaches it first, counted
/// from 0, or `kUnlabelled`.
template <typename TInputImage, typename TOutputImage>
class WatershedImmersion3DFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(WatershedImmersion3DFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using PixelType = typename TInputImage::PixelType;
  using MarkerGroup = std::vector<typename TInputImage::IndexType>;

  static constexpr typename TOutputImage::PixelType kUnlabelled = -1;

  /// Only markers and voxels strictly between the thresholds pass the flood on. Others are still labelled when it
  /// reaches them, and so form a rim.
  itkSetMacro(LowerThreshold, PixelType);
  itkGetConstMacro(LowerThreshold, PixelType);
  itkSetMacro(UpperThreshold, PixelType);
  itkGetConstMacro(UpperThreshold, PixelType);

  /// Adds a group for the next run, which uses all groups up. Markers outside the image are skipped; a voxel in two
  /// groups belongs to the later one.
  void AddMarkerGroup(MarkerGroup group);

  /// The groups that wait for the next run.
  const std::vector<MarkerGroup>& GetMarkerGroups() const { return m_MarkerGroups; }

protected:
  WatershedImmersion3DFilter() = default;

  void GenerateData() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  PixelType m_LowerThreshold = std::numeric_limits<PixelType>::lowest();
  PixelType m_UpperThreshold = std::numeric_limits<PixelType>::max();
  std::vector<MarkerGroup> m_MarkerGroups;
};

extern template class WatershedImmersion3DFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
