#include "segmentation/Components.h"

#include <itkConnectedComponentImageFilter.h>

#include <functional>

namespace itk::segmentation
{

Components::Components(const ByteVolume& mask)
{
  // ITK's labelling divides by the image's extent.
  if (mask.GetBufferedRegion().GetNumberOfPixels() == 0)
  {
    m_Labels = NewVolumeOn<Label>(mask);
    m_Sizes = {0};
    return;
  }

  const auto filter = ConnectedComponentImageFilter<ByteVolume, Volume<Label>>::New();
  filter->SetInput(Detached(mask));
  filter->Update();
  m_Labels = filter->GetOutput();

  m_Sizes.resize(filter->GetObjectCount() + 1);
  for (const Label label : Voxels(*m_Labels))
    ++m_Sizes[label];
  m_Sizes[0] = 0;
}

void Components::DropThoseAtTheCorners()
{
  if (m_Labels->GetBufferedRegion().GetNumberOfPixels() == 0)
    return;
  const Index<3> first = m_Labels->GetBufferedRegion().GetIndex();
  const Index<3> last = m_Labels->GetBufferedRegion().GetUpperIndex();
  for (const auto x : {first[0], last[0]})
    for (const auto y : {first[1], last[1]})
      for (const auto z : {first[2], last[2]})
        m_Sizes[m_Labels->GetPixel({x, y, z})] = 0;
}

auto Components::Largest(std::size_t count, std::size_t fewestVoxels) const -> std::vector<Label>
{
  std::vector<Label> labels;
  for (Label label = 1; label < m_Sizes.size(); ++label)
    if (SizeOf(label) >= fewestVoxels)
      labels.push_back(label);
  std::ranges::stable_sort(labels, std::greater(), [this](Label label) { return SizeOf(label); });
  labels.resize(std::min(count, labels.size()));
  return labels;
}

ByteVolume::Pointer Components::MaskOf(const std::vector<Label>& labels) const
{
  return MapVoxels<unsigned char>(*m_Labels, [&](Label label) { return std::ranges::count(labels, label) > 0; });
}

ByteVolume::Pointer LargestPiece(const ByteVolume& mask, std::size_t fewestVoxels)
{
  const Components pieces(mask);
  return pieces.MaskOf(pieces.Largest(1, fewestVoxels));
}

} // namespace itk::segmentation
