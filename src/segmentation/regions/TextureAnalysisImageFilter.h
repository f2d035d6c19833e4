#pragma once

#include "segmentation/WholeImageFilter.h"

namespace itk
{

/// Sorts voxels into texture classes by k-means over the co-occurrence features of the window around each (see
/// `TextureFeatures`), starting from the windows of two sample voxels.
///
/// The class of the first sample becomes 0; the second sample's and the third class become `kOutsideMarker`; further
/// classes, and the border where no window fits, become `kPassThroughMarker`.
///
/// The features are not normalised and Haralick's correlation, which grows with brightness, outweighs the others, so
/// textures of equal brightness may not separate. When a class runs empty (three or more classes, or equal samples),
/// ITK's estimator renumbers the others and splits one at random: the result is not repeatable, and 0 need not be the
/// first sample's class. At 96 bytes a voxel the filter is meant for crops.
///
/// The update throws `ExceptionObject` for a window below 3 or larger than the image, for fewer than two classes, and
/// when k-means fails.
template <typename TInputImage, typename TOutputImage>
class TextureAnalysisImageFilter : public SingleInputFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(TextureAnalysisImageFilter, SingleInputFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using IndexType = typename TInputImage::IndexType;

  /// The window's edge in voxels. An even size acts like the odd one below it.
  itkSetMacro(WindowSize, unsigned int);
  itkGetConstMacro(WindowSize, unsigned int);

  itkSetMacro(NumberOfClasses, unsigned int);
  itkGetConstMacro(NumberOfClasses, unsigned int);

  /// A run moves a sample that lies too near the image's border, or beyond it, inwards.
  itkSetMacro(FirstSampleIndex, IndexType);
  itkGetConstMacro(FirstSampleIndex, IndexType);
  itkSetMacro(SecondSampleIndex, IndexType);
  itkGetConstMacro(SecondSampleIndex, IndexType);

protected:
  TextureAnalysisImageFilter() = default;

  void GenerateData() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  void VerifySettings() const;

  unsigned int m_WindowSize = 3;
  unsigned int m_NumberOfClasses = 2;
  IndexType m_FirstSampleIndex{};
  IndexType m_SecondSampleIndex{};
};

extern template class TextureAnalysisImageFilter<Image<short, 3>, Image<short, 3>>;

} // namespace itk
