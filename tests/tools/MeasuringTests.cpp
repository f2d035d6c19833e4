#include "mesh/GeodesicSphere.h"
#include "mesh/MeshUtil.h"
#include "platform/data/PointSet.h"
#include "shapemodel/InteractiveSurface.h"
#include "shapemodel/LymphNodeShapeModelAlgorithm.h"
#include "tests/images/ObliqueImage.h"
#include "tests/tools/ToolBench.h"
#include "tools/InteractiveSurfaceTool.h"
#include "tools/LymphNode.h"
#include "tools/ShowSegmentationDiameter.h"

#include <vtkPolyData.h>

#include <random>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

const AffineTransform3D kShearedAndMirrored{
  .matrix = MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0.3, 1, 0), MakeVector(0, 0.4, 1))};

Image::Pointer RandomMask(unsigned seed, double share)
{
  const Image::Pointer mask = ObliqueImage({14, 11, 4});
  std::mt19937 random(seed);
  std::ranges::generate(mask->GetVoxels<short>(), [&] { return std::bernoulli_distribution(share)(random); });
  return mask;
}

class Diameter : public testing::Test, public ToolBench
{
protected:
  Diameter()
  {
    sink->SetDataStorage(storage);
    sink->SetPointerParameter("Group node", group);
  }

  bool Measure(Image* mask)
  {
    sink->SetPointerParameter("Input", mask);
    return sink->StartBlockingAlgorithm();
  }

  DataNode* Line() const { return storage->GetNamedDerivedNode("segmentation diameter", group); }
  std::vector<Point3D> Ends() const { return Line()->GetDataAs<PointSet>()->GetWorldPoints(); }

  DataNode* group = Add(nullptr);
  ShowSegmentationDiameter::Pointer sink = ShowSegmentationDiameter::New();
};

TEST_F(Diameter, IsTheLongAxisInTheLowestOfEqualSlices)
{
  group->SetVisibility(true);
  ASSERT_TRUE(Measure(Sample(*GridAround(kCenter, 64, kUnitSpacing), [](const Point3D& point) {
    const Vector3D d = point - kCenter;
    return std::pow(d[0] / 20, 2) + std::pow(d[1] / 15, 2) <= 1 && std::abs(d[2]) <= 30;
  })));

  EXPECT_EQ(group->GetFloatProperty("diameter"), 40.0f);
  EXPECT_THAT(Ends(), ElementsAre(At(-20, 0, -30), At(20, 0, -30)));
  EXPECT_EQ(group->GetPointerProperty<DataNode>("diameter node"), Line());
  group->SetVisibility(false);
  EXPECT_FALSE(Line()->IsVisible());
}

TEST_F(Diameter, EqualsBruteForceInAnObliqueImageOnEveryRun)
{
  for (unsigned seed = 0; seed < 30; ++seed)
  {
    SCOPED_TRACE(seed);
    const Image::Pointer mask = RandomMask(seed, 0.02 + 0.01 * seed);
    if (seed % 2)
      mask->GetGeometry()->Compose(kShearedAndMirrored);
    const auto sliceOf = [&](const Point3D& point) { return mask->GetGeometry()->WorldToVoxel(point)[2]; };
    const std::vector<Point3D> voxels = VoxelsOf(*mask);
    double longest = 0;
    std::array ends{kCenter, kCenter};
    for (const Point3D& from : voxels)
      for (const Point3D& to : voxels)
        if (sliceOf(from) == sliceOf(to) && from.EuclideanDistanceTo(to) > longest + 1e-9)
        {
          longest = from.EuclideanDistanceTo(to);
          ends = {from, to};
        }

    ASSERT_TRUE(Measure(mask));
    EXPECT_NEAR(*group->GetFloatProperty("diameter"), longest, 1e-4);
    EXPECT_THAT(Ends(), ElementsAre(IsNear(ends[0], 1e-3), IsNear(ends[1], 1e-3)));
  }
  EXPECT_EQ(storage->GetDerivations(group).size(), 1u);
}

TEST_F(Diameter, NeverPassesOffAnEarlierResultAsNew)
{
  ASSERT_TRUE(Measure(RandomMask(1, 0.5)));

  const StreamCapture warnings(std::cerr);
  const auto unsupported = Image::New();
  unsupported->Initialize(PixelType::Of<long>(), {4, 4, 4});
  EXPECT_FALSE(Measure(unsupported));

  const auto needle = [](const Point3D& point) { return point[0] == kCenter[0] && point[1] == kCenter[1]; };
  ASSERT_TRUE(Measure(Sample(*GridAround(kCenter, 8, kUnitSpacing), needle)));
  EXPECT_EQ(group->GetFloatProperty("diameter"), 0.0f);
  EXPECT_THAT(Ends(), IsEmpty());
}

TEST_F(Diameter, IsTakenFromTheFirstTimeStepOfASeries)
{
  // Voxels 0.7 x 1.3 x 2.5 mm, turned and mirrored. Step 0: five voxels along the first axis, 4 x 0.7 mm from centre
  // to centre. Step 1: a longer line of eleven along the second axis, 10 x 1.3 mm, that must not count.
  const Image::Pointer series = ObliqueImage({14, 11, 4, 2});
  for (unsigned step = 0; step < 2; ++step)
    std::ranges::fill(series->GetVoxels<short>(step), 0);
  for (unsigned x = 2; x <= 6; ++x)
    series->GetVoxels<short>(0)[series->ComputeOffset({{x, 3, 1}})] = 1;
  for (unsigned y = 0; y <= 10; ++y)
    series->GetVoxels<short>(1)[series->ComputeOffset({{0, y, 2}})] = 1;

  ASSERT_TRUE(Measure(series));
  EXPECT_NEAR(*group->GetFloatProperty("diameter"), 2.8, 1e-5);
  const Geometry3D& grid = *series->GetGeometry();
  EXPECT_THAT(Ends(),
              ElementsAre(IsNear(grid.VoxelToWorld({{2, 3, 1}}), 1e-4), IsNear(grid.VoxelToWorld({{6, 3, 1}}), 1e-4)));
}

TEST_F(Diameter, KeepsItsOwnVisibilityWhenNotInSync)
{
  group->SetVisibility(true);
  sink->SetParameter("Sync visibility", false);
  sink->SetParameter("Show result", false);
  sink = dynamic_cast<ShowSegmentationDiameter*>(sink->CreateAnother().GetPointer());

  ASSERT_TRUE(Measure(RandomMask(1, 0.5)));
  EXPECT_FALSE(Line()->IsVisible());
  EXPECT_TRUE(group->IsVisible());
}

/// A ball of radius 10 mm, prepared as a lymph node, and the tool active.
class LymphNode : public testing::Test, public ToolBench
{
protected:
  LymphNode()
  {
    AddReference(node->GetDataAs<Image>());
    lymphnode::Prepare(*node, *storage);
  }

  DataNode& SurfaceNode() const { return *node->GetPointerProperty<DataNode>("Surface node"); }
  InteractiveSurface& Skin() const { return *SurfaceNode().GetDataAs<InteractiveSurface>(); }
  std::vector<Point3D> Vertices() const { return MeshUtil::TrianglesFromPolyData(Skin().GetWorldPolyData()).points; }
  float Volume() const { return *node->GetFloatProperty("volume"); }
  bool MaskHolds(const Point3D& point) const
  {
    const Image& mask = *node->GetDataAs<Image>();
    return mask.GetPixelValue(mask.GetGeometry()->WorldToVoxel(point)) == 1;
  }

  DataNode* node = AddWorking(Sample(*GridAround(kCenter, 40, MakeVector(0.7, 0.7, 1)), Ball(kCenter, 10)));
  InteractiveSurfaceTool* tool = Activate<InteractiveSurfaceTool>();
};

TEST_F(LymphNode, IsMeasuredWhenPreparedAndKeepsItsVoxelsUnderAClick)
{
  EXPECT_NEAR(Volume(), 4.19, 0.05 * 4.19);
  EXPECT_NEAR(*node->GetFloatProperty("diameter"), 20, 0.35);
  const std::vector<Point3D> before = VoxelsOf(*node->GetDataAs<Image>());

  EXPECT_TRUE(View(kCenter).Click(At(11, 0)));
  EXPECT_EQ(VoxelsOf(*node->GetDataAs<Image>()), before);
}

TEST(LymphNodeOfAnyScan, MeasuresTheBallAndKeepsItsVoxels)
{
  // Off the ball's centre, about which the ball and the grid would look the same either way.
  const auto mirrored = [](const Vector3D& signs) {
    return AffineTransform3D::About(
      At(2.3, -1.7, 3.1),
      MatrixFromColumns(MakeVector(signs[0], 0, 0), MakeVector(0, signs[1], 0), MakeVector(0, 0, signs[2])));
  };
  for (const auto& [spacing, turn] :
       {std::pair{MakeVector(0.7, 0.7, 1), mirrored(MakeVector(-1, 1, 1))},
        std::pair{MakeVector(0.6, 0.9, 3),
                  AffineTransform3D::Rotation(kCenter, MakeVector(1, 2, 0.5), 0.4) * mirrored(MakeVector(1, 1, -1))}})
  {
    SCOPED_TRACE(spacing);
    const auto grid = GridAround(kCenter, 40, spacing);
    grid->Compose(turn);
    ToolBench bench;
    DataNode* node = bench.AddWorking(Sample(*grid, Ball(kCenter, 10)));
    bench.AddReference(node->GetDataAs<Image>());
    lymphnode::Prepare(*node, *bench.storage);
    const std::vector<Point3D> before = VoxelsOf(*node->GetDataAs<Image>());

    bench.Activate<InteractiveSurfaceTool>();
    EXPECT_TRUE(bench.View(kCenter).Click(At(10.5, 0)));

    EXPECT_NEAR(*node->GetFloatProperty("volume"), 4.19, 0.05 * 4.19);
    EXPECT_NEAR(*node->GetFloatProperty("diameter"), 20, 0.5 * std::hypot(spacing[0], spacing[1]));
    EXPECT_EQ(VoxelsOf(*node->GetDataAs<Image>()), before);
  }
}

TEST(LymphNodeOfAnyScan, ReadsItsTrueDiameterWithinHalfAVoxelOnSlicesOf1To5mm)
{
  const AffineTransform3D turned = AffineTransform3D::Rotation(kCenter, MakeVector(2, -1, 0.5), 0.35);
  const struct
  {
    double radius;
    Vector3D spacing;
    AffineTransform3D motion;
  } cases[] = {
    {5, MakeVector(0.7, 0.7, 5), {}},       {10, MakeVector(0.7, 0.7, 3), {}},  {10, MakeVector(0.8, 0.8, 1), turned},
    {5, MakeVector(0.6, 0.9, 2.5), turned}, {7.5, MakeVector(1.5, 1.5, 3), {}}, {4, MakeVector(0.7, 0.7, 5), turned},
  };
  for (const auto& c : cases)
  {
    const auto grid = GridAround(kCenter, 4 * c.radius + 10, c.spacing);
    grid->Compose(c.motion);
    // Half the diagonal of a voxel in its slice.
    const double tolerance = 0.5 * std::hypot(c.spacing[0], c.spacing[1]);
    for (const Point3D& centre : {At(0.31, -0.17, 1.23), At(-0.05, 0.22, -0.4), At(0.5, 0.5, 2.6)})
    {
      SCOPED_TRACE(testing::Message() << "radius " << c.radius << " on " << c.spacing << " at " << centre);
      ToolBench bench;
      DataNode* node = bench.AddWorking(Sample(*grid, Ball(centre, c.radius)));
      lymphnode::Prepare(*node, *bench.storage);
      EXPECT_NEAR(*node->GetFloatProperty("diameter"), 2 * c.radius, tolerance);
    }
  }
}

TEST_F(LymphNode, FollowsADragWithAGaussianFalloffFromTheSnappedVertex)
{
  // In index units of half a millimetre.
  TriangleMesh sphere = GeodesicSphere(12);
  for (Point3D& point : sphere.points)
    point = MakePoint(0, 0, 0) + point.GetVectorFromOrigin() * 20.0;
  Skin().SetVtkPolyData(MeshUtil::MeshToPolyData(sphere));
  Skin().GetGeometry()->SetOrigin(kCenter);
  Skin().GetGeometry()->SetSpacing(MakeVector(0.5, 0.5, 0.5));
  const std::vector<Point3D> before = Vertices();
  const Vector3D outward = (before[0] - kCenter) / 10.0;

  std::vector<int> rings(before.size(), 1000);
  rings[0] = 0;
  for (int pass = 0; pass <= 10; ++pass)
    for (const auto& [a, b, c] : sphere.triangles)
      for (const unsigned corner : {a, b, c})
        rings[corner] = std::min(rings[corner], 1 + std::min({rings[a], rings[b], rings[c]}));

  ViewDriver view = View(kCenter);
  ASSERT_TRUE(view.Click(before[0]));
  EXPECT_NEAR(Volume(), 4.18, 0.025);

  ASSERT_TRUE(view.Press(before[0] + outward));
  EXPECT_TRUE(SurfaceNode().IsVisible() && !node->IsVisible());
  view.Move(before[0] + outward * 2.0);
  view.Move(before[0] + outward * 3.0);
  ASSERT_TRUE(view.Release(before[0] + outward * 3.0));
  EXPECT_TRUE(!SurfaceNode().IsVisible() && node->IsVisible());

  const std::vector<Point3D> after = Vertices();
  const double sigma = 0.5 * std::pow(1.25, 10);
  for (std::size_t i = 0; i < before.size(); ++i)
  {
    const double moved = rings[i] <= 10 ? 3 * std::exp(-0.5 * std::pow(rings[i] / sigma, 2)) : 0;
    ASSERT_THAT(after[i], IsNear(before[i] + outward * moved, 1e-4)) << "ring " << rings[i];
  }

  const auto& algorithm =
    *node->GetPointerProperty<LymphNodeShapeModelAlgorithm>("LymphNodeShapeModelAlgorithm object");
  EXPECT_GT(Volume(), 4.3);
  EXPECT_THAT(algorithm.GetVolumeML() - Volume(), testing::AllOf(testing::Ge(0), testing::Lt(0.01)));
  // Read from the centres of the voxels that the dragged surface holds.
  const double voxelDiagonal = MakeVector(0.7, 0.7, 1).GetNorm();
  EXPECT_NEAR(*node->GetFloatProperty("diameter"), 23, 0.5 * voxelDiagonal);
  EXPECT_TRUE(MaskHolds(before[0] + outward * 2.0));
  EXPECT_THAT(node->GetPointerProperty<DataNode>("Diameter node")->GetDataAs<PointSet>()->GetWorldPoints(),
              UnorderedElementsAre(IsNear(after[0], voxelDiagonal), IsNear(kCenter - outward * 10.0, voxelDiagonal)));
}

TEST_F(LymphNode, RefusedPressesLoseNoCorrectionThatWaitsForTheDeactivation)
{
  tool->SetUpdateAfterEachCorrection(false);
  const float before = Volume();
  ViewDriver view = View(kCenter);
  EXPECT_FALSE(view.Drag({At(10, 0), At(14, 0)}));
  EXPECT_EQ(Volume(), before);
  const std::vector<Point3D> corrected = Vertices();

  const auto expectRefusal = [&](const Point3D& press) {
    EXPECT_FALSE(view.Press(press));
    EXPECT_FALSE(view.Move(At(0, 30)));
    EXPECT_FALSE(view.Release(At(0, 30)));
  };
  expectRefusal(At(0, 21));
  DataNode* foreign = AddWorking(node->GetDataAs<Image>());
  expectRefusal(At(10, 0));
  foreign->SetProperty("Surface node", SmartPointerProperty::New(Add(Surface::New())));
  expectRefusal(At(10, 0));
  foreign->SetProperty("Surface node", SmartPointerProperty::New(Add(InteractiveSurface::New())));
  expectRefusal(At(10, 0));
  EXPECT_THAT(log.Messages(),
              ElementsAre("Too far away from mesh, ignoring click.", "Cannot get pointer to surface object",
                          "Cannot get good pointer to surface object",
                          "Stupid mesh without points! Won't work with it..."));

  tool->SetInteractionRadius(15);
  tools->ActivateTool(ToolManager::kNoTool);
  EXPECT_EQ(Vertices(), corrected);
  EXPECT_GT(Volume(), before);
  EXPECT_TRUE(MaskHolds(At(12, 0)));
}

TEST_F(LymphNode, TurningToAnotherNodeLosesNoWaitingCorrection)
{
  tool->SetUpdateAfterEachCorrection(false);
  View(kCenter).Drag({At(10, 0), At(14, 0)});

  lymphnode::Prepare(*AddWorking(node->GetDataAs<Image>()->Clone()), *storage);
  EXPECT_TRUE(View(kCenter).Press(At(10, 0)));
  EXPECT_TRUE(MaskHolds(At(12, 0)));
}

TEST_F(LymphNode, ALaterDeactivationLeavesTheWorkOfOtherToolsAlone)
{
  const Image::Pointer uncorrected = node->GetDataAs<Image>();
  View(kCenter).Drag({At(10, 0), At(14, 0)});
  tools->ActivateTool(ToolManager::kNoTool);

  node->SetData(uncorrected);
  Activate<InteractiveSurfaceTool>();
  tools->ActivateTool(ToolManager::kNoTool);
  EXPECT_EQ(node->GetData(), uncorrected);

  lymphnode::Prepare(*node, *storage);
  EXPECT_NEAR(*node->GetFloatProperty("diameter"), 20, 0.35);
}

TEST_F(LymphNode, PreparingAgainKeepsCorrectionsButFollowsAnEditedMask)
{
  View(kCenter).Drag({At(10, 0), At(14, 0)});
  const std::vector<Point3D> corrected = Vertices();
  const std::size_t nodes = storage->GetAll().size();
  lymphnode::Prepare(*node, *storage);
  EXPECT_EQ(Vertices(), corrected);

  Image& mask = *node->GetDataAs<Image>();
  mask.GetVoxels<unsigned char>()[mask.ComputeOffset(mask.GetGeometry()->WorldToVoxel(At(-15, 0)))] = 1;
  mask.Modified();
  lymphnode::Prepare(*node, *storage);
  tools->ActivateTool(ToolManager::kNoTool);
  EXPECT_TRUE(MaskHolds(At(-15, 0)));
  EXPECT_EQ(storage->GetAll().size(), nodes);

  EXPECT_THAT([&] { lymphnode::Prepare(*Add(RandomMask(1, 0)), *storage); }, ThrowsError("empty"));
}

TEST_F(LymphNode, AnyRaggedMaskGivesASurfaceThatCanBeDraggedAndGivesItBack)
{
  for (unsigned seed = 0; seed < 10; ++seed)
  {
    SCOPED_TRACE(seed);
    node = AddWorking(RandomMask(seed, 0.2 + 0.06 * seed));
    const std::vector<Point3D> before = VoxelsOf(*node->GetDataAs<Image>());
    lymphnode::Prepare(*node, *storage);

    EXPECT_TRUE(View(kCenter).Click(before.front()));
    EXPECT_TRUE(VoxelsOf(*node->GetDataAs<Image>()) == before);
  }
  EXPECT_THAT(log.Messages(), IsEmpty());
}

} // namespace
} // namespace vesk::test
