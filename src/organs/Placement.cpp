#include "organs/Placement.h"

#include "liver/Grids.h"
#include "platform/data/Geometry3D.h"

#include <vnl/algo/vnl_svd.h>

namespace vesk
{
namespace
{

Grid::Pointer PatientGridOf(const Geometry3D& scan)
{
  Grid::SizeType size;
  for (unsigned axis = 0; axis < 3; ++axis)
    size[axis] = std::lround(scan.GetExtent(axis));

  const auto stored = Grid::New();
  stored->SetRegions(size);
  stored->SetOrigin(scan.GetOrigin());
  stored->SetSpacing(scan.GetSpacing());
  stored->SetDirection(scan.GetDirection());
  return InPatientAxes(*stored);
}

Point3D ScaledCenter(const Grid& grid, const std::array<double, 3>& factors)
{
  itk::ContinuousIndex<double, 3> index;
  for (unsigned axis = 0; axis < 3; ++axis)
    index[axis] = factors[axis] * grid.GetLargestPossibleRegion().GetSize(axis) / 2;
  return grid.TransformContinuousIndexToPhysicalPoint<double>(index);
}

Point3D PointWithin(const BoundingBox& box, const std::array<double, 3>& fractions)
{
  Point3D point;
  for (unsigned axis = 0; axis < 3; ++axis)
    point[axis] = std::lerp(box.minimum[axis], box.maximum[axis], fractions[axis]);
  return point;
}

} // namespace

Point3D Placement::PositionIn(const Geometry3D& scan) const
{
  if (rule == Rule::InWorldBox)
    return PointWithin(scan.GetBoundingBox().Transformed(scan.GetIndexToWorldTransform()), factors);
  return ScaledCenter(*PatientGridOf(scan), factors);
}

Matrix3D PatientAxesOf(const Geometry3D& scan)
{
  // A tilted gantry leaves the axes askew, and the search would never take that shear out of a model.
  const vnl_svd<double> svd(PatientGridOf(scan)->GetDirection().GetVnlMatrix().as_matrix());
  return Matrix3D(svd.U() * svd.V().transpose());
}

} // namespace vesk
