#include "pca/PCADataVtkMapper3D.h"

#include "platform/rendering/BaseRenderer.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <numeric>

namespace vesk
{
namespace
{

using Polyline = std::vector<vtkIdType>;

constexpr Color kBoxColor{0.7f, 0.5f, 0.7f};
constexpr Color kPCABoxColor{0.7f, 0.6f, 0.2f};
constexpr Color kCenterColor{0.5f, 0.5f, 0.5f};
constexpr Color kTrajectoryColor{0.5f, 0.5f, 0.0f};
constexpr Color kAxisColors[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
constexpr double kCenterOpacity = 0.5;
constexpr double kCenterRadiusMM = 1.0;

vtkSmartPointer<vtkActor> AddActor(vtkAssembly& assembly, const Color& color)
{
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(vtkNew<vtkPolyDataMapper>());
  actor->GetProperty()->SetColor(color.red, color.green, color.blue);
  assembly.AddPart(actor);
  return actor;
}

void SetShape(vtkActor* actor, vtkPolyData* shape)
{
  actor->GetMapper()->SetInputDataObject(shape);
}

vtkSmartPointer<vtkPolyData> WireFrame(const std::vector<Point3D>& points, const std::vector<Polyline>& polylines)
{
  auto frame = vtkSmartPointer<vtkPolyData>::New();
  frame->SetPoints(vtkNew<vtkPoints>());
  frame->SetLines(vtkNew<vtkCellArray>());
  for (const Point3D& point : points)
    frame->GetPoints()->InsertNextPoint(point.data());
  for (const Polyline& polyline : polylines)
    frame->GetLines()->InsertNextCell(static_cast<vtkIdType>(polyline.size()), polyline.data());
  return frame;
}

/// The face that `first` and `second` span at `corner`, the same face moved by `across`, and the edges between them.
vtkSmartPointer<vtkPolyData> Box(const Point3D& corner, const Vector3D& first, const Vector3D& second,
                                 const Vector3D& across)
{
  std::vector<Point3D> corners;
  for (const Point3D& start : {corner, corner + across})
    corners.insert(corners.end(), {start, start + first, start + first + second, start + second});
  return WireFrame(corners, {{0, 1, 2, 3, 0}, {4, 5, 6, 7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}});
}

/// The edge of the box along one of the principal axes.
Vector3D Edge(const PCAData::PCAItem& item, unsigned axis)
{
  return std::array{item.EigenVector1, item.EigenVector2, item.EigenVector3}[axis] * item.PCASpatialExtent[axis];
}

vtkSmartPointer<vtkPolyData> Axis(const PCAData::PCAItem& item, unsigned axis)
{
  const Point3D centre = item.PCABoundingBoxCenter();
  const Vector3D half = Edge(item, axis) / 2.0;
  return WireFrame({centre, centre + half, centre - half}, {{0, 1, 2}});
}

} // namespace

PCADataVtkMapper3D::PCADataVtkMapper3D()
  : m_Box(AddActor(*m_Assembly, kBoxColor)), m_PCABox(AddActor(*m_Assembly, kPCABoxColor)),
    m_Center(AddActor(*m_Assembly, kCenterColor)), m_Trajectory(AddActor(*m_Assembly, kTrajectoryColor))
{
  m_Box->VisibilityOff();
  m_Center->GetProperty()->SetOpacity(kCenterOpacity);

  vtkNew<vtkAssembly> axes;
  for (unsigned axis = 0; axis < m_Axes.size(); ++axis)
    m_Axes[axis] = AddActor(*axes, kAxisColors[axis]);
  m_Assembly->AddPart(axes);
  m_Assembly->VisibilityOff();
}

PCADataVtkMapper3D::~PCADataVtkMapper3D() = default;

vtkProp* PCADataVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Assembly;
}

void PCADataVtkMapper3D::Update(BaseRenderer* renderer)
{
  if (BaseData* data = GetData())
    data->Update();
  Superclass::Update(renderer);
}

void PCADataVtkMapper3D::GenerateData(BaseRenderer* renderer)
{
  const PCAData* data = GetDataAs<PCAData>();
  const bool hasItems = data && data->GetSize() > 0;
  m_Assembly->SetVisibility(hasItems);
  if (!hasItems)
    return;

  const unsigned timeStep = GetTimeStep(renderer);
  if (timeStep != m_ShownTimeStep)
    Show(*data, timeStep);
}

unsigned PCADataVtkMapper3D::GetTimeStep(const BaseRenderer* renderer) const
{
  const PCAData* data = GetDataAs<PCAData>();
  const unsigned timeStep = renderer ? renderer->GetTimeStep(data) : 0;
  if (data && timeStep < data->GetSize())
    return timeStep;
  itkWarningMacro("Timestep is not a valid time: " << timeStep << ". Returning 0...");
  return 0;
}

void PCADataVtkMapper3D::Show(const PCAData& data, unsigned timeStep)
{
  const PCAItem item = data.GetPCAItem(timeStep);
  SetShape(m_Box, CreateBoundingBox(item));
  SetShape(m_PCABox, CreatePCABoundingBox(item));
  SetShape(m_Axes[0], CreateEigenVector1(item));
  SetShape(m_Axes[1], CreateEigenVector2(item));
  SetShape(m_Axes[2], CreateEigenVector3(item));
  SetShape(m_Center, CreateCenter(item));
  SetShape(m_Trajectory, CreateTrajectory(&data, data.GetSize()));
  m_ShownTimeStep = timeStep;
}

auto PCADataVtkMapper3D::CreateBoundingBox(const PCAItem& item) const -> Shape
{
  const Vector3D size = item.BoundingBoxMaximum - item.BoundingBoxMinimum;
  return Box(item.BoundingBoxMinimum, MakeVector(0, size[1], 0), MakeVector(size[0], 0, 0), MakeVector(0, 0, size[2]));
}

auto PCADataVtkMapper3D::CreatePCABoundingBox(const PCAItem& item) const -> Shape
{
  const Vector3D diagonal = Edge(item, 0) + Edge(item, 1) + Edge(item, 2);
  return Box(item.PCABoundingBoxCenter() - diagonal / 2.0, Edge(item, 1), Edge(item, 2), Edge(item, 0));
}

auto PCADataVtkMapper3D::CreateEigenVector1(const PCAItem& item) const -> Shape
{
  return Axis(item, 0);
}

auto PCADataVtkMapper3D::CreateEigenVector2(const PCAItem& item) const -> Shape
{
  return Axis(item, 1);
}

auto PCADataVtkMapper3D::CreateEigenVector3(const PCAItem& item) const -> Shape
{
  return Axis(item, 2);
}

auto PCADataVtkMapper3D::CreateCenter(const PCAItem& item) const -> Shape
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(item.Mean.data());
  sphere->SetRadius(kCenterRadiusMM);
  sphere->Update();
  return sphere->GetOutput();
}

auto PCADataVtkMapper3D::CreateTrajectory(const PCAData* data, unsigned timeSteps) const -> Shape
{
  std::vector<Point3D> means;
  for (unsigned timeStep = 0; timeStep < timeSteps; ++timeStep)
    means.push_back(data->GetPCAItem(timeStep).Mean);
  Polyline path(timeSteps);
  std::iota(path.begin(), path.end(), 0);
  return WireFrame(means, {path});
}

} // namespace vesk
