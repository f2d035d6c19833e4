#pragma once

#include "platform/data/Image.h"
#include "platform/data/Surface.h"
#include "platform/pipeline/NonBlockingAlgorithm.h"

namespace vesk
{

/// Measures a lymph node by its surface, and turns that surface into a mask. It does not search the image: the surface
/// as the user left it is the result.
///
/// Parameters: "Input" (a mask, of which only the grid is read), "Surface", and after a run "Output", a new mask of
/// unsigned char on that grid. The volume is that of the whole surface, also where it leaves the grid; the diameter is
/// that of the voxels of the output.
class LymphNodeShapeModelAlgorithm : public NonBlockingAlgorithm
{
public:
  VESK_CLASS(LymphNodeShapeModelAlgorithm, NonBlockingAlgorithm);
  VESK_NEW_ALGORITHM();

  /// Runs on the caller's thread, with this as "Surface". Throws, and keeps the earlier results, without an input or
  /// for a surface without triangles.
  void UpdateInteractivelyDeformedMesh(Surface* surface);

  /// Whether `mask` is the input or the output of the last run, and has not been edited since.
  bool Describes(const Image& mask) const;

  /// Whether the "Surface" has been changed since the last run, whose measures are then those of an earlier surface.
  bool LagsBehindSurface() const;

  /// Enclosed by the surface.
  float GetVolumeML() const { return m_VolumeML; }

  /// Between the centres of the two voxels of the output that lie farthest apart, in any direction, as the diameter
  /// of a mask is read. World millimetres; 0 for an output with fewer than two voxels.
  float GetDiameter() const { return static_cast<float>(m_DiameterPoint1.EuclideanDistanceTo(m_DiameterPoint2)); }
  const Point3D& GetDiameterPoint1() const { return m_DiameterPoint1; }
  const Point3D& GetDiameterPoint2() const { return m_DiameterPoint2; }

protected:
  LymphNodeShapeModelAlgorithm() = default;

  void Initialize(const NonBlockingAlgorithm* other) override;
  bool ReadyToRun() override;
  bool ThreadedUpdateFunction() override;

private:
  float m_VolumeML = 0;
  Point3D m_DiameterPoint1 = MakePoint(0, 0, 0);
  Point3D m_DiameterPoint2 = MakePoint(0, 0, 0);
  itk::TimeStamp m_LastRun;
};

} // namespace vesk
