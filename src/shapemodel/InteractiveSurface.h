#pragma once

#include "mesh/InteractiveTriangleMesh.h"
#include "platform/data/Surface.h"

#include <map>

namespace vesk
{

/// A surface that changes while the user watches: a mesh that converges, or one that is being corrected.
class InteractiveSurface : public Surface
{
public:
  VESK_CLASS(InteractiveSurface, Surface);
  VESK_NEW();

  /// Makes a new mesh of the step's polygons, in the surface's index coordinates and with its tables built. A step
  /// without polygons gives a mesh without points. Throws when the surface is not a manifold.
  void CreateMesh(unsigned timeStep = 0);

  /// The step's last made mesh, or null. It does not follow later changes of the polygons, nor they its changes.
  InteractiveMesh* GetMesh(unsigned timeStep = 0) const;

  void Clear() override;

protected:
  InteractiveSurface() = default;

private:
  std::map<unsigned, InteractiveMesh::Pointer> m_Meshes;
};

} // namespace vesk
