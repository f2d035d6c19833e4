#pragma once

#include "platform/interaction/SurfaceInteractor3D.h"

#include <vector>

namespace vesk
{

/// Pulls a bulge out of a surface, along its normal at the picked point.
///
/// The nearest vertex moves as far as the pointer does in the direction in which that normal appears on the screen.
/// Where the surface faces the viewer, dragging up pulls it closer. The other vertices follow with a Gaussian of their
/// distance, whose standard deviation is a tenth of the surface's diagonal; beyond four of those they stay.
///
/// The surface gets new poly data, without normals, so whoever shares the old one sees no change.
class SurfaceDeformationInteractor3D : public SurfaceInteractor3D
{
public:
  VESK_CLASS(SurfaceDeformationInteractor3D, SurfaceInteractor3D);

  /// For `Pattern::kAffine3D`.
  static Pointer New(std::string_view patternName, DataNode* node);

protected:
  SurfaceDeformationInteractor3D(std::string_view patternName, DataNode* node);
  ~SurfaceDeformationInteractor3D() override;

  void BeginDrag(const Surface& surface, const Grip& grip) override;
  void Drag(Surface& surface, const Grip& grip, const Vector3D& motion) override;

private:
  vtkSmartPointer<vtkPolyData> m_PolyDataAtPress;
  std::vector<double> m_Shares; ///< of the pull, for each vertex
};

} // namespace vesk
