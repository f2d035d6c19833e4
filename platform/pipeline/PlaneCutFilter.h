#pragma once

#include "platform/data/PlaneGeometry.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Copies an image, with 0 in the voxels whose centres lie on the side of a plane to which its normal points. Updating
/// throws without a plane.
class PlaneCutFilter : public ImageToImageFilter
{
public:
  VESK_CLASS(PlaneCutFilter, ImageToImageFilter);
  VESK_NEW();

  /// Takes a copy.
  void SetPlane(const PlaneGeometry* plane);

protected:
  PlaneCutFilter() = default;

  void GenerateData() override;

private:
  PlaneGeometry::ConstPointer m_Plane;
};

} // namespace vesk
