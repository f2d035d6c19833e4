#pragma once

#include "platform/data/BoundingObject.h"
#include "platform/data/Image.h"

namespace vesk
{

/// Makes the box in which a lesion is segmented, and cuts an image to it.
class TumorSegmentationBoundingBoxCalculator : public itk::Object
{
public:
  VESK_CLASS(TumorSegmentationBoundingBoxCalculator, itk::Object);
  VESK_NEW();

  /// The box's edges along the world's axes, as multiples of the lesion's size. Each is 1.5 at first.
  void SetSizeFactors(double x, double y, double z) { m_SizeFactors = MakeVector(x, y, z); }

  /// A new cuboid around `center`. A lesion smaller than 1 mm counts as that large. Throws unless all size factors are
  /// positive.
  BoundingObject::Pointer CalculateBoundingBox(const Point3D& center, double maxDistanceMM) const;

  /// A copy of the part of the image in the box: see `BoundingObjectCutter`. Null, with an error in the log, when there
  /// is no such part, and for null.
  static Image::Pointer CropImage(const BoundingObject* box, const Image* image);

protected:
  TumorSegmentationBoundingBoxCalculator() = default;

private:
  Vector3D m_SizeFactors = MakeVector(1.5, 1.5, 1.5);
};

} // namespace vesk
