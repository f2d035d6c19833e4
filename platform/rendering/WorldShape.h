#pragma once

#include "platform/data/BaseData.h"

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace vesk
{

/// The polygons of a surface, a cuboid or an ellipsoid, in world millimetres. Empty for null, for other data, and for a
/// time step that has none.
vtkSmartPointer<vtkPolyData> WorldShapeOf(const BaseData* data, unsigned timeStep);

/// Polygons that are given in the index coordinates of `geometry`, in world millimetres and facing the same side.
vtkSmartPointer<vtkPolyData> PlaceInWorld(vtkPolyData* polygons, const Geometry3D& geometry);

/// The same polygons with a normal at each point, for smooth shading. Normals that they have are kept.
vtkSmartPointer<vtkPolyData> WithNormals(vtkPolyData* polygons);

} // namespace vesk
