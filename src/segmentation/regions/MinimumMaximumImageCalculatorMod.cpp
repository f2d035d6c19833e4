#include "segmentation/regions/MinimumMaximumImageCalculatorMod.h"

#include "segmentation/ReservedValues.h"

#include <itkImageRegionConstIterator.h>

#include <utility>

namespace itk
{

template <typename TImage>
void MinimumMaximumImageCalculatorMod<TImage>::SetRegion(const RegionType& region)
{
  m_Region = region;
  m_RegionSetByUser = true;
  Modified();
}

template <typename TImage>
void MinimumMaximumImageCalculatorMod<TImage>::Compute()
{
  m_Minimum = m_SecondMinimum = Limits::max();
  m_Maximum = Limits::lowest();
  if (!m_Image)
    return;
  if (!m_RegionSetByUser)
    m_Region = m_Image->GetRequestedRegion();
  if (m_Region.GetNumberOfPixels() == 0)
    return;

  m_IndexOfMinimum = m_IndexOfMaximum = m_Region.GetIndex();
  for (ImageRegionConstIterator<TImage> voxel(m_Image, m_Region); !voxel.IsAtEnd(); ++voxel)
  {
    const PixelType value = voxel.Get();
    if (value > m_Maximum)
    {
      m_Maximum = value;
      m_IndexOfMaximum = voxel.GetIndex();
    }
    if (value < m_Minimum)
    {
      m_SecondMinimum = std::exchange(m_Minimum, value);
      m_IndexOfMinimum = voxel.GetIndex();
    }
    else if (m_Minimum < value && value < m_SecondMinimum)
      m_SecondMinimum = value;
  }
}

template <typename TImage>
void MinimumMaximumImageCalculatorMod<TImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Minimum: " << m_Minimum << '\n';
  os << indent << "Maximum: " << m_Maximum << '\n';
  os << indent << "Index of Minimum: " << m_IndexOfMinimum << '\n';
  os << indent << "Index of Maximum: " << m_IndexOfMaximum << '\n';
  os << indent << "Image: " << '\n';
  if (m_Image)
    m_Image->Print(os, indent.GetNextIndent());
  os << indent << "Region: " << '\n';
  m_Region.Print(os, indent.GetNextIndent());
  os << indent << "Region set by User: " << m_RegionSetByUser << '\n';
}

template class MinimumMaximumImageCalculatorMod<Image<short, 3>>;
template class MinimumMaximumImageCalculatorMod<Image<float, 3>>;

segmentation::GreyRange segmentation::TissueRange(const ShortVolume& image)
{
  const auto extremes = MinimumMaximumImageCalculatorMod<ShortVolume>::New();
  extremes->SetImage(&image);
  extremes->SetRegion(image.GetBufferedRegion());
  extremes->Compute();

  GreyRange range{extremes->GetSecondMinimum(), extremes->GetMaximum()};
  if (range.lowest < kLowestIntensity && range.highest >= kLowestIntensity)
  {
    range.lowest = range.highest;
    for (const short value : Voxels(image))
      if (value >= kLowestIntensity)
        range.lowest = std::min(range.lowest, value);
  }
  return range;
}

} // namespace itk
