#include "benchmarks/Comparison.h"
#include "phantoms/BrainSurface.h"
#include "platform/common/Error.h"
#include "registration/IterativeClosestPointTransform.h"

#include <itkEuler3DTransform.h>
#include <vtkIterativeClosestPointTransform.h>
#include <vtkLandmarkTransform.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <random>
#include <stdexcept>

namespace vesk::bench
{
namespace
{

using Icp = IterativeClosestPointTransform;
using Points = Icp::PointSetType;
using Point = itk::Point<double, 3>;

constexpr double kNoise = 0.3; // mm, in each coordinate of the moving points
const Point kCentre{{100, -120, 40}};
constexpr double kLargestDisagreement = 0.01; // mm, between the two fits at any point

vtkSmartPointer<vtkPolyData> PolyDataOf(const Points& points)
{
  vtkNew<vtkPoints> coordinates;
  for (const auto& point : points.GetPoints()->CastToSTLConstContainer())
    coordinates->InsertNextPoint(point[0], point[1], point[2]);
  vtkNew<vtkCellArray> vertices;
  for (vtkIdType id = 0; id < coordinates->GetNumberOfPoints(); ++id)
    vertices->InsertNextCell(1, &id);
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(coordinates);
  data->SetVerts(vertices);
  return data;
}

Icp::TransformType::Pointer FitWithOurs(const Points* moving, const Points* fixed)
{
  std::streambuf* table = std::cout.rdbuf(nullptr);
  const auto transform = Icp::ComputeTransform(moving, fixed, Icp::Rigid);
  std::cout.rdbuf(table);
  return transform;
}

/// The same fit of every moving point, ended as ours ends: when the points move by less than a micrometre.
vtkSmartPointer<vtkIterativeClosestPointTransform> FitWithVtk(vtkPolyData* moving, vtkPolyData* fixed)
{
  auto icp = vtkSmartPointer<vtkIterativeClosestPointTransform>::New();
  icp->SetSource(moving);
  icp->SetTarget(fixed);
  icp->GetLandmarkTransform()->SetModeToRigidBody();
  icp->SetMaximumNumberOfLandmarks(static_cast<int>(moving->GetNumberOfPoints()));
  icp->SetMaximumNumberOfIterations(1000);
  icp->CheckMeanDistanceOn();
  icp->SetMaximumMeanDistance(1e-3);
  icp->Update();
  return icp;
}

/// The largest distance between the points as the two fits move them.
double Disagreement(const Icp::TransformType& ours, vtkIterativeClosestPointTransform& peer, const Points& moving)
{
  double largest = 0;
  for (const auto& point : moving.GetPoints()->CastToSTLConstContainer())
  {
    double moved[3];
    peer.TransformPoint(Point(point).GetDataPointer(), moved);
    largest = std::max(largest, ours.TransformPoint(point).EuclideanDistanceTo(Point(moved)));
  }
  return largest;
}

Contestants RigidFit(unsigned count)
{
  auto motion = itk::Euler3DTransform<double>::New();
  motion->SetCenter(kCentre);
  motion->SetRotation(1 * std::numbers::pi / 180, 2 * std::numbers::pi / 180, 3 * std::numbers::pi / 180);
  motion->SetTranslation(Point{{3, -2, 4}}.GetVectorFromOrigin());
  const auto undo = motion->GetInverseTransform();

  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, kNoise);
  const std::vector<Point> surface = phantoms::BrainSurfacePoints(count, kCentre);
  auto fixed = Points::New();
  auto moving = Points::New();
  for (unsigned id = 0; id < count; ++id)
  {
    fixed->SetPoint(id, surface[id]);
    Point before = undo->TransformPoint(surface[count - 1 - id]);
    for (auto& coordinate : before)
      coordinate += noise(random);
    moving->SetPoint(id, before);
  }

  const auto movingData = PolyDataOf(*moving);
  const auto fixedData = PolyDataOf(*fixed);
  const double disagreement = Disagreement(*FitWithOurs(moving, fixed), *FitWithVtk(movingData, fixedData), *moving);
  if (!(disagreement < kLargestDisagreement))
    throw std::runtime_error(VESK_TEXT("The fits disagree by " << disagreement << " mm"));
  return {.ours = [=] { FitWithOurs(moving, fixed); }, .peer = [=] { FitWithVtk(movingData, fixedData); }};
}

const Comparison kIcp("icp", /*target=*/1.0, [] { return RigidFit(2000); });
const Comparison kIcpDense("icp-20000", /*target=*/1.0, [] { return RigidFit(20000); });

} // namespace
} // namespace vesk::bench
