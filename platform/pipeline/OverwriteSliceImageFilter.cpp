#include "platform/pipeline/OverwriteSliceImageFilter.h"

#include "platform/common/Error.h"
#include "platform/pipeline/PixelConversion.h"

#include <cstring>

namespace vesk
{

void OverwriteSliceImageFilter::Update()
{
  RequireFittingSlice();
  const std::shared_ptr<void> pixels = GetVoxelsAs(*m_SliceImage, m_Volume->GetPixelType(), 0);
  const std::size_t pixelSize = m_Volume->GetPixelType().GetSize();

  auto* volume = static_cast<std::byte*>(m_Volume->GetVolumeData(m_TimeStep));
  const auto* pixel = static_cast<const std::byte*>(pixels.get());
  for (unsigned y = 0; y < m_SliceImage->GetDimension(1); ++y)
    for (unsigned x = 0; x < m_SliceImage->GetDimension(0); ++x, pixel += pixelSize)
      std::memmove(volume + m_Volume->ComputeOffset(m_Slice.GetVoxel(x, y)) * pixelSize, pixel, pixelSize);
  m_Volume->Modified();
}

void OverwriteSliceImageFilter::RequireFittingSlice() const
{
  if (!m_Volume || !m_SliceImage)
    VESK_THROW("A volume and a slice image are needed.");
  if (m_Slice.axis > 2 || m_Slice.index >= m_Volume->GetDimension(m_Slice.axis))
    VESK_THROW("The volume has no slice " << m_Slice.index << " on axis " << m_Slice.axis << ".");

  const auto [x, y] = m_Slice.GetPlaneAxes();
  if (m_SliceImage->GetDimension(0) != m_Volume->GetDimension(x) ||
      m_SliceImage->GetDimension(1) != m_Volume->GetDimension(y) || m_SliceImage->GetDimension(2) != 1)
    VESK_THROW("The slice image has not the size of the volume's slices.");
}

} // namespace vesk
