#pragma once

#include "platform/data/Message.h"
#include "platform/data/PlaneGeometry.h"

#include <string>

namespace vesk
{

/// Each has the number of the world axis that it looks along.
enum class ViewDirection
{
  Sagittal = 0, ///< from the patient's left, head up
  Coronal = 1,  ///< from the front, head up
  Axial = 2     ///< from the feet, front up
};

inline constexpr std::array kViewDirections{ViewDirection::Axial, ViewDirection::Sagittal, ViewDirection::Coronal};

/// The crosshair of the slice views: one voxel of a scan, and the three slices that meet in it.
///
/// The slices are the scan's own, never resampled along the patient's axes, because tools write into them. Each view
/// direction gets the stack that is nearest to it, turned and flipped as a radiologist expects it.
class SliceNavigator
{
public:
  SliceNavigator();

  /// False at first and after `Clear`. The geometry is then a single voxel at the origin.
  bool HasScan() const { return m_HasScan; }
  void Clear();

  /// Takes a copy. For data that is no image, the slices are those of a fine grid around it. The crosshair stays where
  /// it is if that lies in both the old and the new scan, and otherwise goes to the middle.
  void SetGeometry(const Geometry3D& geometry);
  const Geometry3D& GetGeometry() const { return *m_Grid; }

  const Index3D& GetVoxel() const { return m_Voxel; }
  Point3D GetPosition() const { return m_Grid->VoxelToWorld(m_Voxel); }

  /// Goes to the voxel that holds the point, or to the nearest one at the scan's border.
  void SetPosition(const Point3D& world);

  /// The index axis along which the slices of that view are stacked.
  unsigned GetAxis(ViewDirection direction) const { return m_Axes[static_cast<unsigned>(direction)]; }

  /// A slice's number is its voxel index on that axis. Numbers out of range are clamped.
  int GetSliceCount(ViewDirection direction) const;
  int GetSlice(ViewDirection direction) const { return static_cast<int>(m_Voxel[GetAxis(direction)]); }
  void SetSlice(ViewDirection direction, int slice);

  /// Positive steps go towards the patient's left, back or head, however the scan is stored.
  void Step(ViewDirection direction, int slices);

  /// The rectangle of the current slice, through the centres of its voxels, with the screen's right and up as its axes.
  /// Its third spacing is the slice's thickness.
  PlaneGeometry::Pointer GetPlane(ViewDirection direction) const;

  /// Sent by `SetGeometry` and `Clear`, before `PositionChanged`.
  Message<> GeometryChanged;
  Message<> PositionChanged;

private:
  void SetGrid(Geometry3D* grid, bool isScan);
  void SetVoxel(const Index3D& voxel);

  /// The unit vector of the index axis that stands for a world axis, flipped to point the same way.
  Vector3D GetAxisTowards(unsigned worldAxis) const;

  Geometry3D::Pointer m_Grid;
  bool m_HasScan = false;
  std::array<unsigned, 3> m_Axes{0, 1, 2}; ///< the index axis for each world axis
  Index3D m_Voxel{};
};

/// The patient's side that a world direction points to, such as "L", or "LP" for one well between left and posterior.
std::string OrientationLetters(const Vector3D& direction);

} // namespace vesk
