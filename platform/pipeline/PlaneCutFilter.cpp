#include "platform/pipeline/PlaneCutFilter.h"

#include "platform/common/Error.h"

namespace vesk
{
namespace
{

void ClearAbove(const PlaneGeometry& plane, Image& image, unsigned timeStep)
{
  const Geometry3D& grid = *image.GetGeometry(timeStep);
  const unsigned width = image.GetDimension(0);
  const double climbPerVoxel = grid.IndexToWorld(MakeVector(1, 0, 0)) * plane.GetNormal();
  image.VisitVoxels(
    [&](auto voxels) {
      auto voxel = voxels.begin();
      for (unsigned z = 0; z < image.GetDimension(2); ++z)
        for (unsigned y = 0; y < image.GetDimension(1); ++y)
        {
          const double rowHeight = plane.SignedDistance(grid.IndexToWorld(MakePoint(0, y, z)));
          for (unsigned x = 0; x < width; ++x, ++voxel)
            if (rowHeight + x * climbPerVoxel > 0)
              *voxel = 0;
        }
    },
    timeStep);
}

} // namespace

void PlaneCutFilter::SetPlane(const PlaneGeometry* plane)
{
  m_Plane = plane ? plane->Clone() : nullptr;
  Modified();
}

void PlaneCutFilter::GenerateData()
{
  GetOutput()->Clear();
  if (!m_Plane)
    VESK_THROW("No plane was given.");

  const Image::Pointer cut = GetInput()->Clone();
  for (unsigned step = 0; step < cut->GetTimeSteps(); ++step)
    ClearAbove(*m_Plane, *cut, step);
  GetOutput()->Graft(cut);
}

} // namespace vesk
