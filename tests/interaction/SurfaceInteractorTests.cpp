#include "platform/interaction/AffineInteractor3D.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/interaction/SurfaceDeformationInteractor3D.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/driver/ViewDriver.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <numbers>

namespace vesk
{
namespace
{

using Points = std::vector<Point3D>;

constexpr double kToleranceMM = 1e-4;
const Point3D kCentre = MakePoint(10, -20, 30);

/// A square of 80 mm about `kCentre`, with a vertex every 2 mm, in a geometry that scales and mirrors. Its edges run
/// along x and `up`. The view looks along y, with z up.
class SurfaceInteractors : public testing::Test
{
protected:
  static constexpr int kCells = 40, kMiddle = (kCells + 1) * (kCells + 1) / 2;

  void TearDown() override { GlobalInteraction::GetInstance()->RemoveInteractor(m_Interactor); }

  void MakePlane(const Vector3D& up)
  {
    vtkNew<vtkPlaneSource> square;
    square->SetResolution(kCells, kCells);
    square->Update();
    plane->SetVtkPolyData(square->GetOutput());
    const Vector3D right = MakeVector(1, 0, 0);
    plane->GetGeometry()->SetIndexToWorldTransform(
      {MatrixFromColumns(right * 80, up * 80, itk::CrossProduct(up, right) * 3), kCentre.GetVectorFromOrigin()});
    node->SetData(plane);
  }

  template <class TInteractor>
  TInteractor& Use()
  {
    const auto interactor = TInteractor::New(Pattern::kAffine3D, node);
    GlobalInteraction::GetInstance()->AddInteractor(interactor);
    m_Interactor = interactor;
    return *interactor;
  }

  Points Vertices(unsigned timeStep = 0) const
  {
    const auto world = plane->GetWorldPolyData(timeStep);
    Points points;
    for (vtkIdType id = 0; id < world->GetNumberOfPoints(); ++id)
      points.emplace_back(world->GetPoint(id));
    return points;
  }

  static void ExpectMoved(const Points& before, const Points& after, const AffineTransform3D& motion)
  {
    for (std::size_t i = 0; i < before.size(); ++i)
      ASSERT_LT(after[i].EuclideanDistanceTo(motion.TransformPoint(before[i])), kToleranceMM) << "vertex " << i;
  }

  Surface::Pointer plane = Surface::New();
  DataNode::Pointer node = DataNode::New();
  test::ViewDriver view{Renderer3D::New("scene", nullptr)};

private:
  Interactor::Pointer m_Interactor;
};

TEST_F(SurfaceInteractors, TranslationFollowsThePointerInTheViewPlane)
{
  MakePlane(MakeVector(0, 0.6, 0.8));
  Use<AffineInteractor3D>();
  const Points before = Vertices();

  const Point3D grip = before[100];
  view.Drag({grip, grip + MakeVector(-30, 0, 2), grip + MakeVector(7, 55, -3)});
  ExpectMoved(before, Vertices(), {.offset = MakeVector(7, 0, -3)});
  EXPECT_EQ(view.UpdateRequests(), 2);
}

TEST_F(SurfaceInteractors, RotationRollsTheEnclosingBallAboutItsCentre)
{
  MakePlane(MakeVector(0, 0.6, 0.8));
  Use<AffineInteractor3D>().SetInteractionModeToRotation();
  const Points before = Vertices();

  // A quarter of the ball's girth to the right carries its front, -y, to +x.
  const double quarter = std::numbers::pi / 2 * std::hypot(40, 40);
  const Point3D grip = before[100];
  view.Drag({grip, grip, grip + MakeVector(0, 0, 9), grip + MakeVector(quarter, 0, 0)});
  const Matrix3D turn = MatrixFromColumns(MakeVector(0, 1, 0), MakeVector(-1, 0, 0), MakeVector(0, 0, 1));
  ExpectMoved(before, Vertices(), AffineTransform3D::About(kCentre, turn));
}

TEST_F(SurfaceInteractors, DeformationPullsAGaussianBulgeAlongTheNormal)
{
  const struct
  {
    const char* name;
    Vector3D up, bulge;
  } cases[] = {
    {"leaning back", MakeVector(0, 0.6, 0.8), MakeVector(0, -4, 3)},
    {"leaning forward", MakeVector(0, -0.6, 0.8), MakeVector(0, 4, 3)},
    {"facing the viewer", MakeVector(0, 0, 1), MakeVector(0, -5, 0)},
  };
  Use<SurfaceDeformationInteractor3D>();
  for (const auto& [name, up, bulge] : cases)
  {
    SCOPED_TRACE(name);
    MakePlane(up);
    const Points before = Vertices();
    const vtkSmartPointer<vtkPolyData> shared = plane->GetVtkPolyData();

    view.Drag({kCentre, kCentre + MakeVector(0, 0, -20), kCentre + MakeVector(12, 0, 5)});
    const Points after = Vertices();

    // The width is a tenth of the diagonal, 8·√2 mm: the distance to the vertex four cells across and four up.
    const int oneWidthAway = kMiddle + 4 * (kCells + 1) + 4;
    EXPECT_LT((after[kMiddle] - before[kMiddle] - bulge).GetNorm(), kToleranceMM);
    EXPECT_LT((after[oneWidthAway] - before[oneWidthAway] - bulge * 0.606531).GetNorm(), kToleranceMM);
    EXPECT_EQ(after.front(), before.front());
    EXPECT_EQ(plane->GetVtkPolyData()->GetPointData()->GetNormals(), nullptr);
    EXPECT_EQ(shared->GetPoint(kMiddle)[2], 0);
    EXPECT_NE(shared->GetPointData()->GetNormals(), nullptr);
  }
}

TEST_F(SurfaceInteractors, APressTakesTheSideThatFacesTheViewer)
{
  vtkNew<vtkSphereSource> ball;
  ball->SetRadius(30);
  ball->Update();
  plane->SetVtkPolyData(ball->GetOutput());
  node->SetData(plane);
  Use<SurfaceDeformationInteractor3D>();
  const Points before = Vertices();

  // The first two points are the poles, and the camera looks down on the first.
  vtkCamera* camera = view.Renderer()->GetVtkRenderer()->GetActiveCamera();
  camera->SetViewUp(0, 1, 0);
  camera->SetPosition(0, 0, camera->GetDistance());
  view.Drag({MakePoint(0.5, 1, 0), MakePoint(0.5, 6, 0)});
  EXPECT_GT(Vertices()[0][2], 34);
  EXPECT_EQ(Vertices()[1], before[1]);
}

TEST_F(SurfaceInteractors, APressThatFindsNoSurfaceIsLeftToTheView)
{
  MakePlane(MakeVector(0, 0, 1));
  Use<AffineInteractor3D>();
  const Points before = Vertices();
  const auto expectRefused = [&](test::ViewDriver& driver, const Point3D& place) {
    EXPECT_FALSE(driver.Press(place));
    EXPECT_FALSE(driver.Move(place + MakeVector(-5, 0, 0)));
    driver.Release(place);
  };

  expectRefused(view, kCentre + MakeVector(41, 0, 0));
  test::ViewDriver slice(nullptr, *Geometry3D::New(), ViewDirection::Axial, kCentre);
  expectRefused(slice, kCentre);
  node->SetVisibility(false);
  expectRefused(view, kCentre);
  EXPECT_EQ(Vertices(), before);

  node->SetVisibility(true);
  node->SetData(Surface::New());
  expectRefused(view, kCentre);
}

TEST_F(SurfaceInteractors, OnlyTheTimeStepOnShowIsEdited)
{
  MakePlane(MakeVector(0, 0, 1));
  plane->SetVtkPolyData(plane->GetVtkPolyData(), 1);
  Use<AffineInteractor3D>();
  const Points before = Vertices();

  view.Renderer()->SetTimeStep(1);
  view.Drag({kCentre, kCentre + MakeVector(4, 0, 0)});
  EXPECT_EQ(Vertices(0), before);
  ExpectMoved(before, Vertices(1), {.offset = MakeVector(4, 0, 0)});
}

} // namespace
} // namespace vesk
