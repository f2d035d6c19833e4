#include "platform/pipeline/ManualSegmentationToSurfaceFilter.h"

#include "platform/data/MaskSurface.h"
#include "platform/pipeline/PixelConversion.h"

#include <vtkDecimatePro.h>
#include <vtkPolyData.h>

namespace vesk
{
namespace
{

constexpr double kDecimatedFraction = 0.5;

using Triangles = std::vector<std::array<vtkIdType, 3>>;
using Vectors = std::vector<Vector3D>;

Vectors PositionsOf(vtkPolyData& surface)
{
  Vectors positions(surface.GetNumberOfPoints());
  for (vtkIdType point = 0; Vector3D & position : positions)
    surface.GetPoint(point++, position.GetDataPointer());
  return positions;
}

Triangles TrianglesOf(vtkPolyData& surface)
{
  Triangles triangles;
  vtkCellArray& cells = *surface.GetPolys();
  vtkIdType size;
  const vtkIdType* corners;
  for (cells.InitTraversal(); cells.GetNextCell(size, corners);)
    triangles.push_back({corners[0], corners[1], corners[2]});
  return triangles;
}

Vectors NormalsOf(const Vectors& positions, const Triangles& triangles)
{
  Vectors normals(positions.size(), MakeVector(0, 0, 0));
  for (const auto& [a, b, c] : triangles)
  {
    const Vector3D normal = itk::CrossProduct(positions[b] - positions[a], positions[c] - positions[a]);
    for (const vtkIdType corner : {a, b, c})
      normals[corner] += normal;
  }
  for (Vector3D& normal : normals)
    normal.Normalize();
  return normals;
}

/// Each pass gives a point the mean over the triangles around it, and so reaches one edge further.
template <class T>
std::vector<T> Averaged(std::vector<T> values, const Triangles& triangles, unsigned passes)
{
  for (unsigned pass = 0; pass < passes; ++pass)
  {
    std::vector<T> sums(values.size(), T(0.0));
    std::vector<int> counts(values.size(), 0);
    for (const auto& [a, b, c] : triangles)
      for (const vtkIdType corner : {a, b, c})
      {
        sums[corner] += values[a] + values[b] + values[c];
        counts[corner] += 3;
      }
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = sums[i] / counts[i];
  }
  return values;
}

/// Averaging alone draws a thin tube onto its axis. So each point is pushed out again by as much as its surroundings
/// have sunk: on a tube that restores the radius, while over steps the rises and falls cancel.
void SmoothWithoutShrinking(vtkPolyData& surface, unsigned radius)
{
  const Triangles triangles = TrianglesOf(surface);
  const Vectors original = PositionsOf(surface);
  const Vectors normals = NormalsOf(original, triangles);
  const Vectors averaged = Averaged(original, triangles, radius);

  std::vector<double> sunk(original.size());
  for (std::size_t i = 0; i < sunk.size(); ++i)
    sunk[i] = (original[i] - averaged[i]) * normals[i];
  sunk = Averaged(std::move(sunk), triangles, radius);

  for (vtkIdType i = 0; i < std::ssize(sunk); ++i)
    surface.GetPoints()->SetPoint(i, (averaged[i] + normals[i] * sunk[i]).GetDataPointer());
  surface.GetPoints()->Modified();
}

vtkSmartPointer<vtkPolyData> Decimated(vtkPolyData* surface)
{
  const vtkNew<vtkDecimatePro> decimation;
  decimation->SetInputData(surface);
  decimation->SetTargetReduction(kDecimatedFraction);
  decimation->PreserveTopologyOn();
  decimation->Update();
  return decimation->GetOutput();
}

} // namespace

void ManualSegmentationToSurfaceFilter::GenerateData()
{
  GetOutput()->Clear();
  const Surface::Pointer surface = MaskSurfaceOf(*GetInput());
  const bool isEmpty = surface->GetVtkPolyData()->GetNumberOfPoints() == 0;

  if (m_Smooth && !isEmpty)
    SmoothWithoutShrinking(*surface->GetVtkPolyData(), Clamped<unsigned>(m_SmoothingRadius));
  const vtkSmartPointer<vtkPolyData> world = surface->GetWorldPolyData();
  GetOutput()->SetVtkPolyData(m_Decimate && !isEmpty ? Decimated(world) : world);
}

} // namespace vesk
