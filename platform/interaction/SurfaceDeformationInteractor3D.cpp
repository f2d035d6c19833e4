#include "platform/interaction/SurfaceDeformationInteractor3D.h"

#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{

constexpr double kWidthPerDiagonal = 0.1;
constexpr double kReachInWidths = 4;

/// A unit normal that appears shorter than this (about 15° off the view ray) shows no direction to drag in.
constexpr double kShortestVisibleNormal = 0.25;

double Falloff(double widths)
{
  return widths < kReachInWidths ? std::exp(-0.5 * widths * widths) : 0;
}

std::vector<Point3D> WorldVertices(vtkPolyData& polyData, const Geometry3D& geometry)
{
  std::vector<Point3D> vertices;
  for (vtkIdType id = 0; id < polyData.GetNumberOfPoints(); ++id)
    vertices.push_back(geometry.IndexToWorld(Point3D(polyData.GetPoint(id))));
  return vertices;
}

/// The unit vector in the view plane along which the pointer pulls.
Vector3D PullDirection(const Vector3D& normal, const Vector3D& toViewer, const Vector3D& viewUp)
{
  const Vector3D onScreen = normal - toViewer * (normal * toViewer);
  return onScreen.GetNorm() < kShortestVisibleNormal ? viewUp : onScreen / onScreen.GetNorm();
}

vtkSmartPointer<vtkPolyData> Displaced(vtkPolyData& original, const std::vector<double>& shares, const Vector3D& pull)
{
  vtkNew<vtkPoints> points;
  points->DeepCopy(original.GetPoints());
  for (vtkIdType id = 0; id < std::ssize(shares); ++id)
    points->SetPoint(id, (Point3D(original.GetPoint(id)) + pull * shares[id]).data());

  const auto displaced = vtkSmartPointer<vtkPolyData>::New();
  displaced->ShallowCopy(&original);
  displaced->SetPoints(points);
  displaced->GetPointData()->SetNormals(nullptr);
  displaced->GetCellData()->SetNormals(nullptr);
  return displaced;
}

} // namespace

SurfaceDeformationInteractor3D::Pointer SurfaceDeformationInteractor3D::New(std::string_view patternName,
                                                                            DataNode* node)
{
  return Adopt(new Self(patternName, node));
}

SurfaceDeformationInteractor3D::SurfaceDeformationInteractor3D(std::string_view patternName, DataNode* node)
  : SurfaceInteractor3D(patternName, node)
{}

SurfaceDeformationInteractor3D::~SurfaceDeformationInteractor3D() = default;

void SurfaceDeformationInteractor3D::BeginDrag(const Surface& surface, const Grip& grip)
{
  m_PolyDataAtPress = surface.GetVtkPolyData(grip.timeStep);
  const Geometry3D& geometry = *surface.GetGeometry(grip.timeStep);
  const std::vector<Point3D> vertices = WorldVertices(*m_PolyDataAtPress, geometry);
  const Point3D peak =
    std::ranges::min(vertices, {}, [&](const Point3D& vertex) { return vertex.EuclideanDistanceTo(grip.position); });
  const double width = kWidthPerDiagonal * geometry.GetDiagonalLength();

  m_Shares.clear();
  for (const Point3D& vertex : vertices)
    m_Shares.push_back(Falloff(vertex.EuclideanDistanceTo(peak) / width));
}

void SurfaceDeformationInteractor3D::Drag(Surface& surface, const Grip& grip, const Vector3D& motion)
{
  const double millimetres = motion * PullDirection(grip.normal, grip.toViewer, grip.viewUp);
  const Vector3D pull = surface.GetGeometry(grip.timeStep)->WorldToIndex(grip.normal * millimetres);
  surface.SetVtkPolyData(Displaced(*m_PolyDataAtPress, m_Shares, pull), grip.timeStep);
}

} // namespace vesk
