#pragma once

/// The box in which a lesion is segmented.

#include "platform/data/BoundingObject.h"
#include "platform/data/Image.h"

namespace vesk::lesion
{

/// The edge of the tools' box, as a multiple of the lesion's diameter.
constexpr double kBoxSizeFactor = 1.5;

/// A cuboid along the world's axes, whose edges are these multiples of the diameter. A lesion smaller than 1 mm counts
/// as that large. Throws unless all factors are positive.
BoundingObject::Pointer BoxAround(const Point3D& center, double diameterMM,
                                  const Vector3D& sizeFactors = Vector3D(kBoxSizeFactor));

/// A copy of the part of the image in the box: see `BoundingObjectCutter`. Null, with an error in the log, when there
/// is no such part, and for null.
Image::Pointer CutToBox(const BoundingObject* box, const Image* image);

} // namespace vesk::lesion
