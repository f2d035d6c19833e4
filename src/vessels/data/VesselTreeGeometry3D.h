#pragma once

#include "platform/data/Geometry3D.h"
#include "vessels/tree/VesselTree.h"

namespace vesk
{

/// A geometry whose bounds follow a vessel tree, which it shares with its clones.
class VesselTreeGeometry3D : public Geometry3D
{
public:
  VESK_CLASS(VesselTreeGeometry3D, Geometry3D);
  VESK_NEW();

  /// Also makes the geometry like a new one. An empty handle is refused with a warning.
  void SetVesselTree(const ArVesselTree& tree);

  /// Encloses the centre lines, not the walls, of all vessels, hidden ones too; the origin alone when there are no
  /// points. Points can be edited at any time, so every call visits them all.
  BoundingBox GetBoundingBox() const override;

protected:
  VesselTreeGeometry3D() = default;

  itk::LightObject::Pointer InternalClone() const override;

private:
  ArVesselTree m_Tree;
};

} // namespace vesk
