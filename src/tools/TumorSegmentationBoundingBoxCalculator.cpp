#include "tools/TumorSegmentationBoundingBoxCalculator.h"

#include "platform/common/Log.h"
#include "platform/pipeline/BoundingObjectCutter.h"

namespace vesk
{

BoundingObject::Pointer TumorSegmentationBoundingBoxCalculator::CalculateBoundingBox(const Point3D& center,
                                                                                     double maxDistanceMM) const
{
  constexpr double kSmallestLesionMM = 1;

  const Vector3D edges = m_SizeFactors * std::max(maxDistanceMM, kSmallestLesionMM);
  const auto space = Geometry3D::New();
  space->SetOrigin(center - edges / 2.0);
  space->SetSpacing(edges);

  const auto box = Cuboid::New();
  box->FitGeometry(space);
  return box;
}

Image::Pointer TumorSegmentationBoundingBoxCalculator::CropImage(const BoundingObject* box, const Image* image)
{
  const auto cutter = BoundingObjectCutter::New();
  cutter->SetInput(image);
  cutter->SetBoundingObject(box);
  try
  {
    cutter->Update();
    return cutter->GetOutput();
  }
  catch (const std::exception&)
  {
    VESK_ERROR << "Could not crop the image.";
    return nullptr;
  }
}

} // namespace vesk
