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

  SetPointerParameter("Output", MaskInside(*surface, *GetPointerParameter<Image>("Input")));
  m_VolumeML = static_cast<float>(std::abs(EnclosedVolume(points, triangles)) / kCubicMillimetresPerMillilitre);
  const FarthestPair ends = FindFarthestPair(points);
  m_DiameterPoint1 = points[ends.first];
  m_DiameterPoint2 = points[ends.second];
  m_LastRun.Modified();
  return true;
}

} // namespace vesk
