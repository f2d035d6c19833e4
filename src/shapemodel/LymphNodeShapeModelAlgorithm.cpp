#include "shapemodel/LymphNodeShapeModelAlgorithm.h"

#include "mesh/FarthestPair.h"
#include "mesh/MeshUtil.h"
#include "mesh/Overlap.h"
#include "mesh/SurfaceToImageFilter.h"
#include "platform/common/Error.h"

#include <vtkPolyData.h>

namespace vesk
{
namespace
{

Image::Pointer MaskInside(const Surface& surface, const Image& grid)
{
  const auto stencil = SurfaceToImageFilter::New();
  stencil->SetInput(&surface);
  stencil->SetImage(&grid);
  stencil->MakeOutputBinaryOn();
  stencil->Update();
  return stencil->GetOutput();
}

/// The centres of the object voxels with a face neighbour outside the object, in world millimetres. The farthest pair
/// of all object voxels is among them.
std::vector<Point3D> OutermostVoxelCentres(const Image& mask)
{
  const std::array<int, 3> extent{static_cast<int>(mask.GetDimension(0)), static_cast<int>(mask.GetDimension(1)),
                                  static_cast<int>(mask.GetDimension(2))};
  std::vector<Point3D> centres;
  mask.VisitVoxels([&](auto voxels) {
    const auto inObject = [&](Index3D voxel) {
      for (unsigned axis = 0; axis < 3; ++axis)
        if (voxel[axis] < 0 || voxel[axis] >= extent[axis])
          return false;
      return voxels[mask.ComputeOffset(voxel)] > 0;
    };
    for (int z = 0; z < extent[2]; ++z)
      for (int y = 0; y < extent[1]; ++y)
        for (int x = 0; x < extent[0]; ++x)
        {
          const Index3D voxel{x, y, z};
          if (!inObject(voxel))
            continue;
          bool outermost = false;
          for (unsigned axis = 0; axis < 3 && !outermost; ++axis)
            for (const int step : {-1, 1})
            {
              Index3D neighbour = voxel;
              neighbour[axis] += step;
              outermost = outermost || !inObject(neighbour);
            }
          if (outermost)
            centres.push_back(mask.GetGeometry()->VoxelToWorld(voxel));
        }
  });
  return centres;
}

} // namespace

void LymphNodeShapeModelAlgorithm::UpdateInteractivelyDeformedMesh(Surface* surface)
{
  SetPointerParameter("Surface", surface);
  if (!ReadyToRun())
    VESK_THROW("A mask and a surface are needed.");
  ThreadedUpdateFunction();
}

bool LymphNodeShapeModelAlgorithm::Describes(const Image& mask) const
{
  return mask.GetMTime() < m_LastRun.GetMTime() &&
         (GetPointerParameter<Image>("Input") == &mask || GetPointerParameter<Image>("Output") == &mask);
}

bool LymphNodeShapeModelAlgorithm::LagsBehindSurface() const
{
  const Surface::Pointer surface = GetPointerParameter<Surface>("Surface");
  return surface && surface->GetMTime() > m_LastRun.GetMTime();
}

void LymphNodeShapeModelAlgorithm::Initialize(const NonBlockingAlgorithm* other)
{
  Superclass::Initialize(other);
  SetPointerParameter("Input", nullptr);
  SetPointerParameter("Surface", nullptr);
  m_LastRun = {};
}

bool LymphNodeShapeModelAlgorithm::ReadyToRun()
{
  return GetPointerParameter<Image>("Input") && GetPointerParameter<Surface>("Surface");
}

bool LymphNodeShapeModelAlgorithm::ThreadedUpdateFunction()
{
  const Surface::Pointer surface = GetPointerParameter<Surface>("Surface");
  const auto [points, triangles] = MeshUtil::TrianglesFromPolyData(surface->GetWorldPolyData());
  if (triangles.empty())
    VESK_THROW("The lymph node's surface is empty.");

  const Image::Pointer mask = MaskInside(*surface, *GetPointerParameter<Image>("Input"));
  SetPointerParameter("Output", mask);
  m_VolumeML = static_cast<float>(std::abs(EnclosedVolume(points, triangles)) / kCubicMillimetresPerMillilitre);

  // The surface runs half a voxel outside the voxels that it was made from, which would add a voxel to the diameter.
  const std::vector<Point3D> outermost = OutermostVoxelCentres(*mask);
  const FarthestPair ends = FindFarthestPair(outermost);
  m_DiameterPoint1 = outermost.empty() ? MakePoint(0, 0, 0) : outermost[ends.first];
  m_DiameterPoint2 = outermost.empty() ? MakePoint(0, 0, 0) : outermost[ends.second];
  m_LastRun.Modified();
  return true;
}

} // namespace vesk
