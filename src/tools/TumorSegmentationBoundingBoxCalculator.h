#pragma once

#include "tools/LesionBox.h"

namespace vesk
{

/// The box and the cut of the tumour tools, with size factors of the caller's choice. Each result is a new object,
/// which the calculator keeps alive until the next call of the same operation.
class TumorSegmentationBoundingBoxCalculator : public itk::Object
{
public:
  VESK_CLASS(TumorSegmentationBoundingBoxCalculator, itk::Object);
  VESK_NEW();

  /// Each is `lesion::kBoxSizeFactor` at first.
  void SetSizeFactors(double x, double y, double z) { m_SizeFactors = MakeVector(x, y, z); }

  /// See `lesion::BoxAround`.
  BoundingObject* CalculateBoundingBox(const Point3D& center, double maxDistanceMM)
  {
    m_BoundingBox = lesion::BoxAround(center, maxDistanceMM, m_SizeFactors);
    return m_BoundingBox;
  }

  /// See `lesion::CutToBox`.
  Image* CropImage(const BoundingObject* box, const Image* image)
  {
    m_CroppedImage = lesion::CutToBox(box, image);
    return m_CroppedImage;
  }

protected:
  TumorSegmentationBoundingBoxCalculator() = default;

private:
  Vector3D m_SizeFactors{lesion::kBoxSizeFactor};
  BoundingObject::Pointer m_BoundingBox;
  Image::Pointer m_CroppedImage;
};

} // namespace vesk
