#include "tools/HomogeneousTumorSegmentationContourTool.h"

#include "platform/common/Log.h"
#include "tools/Icons.h"
#include "tools/Lesion.h"

namespace vesk
{

const char* const* HomogeneousTumorSegmentationContourTool::GetXPM() const
{
  return icons::kOutlinedLesion;
}

Image::Pointer HomogeneousTumorSegmentationContourTool::CreateSeedsImage(const Image* reference,
                                                                         const Vector3D& maxDistanceVector)
{
  const Image::Pointer cut = CropImage(m_BoundingBox, reference);
  if (!cut)
    return nullptr;
  const Image::Pointer outline = lesion::MaskOnGrid(*m_ContourMaskSlice, *cut);
  return lesion::CalculateSeeds(*cut, *reference, *m_BoundingBox, *outline, m_AffectedDimension, maxDistanceVector);
}

Image::Pointer HomogeneousTumorSegmentationContourTool::CalculateSegmentation(const Image* cropped, const Image* seeds)
{
  if (!seeds)
  {
    VESK_ERROR << "No SeedsImage given.";
    return nullptr;
  }
  return lesion::Segment(*cropped, *seeds, lesion::MaskType::UnsignedChar, m_ReferenceVolume);
}

} // namespace vesk
