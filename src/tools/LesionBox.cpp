#include "tools/LesionBox.h"

#include "platform/common/Log.h"
#include "platform/pipeline/BoundingObjectCutter.h"

namespace vesk::lesion
{

BoundingObject::Pointer BoxAround(const Point3D& center, double diameterMM, const Vector3D& sizeFactors)
{
  constexpr double kSmallestLesionMM = 1;

  const Vector3D edges = sizeFactors * std::max(diameterMM, kSmallestLesionMM);
  const auto space = Geometry3D::New();
  space->SetOrigin(center - edges / 2.0);
  space->SetSpacing(edges);

  const auto box = Cuboid::New();
  box->FitGeometry(space);
  return box;
}

Image::Pointer CutToBox(const BoundingObject* box, const Image* image)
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

} // namespace vesk::lesion
