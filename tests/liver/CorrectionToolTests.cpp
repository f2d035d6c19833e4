#include "liver/planning/DeformableSurface.h"
#include "liver/planning/SegmentationCorrectionTool.h"
#include "mesh/GeodesicSphere.h"
#include "platform/rendering/Renderer3D.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"
#include "tests/liver/PlanningBench.h"

#include <vtkMassProperties.h>
#include <vtkPolyData.h>

namespace vesk::test
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Model = itk::StatisticalShapeModel3D;

const Point3D kOrigin = MakePoint(0, 0, 0);
const Vector3D kPull = MakeVector(4, 0, 0);
constexpr unsigned kPicked = 700;

/// Of 2,562 vertices.
TriangleMesh Ball(double radius, const Point3D& centre = kOrigin)
{
  TriangleMesh mesh = GeodesicSphere(16);
  for (Point3D& point : mesh.points)
    point = centre + point.GetVectorFromOrigin() * radius;
  return mesh;
}

/// For each vertex, the least number of edges to `kPicked`.
std::vector<int> RingsOf(const TriangleMesh& mesh)
{
  const int unreached = static_cast<int>(mesh.points.size());
  std::vector<int> rings(mesh.points.size(), unreached);
  rings[kPicked] = 0;
  for (int ring = 0; std::ranges::count(rings, unreached) > 0; ++ring)
    for (const auto& [a, b, c] : mesh.triangles)
      if (std::min({rings[a], rings[b], rings[c]}) == ring)
        for (const unsigned vertex : {a, b, c})
          rings[vertex] = std::min(rings[vertex], ring + 1);
  return rings;
}

DeformableSurface::Pointer SurfaceOf(const TriangleMesh& mesh)
{
  const auto surface = DeformableSurface::New();
  surface->SetVtkPolyData(MeshUtil::MeshToPolyData(mesh));
  return surface;
}

std::vector<Point3D> PointsOf(const Surface& surface)
{
  return MeshUtil::TrianglesFromPolyData(surface.GetVtkPolyData()).points;
}

TEST(DeformableSurface, KeepsItsMeshInStepWithItsPolygons)
{
  const auto surface = DeformableSurface::New();
  EXPECT_EQ(surface->GetMesh(), nullptr);

  const auto mesh = MeshUtil::MeshFromPolyData(MeshUtil::MeshToPolyData(Ball(5)));
  surface->SetMesh(mesh);
  EXPECT_EQ(surface->GetMesh(), mesh);
  EXPECT_TRUE(mesh->HasTables());
  EXPECT_EQ(PointsOf(*surface), Ball(5).points);

  surface->SetVtkPolyData(MeshUtil::MeshToPolyData(Ball(6)));
  EXPECT_EQ(surface->GetMesh()->GetTriangleMesh().points, Ball(6).points);

  const auto other = SurfaceOf(Ball(7));
  other->GetGeometry()->SetOrigin(MakePoint(1, 2, 3));
  static_cast<itk::DataObject&>(*surface).Graft(other);
  EXPECT_EQ(surface->GetMesh()->GetTriangleMesh().points, Ball(7).points);
  EXPECT_NE(surface->GetMesh(), other->GetMesh());
  EXPECT_EQ(surface->GetGeometry()->GetOrigin(), MakePoint(1, 2, 3));
}

class CorrectionTool : public PlanningBench
{
protected:
  SegmentationCorrectionTool& Correct(Surface* liver)
  {
    manager->SetWorkingData({maskNode, NodeOf(liver)});
    return Activate<SegmentationCorrectionTool>();
  }

  /// A search for `ball`, with it as the model's mean, in an empty scan.
  ShapeModelSegmentationFilterWrapper::Pointer MakeFilter()
  {
    vnl_vector<double> mean(3 * ball.points.size());
    for (unsigned i = 0; i < mean.size(); ++i)
      mean[i] = ball.points[i / 3][i % 3];
    const auto pose = Model::TransformType::New();
    pose->Scale(mean.two_norm());

    const auto model = Model::New();
    const std::vector<LandmarkAppearance> landmarks(ball.points.size());
    model->SetShapeData({ball.triangles, mean.normalize(), {}});
    model->SetAppearanceData({{1.0, landmarks}, {2.0, landmarks}});
    model->SetPoseTransform(pose);
    model->SetResolution(1);
    const auto data = ShapeModelData::New();
    data->SetShapeModel(model, 0);

    const auto scan = Image::New();
    scan->Initialize(PixelType::Of<short>(), {32, 32, 32});
    scan->GetGeometry()->SetSpacing(MakeVector(5, 5, 5));
    scan->GetGeometry()->SetOrigin(MakePoint(-80, -80, -80));

    const auto filter = ShapeModelSegmentationFilterWrapper::New();
    filter->SetInput(scan.GetPointer());
    filter->SetInput(data, 0);
    filter->AddObserver(itk::ProgressEvent(), [this](const itk::EventObject&) { ++searches; });
    return filter;
  }

  /// The ball around the pointer.
  const Geometry3D& Feedback() const { return *storage->GetAll().at(0)->GetData()->GetGeometry(); }

  const TriangleMesh ball = Ball(50);
  const Point3D vertex = ball.points[kPicked];
  const std::vector<int> rings = RingsOf(ball);
  DeformableSurface::Pointer surface = SurfaceOf(ball);
  DataNode::Pointer maskNode = DataNode::New();
  int searches = 0;

  void TearDown() override { Deactivate(); }
};

TEST_F(CorrectionTool, ADragFallsOffOverTenRings)
{
  Correct(surface);

  // The press is beside the vertex, which must not jump to it.
  const Point3D press = vertex + vertex.GetVectorFromOrigin() * 0.02;
  view.Drag({press, press + MakeVector(1, 2, 0), press + kPull});

  const std::map<int, double> moves{{0, 4}, {1, 3.9088}, {5, 2.2475}, {10, 0.3987}, {11, 0}, {30, 0}};
  const std::vector<Point3D> shown = PointsOf(*surface);
  EXPECT_EQ(surface->GetMesh()->GetTriangleMesh().points, shown);
  for (std::size_t i = 0; i < shown.size(); ++i)
  {
    if (!moves.contains(rings[i]))
      continue;
    const Point3D expected = ball.points[i] + MakeVector(moves.at(rings[i]), 0, 0);
    ASSERT_LT(shown[i].EuclideanDistanceTo(expected), 1e-4) << "ring " << rings[i];
  }
}

TEST_F(CorrectionTool, APressNeedsADeformableMeshWithinTenUnits)
{
  const auto corner = SurfaceOf({{kOrigin, MakePoint(-30, 0, 0), MakePoint(-30, 30, 0)}, {{0, 1, 2}}});
  Correct(corner);
  EXPECT_TRUE(view.Press(MakePoint(10, 0, 0)));
  view.Release(kOrigin);
  EXPECT_FALSE(view.Press(MakePoint(10.01, 0, 0)));
  EXPECT_FALSE(view.Move(kOrigin));

  Correct(SurfaceOf({}));
  EXPECT_FALSE(view.Press(kOrigin));
  const auto plain = Surface::New();
  plain->Graft(corner);
  for (Surface* other : {plain.GetPointer(), static_cast<Surface*>(nullptr)})
  {
    Correct(other);
    EXPECT_FALSE(view.Press(kOrigin));
  }
  EXPECT_THAT(log.Messages(), ElementsAre("Too far away from mesh, ignoring click.",
                                          "Stupid mesh without points! Won't work with it..."));
}

TEST_F(CorrectionTool, TheBallFollowsThePointerInTheSliceViewsAndTheWheelSizesIt)
{
  ViewDriver scene(Renderer3D::New("stdmulti.widget4", storage));
  surface->GetGeometry()->SetOrigin(MakePoint(100, 0, 0));
  Correct(surface);
  SegmentationCorrectionTool& tool = Correct(surface);
  ASSERT_EQ(storage->GetAll().size(), 1u);
  const DataNode::Pointer node = storage->GetAll()[0];
  EXPECT_TRUE(node->IsVisible(view.Renderer()));
  EXPECT_FALSE(node->IsVisible(scene.Renderer()));

  EXPECT_TRUE(view.Move(MakePoint(1, 2, 3)));
  EXPECT_EQ(Feedback().GetOrigin(), MakePoint(1, 2, 3));
  EXPECT_TRUE(view.WheelUp(kOrigin));
  EXPECT_EQ(Feedback().GetSpacing(), MakeVector(11, 11, 11));

  const StateEvent withoutPosition(EventId::kWheelUp);
  EXPECT_TRUE(tool.HandleEvent(&withoutPosition));
  EXPECT_EQ(Feedback().GetSpacing(), MakeVector(11, 11, 11));

  const Point3D grip = vertex + MakeVector(100, 0, 0);
  view.Drag({grip, grip + kPull});
  EXPECT_EQ(Feedback().GetOrigin(), grip + kPull);
  EXPECT_EQ(Feedback().GetSpacing(), MakeVector(12, 12, 12));

  tool.SetInteractionRadius(1);
  view.WheelDown(kOrigin);
  EXPECT_EQ(Feedback().GetSpacing(), MakeVector(1, 1, 1));
  Deactivate();
  EXPECT_FALSE(node->IsVisible(view.Renderer()));
}

TEST_F(CorrectionTool, OnlyTheSetterChangesTheReachOfADragUnderWay)
{
  const auto farthestMovedRing = [&](const std::function<void(SegmentationCorrectionTool&)>& change) {
    const auto liver = SurfaceOf(ball);
    SegmentationCorrectionTool& tool = Correct(liver);
    tool.SetInteractionRadius(10);
    view.Press(vertex);
    change(tool);
    view.Move(vertex + kPull);

    const std::vector<Point3D> points = PointsOf(*liver);
    int farthest = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i] != ball.points[i])
        farthest = std::max(farthest, rings[i]);
    return farthest;
  };
  EXPECT_EQ(farthestMovedRing([&](auto&) { view.WheelUp(vertex); }), 10);
  EXPECT_EQ(farthestMovedRing([&](auto& tool) { tool.SetInteractionRadius(3); }), 3);
}

TEST_F(CorrectionTool, EachReleaseLowersTheReliabilitiesAndSearchesOnce)
{
  const auto filter = MakeFilter();
  filter->SetAbort(true);
  SegmentationCorrectionTool& tool = Correct(surface);
  tool.SetSegmentationFilter(filter);
  tool.SetUpdateAfterEachCorrection(true);

  EXPECT_TRUE(view.Click(vertex));
  EXPECT_EQ(searches, 1);
  const std::map<int, double> reliabilities{{0, 0}, {1, 0.0228}, {10, 0.9003}, {11, 1}};
  for (const auto& [ring, reliability] : reliabilities)
  {
    const auto landmark = std::ranges::find(rings, ring) - rings.begin();
    EXPECT_NEAR(filter->GetModel()->GetLandmarkReliability(landmark), reliability, 1e-4) << "ring " << ring;
  }

  const Point3D grip = PointsOf(*surface)[kPicked];
  EXPECT_TRUE(view.Drag({grip, grip + kPull}));
  EXPECT_EQ(searches, 2);
  EXPECT_NE(PointsOf(*surface), ball.points);
  EXPECT_EQ(PointsOf(*surface), filter->GetMesh()->GetTriangleMesh().points);
  Deactivate();
  EXPECT_EQ(searches, 2);
}

TEST_F(CorrectionTool, WithoutUpdatesOnlyTheNextDeactivationSearches)
{
  SegmentationCorrectionTool& tool = Correct(surface);
  tool.SetUpdateAfterEachCorrection(true);
  tool.SetSegmentationFilter(MakeFilter());
  EXPECT_FALSE(view.Drag({vertex, vertex + kPull}));
  EXPECT_EQ(searches, 0);
  Deactivate();
  EXPECT_EQ(searches, 1);

  const std::vector<Point3D> corrected = PointsOf(*surface);
  Correct(SurfaceOf(Ball(30)));
  Deactivate();
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(PointsOf(*surface), corrected);

  Correct(surface).SetUpdateAfterEachCorrection(true);
  tool.SetSegmentationFilter(nullptr);
  EXPECT_FALSE(view.Click(corrected[kPicked]));
}

TEST_F(CorrectionTool, ASearchThatCannotRunLeavesTheDragAsItIs)
{
  const auto withoutScan = ShapeModelSegmentationFilterWrapper::New();
  withoutScan->SetInput(MakeFilter()->GetShapeModelData(), 0);
  const struct
  {
    ShapeModelSegmentationFilterWrapper::Pointer filter;
    TriangleMesh mesh;
    const char* report;
  } cases[] = {
    {ShapeModelSegmentationFilterWrapper::New(), ball, "search is skipped"},
    {MakeFilter(), GeodesicSphere(17), "search is skipped"},
    {withoutScan, ball, "failed"},
  };
  for (const auto& [filter, mesh, report] : cases)
  {
    const LogCapture reports;
    const auto liver = SurfaceOf(mesh);
    SegmentationCorrectionTool& tool = Correct(liver);
    tool.SetSegmentationFilter(filter);
    tool.SetUpdateAfterEachCorrection(true);
    view.Drag({mesh.points.back(), mesh.points.back() + kPull});
    Deactivate();

    EXPECT_THAT(reports.Messages(), ElementsAre(HasSubstr(report)));
    EXPECT_LT(PointsOf(*liver).back().EuclideanDistanceTo(mesh.points.back() + kPull), 1e-9);
  }
  EXPECT_EQ(searches, 0);
}

TEST_F(CorrectionTool, ASubclassCanGoOnWithNewPolygons)
{
  struct Remeshing : SegmentationCorrectionTool
  {
    using SegmentationCorrectionTool::CreateInteractiveMesh;
  };
  const auto tool = Adopt(new Remeshing);
  manager->SetWorkingData({maskNode, NodeOf(surface)});
  manager->ActivateTool(manager->AddTool(tool));
  view.Press(vertex);

  surface->SetVtkPolyData(nullptr);
  tool->CreateInteractiveMesh();
  surface->SetVtkPolyData(MeshUtil::MeshToPolyData(GeodesicSphere(1)));
  tool->CreateInteractiveMesh();
  EXPECT_THAT(log.Messages(), ElementsAre("There is no PolyData at time to create a mesh from.", HasSubstr("a point")));

  surface->SetVtkPolyData(MeshUtil::MeshToPolyData(Ball(40)));
  tool->CreateInteractiveMesh();
  view.Move(vertex + kPull);
  EXPECT_LT(PointsOf(*surface)[kPicked].EuclideanDistanceTo(Ball(40).points[kPicked] + kPull), 1e-9);
}

TEST_F(CorrectionTool, TheVolumeOutputFillsTheFirstTimeStepOfAnObliqueMirroredScan)
{
  const auto scan = Image::New();
  scan->Initialize(PixelType::Of<short>(), {70, 64, 30, 2});
  const auto grid = scan->GetGeometry()->Clone();
  grid->SetSpacing(MakeVector(0.8, 0.8, 2));
  grid->SetOrigin(MakePoint(-100, 40, 7));
  Matrix3D mirror = Matrix3D::GetIdentity();
  mirror(2, 2) = -1;
  grid->Compose(AffineTransform3D::About(kOrigin, mirror));
  grid->Compose(AffineTransform3D::Rotation(kOrigin, MakeVector(1, 2, 3), 0.7));
  scan->SetGeometry(grid);
  manager->SetReferenceData(NodeOf(scan));

  const Point3D centreIndex = MakePoint(36.3, 30.6, 14.2);
  const auto liver = SurfaceOf(Ball(20, grid->IndexToWorld(centreIndex)));
  Correct(liver).CreateVolumeOutput();
  const Image::Pointer mask = maskNode->GetDataAs<Image>();
  ASSERT_NE(mask, nullptr);
  ASSERT_EQ(mask->GetDimensions(), scan->GetDimensions());
  EXPECT_EQ(mask->GetGeometry()->GetIndexToWorldTransform(), grid->GetIndexToWorldTransform());
  EXPECT_EQ(mask->ComputeScalarRange(0), std::pair(0.0, 1.0));
  EXPECT_EQ(mask->ComputeScalarRange(1), std::pair(0.0, 0.0));

  double count = 0;
  Vector3D sum(0.0);
  for (int i = 0; const unsigned char value : mask->GetVoxels<unsigned char>())
  {
    count += value;
    sum += MakeVector(i % 70, i / 70 % 64, i / (70 * 64)) * value;
    ++i;
  }
  vtkNew<vtkMassProperties> truth;
  truth->SetInputData(liver->GetVtkPolyData());
  EXPECT_NEAR(count * 0.8 * 0.8 * 2 / truth->GetVolume(), 1, 0.005);
  EXPECT_LT(centreIndex.EuclideanDistanceTo(kOrigin + sum / count), 0.05);
  EXPECT_THAT(log.Messages(), IsEmpty());

  Correct(SurfaceOf(Ball(20, MakePoint(900, 0, 0)))).CreateVolumeOutput();
  EXPECT_EQ(maskNode->GetDataAs<Image>()->ComputeScalarRange(), std::pair(0.0, 0.0));

  liver->GetGeometry()->Translate(kPull);
  Correct(liver).CreateVolumeOutput();
  EXPECT_THAT(log.Messages(LogLevel::Warning), Contains(HasSubstr("ignores the surface's geometry")));

  TriangleMesh open = Ball(20);
  open.triangles.pop_back();
  Correct(SurfaceOf(open)).CreateVolumeOutput();
  EXPECT_THAT(log.Messages(LogLevel::Warning), Contains(HasSubstr("not closed")).Times(1));
}

TEST_F(CorrectionTool, TheVolumeOutputSaysWhatItLacks)
{
  Activate<SegmentationCorrectionTool>().CreateVolumeOutput();
  Correct(surface).CreateVolumeOutput();
  EXPECT_THAT(log.Messages(LogLevel::Info),
              ElementsAre("No mesh was set in working data", "No image was set in reference data"));
  EXPECT_EQ(maskNode->GetData(), nullptr);
}

} // namespace
} // namespace vesk::test
