#pragma once

#include "platform/pipeline/Sources.h"

namespace vesk
{

/// The closed surface around the voxels other than 0 of a mask's first time step, in world millimetres and facing
/// outwards. It has no points when all voxels are 0.
class ManualSegmentationToSurfaceFilter : public DataFilter<Image, SurfaceSource>
{
public:
  VESK_CLASS(ManualSegmentationToSurfaceFilter, DataFilter<Image, SurfaceSource>);
  VESK_NEW();

  /// On (the default), the voxels' steps are evened out. The surface is smoothed, not the mask, and it is kept from
  /// shrinking, so that even a vessel one voxel thick keeps its width.
  itkSetMacro(Smooth, bool);

  /// How far the smoothing reaches, in whole triangle edges, each about a voxel long; 3 by default.
  itkSetMacro(SmoothingRadius, double);

  /// On, up to half of the triangles are dropped where the surface is flattest. Off by default.
  itkSetMacro(Decimate, bool);

protected:
  ManualSegmentationToSurfaceFilter() = default;

  void GenerateData() override;

private:
  bool m_Smooth = true;
  double m_SmoothingRadius = 3;
  bool m_Decimate = false;
};

} // namespace vesk
