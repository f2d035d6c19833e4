#include "phantoms/VesselPhantom.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/support/Capture.h"
#include "tests/vessels/Trees.h"
#include "vessels/filters/PruneVesselTreeFilter.h"
#include "vessels/filters/SkeletonizationBasedImageToVesselTreeFilter.h"

#include <random>

namespace vesk::test
{
namespace
{

using Extractor = SkeletonizationBasedImageToVesselTreeFilter;
using phantoms::Capsule;
using testing::HasSubstr;
using testing::Not;

const Vector3D kUnitSpacing = MakeVector(1, 1, 1);
const Capsule kStraight{MakePoint(10, 21, 21), MakePoint(50, 21, 21), 4};

/// Covers 80 mm along each axis.
Image::Pointer MaskOf(const std::vector<Capsule>& vessels, const Vector3D& spacing = kUnitSpacing)
{
  phantoms::Grid grid{{}, spacing};
  for (unsigned axis = 0; axis < 3; ++axis)
    grid.size[axis] = static_cast<itk::SizeValueType>(80 / spacing[axis]);
  return ITKImageImport(phantoms::VesselMask(grid, vessels));
}

Extractor::Pointer ExtractorFor(const Image* mask, const Point3D& start)
{
  const Index3D voxel = mask->GetGeometry()->WorldToVoxel(start);
  const auto extractor = Extractor::New();
  extractor->SetInput(mask);
  extractor->SetSpacing(mask->GetGeometry()->GetSpacing());
  extractor->SetStartIndex({static_cast<int>(voxel[0]), static_cast<int>(voxel[1]), static_cast<int>(voxel[2])});
  return extractor;
}

ArVesselTree Extract(const Extractor::Pointer& extractor)
{
  const StreamCapture quiet(std::cout);
  extractor->Update();
  return extractor->GetOutput()->GetTree();
}

Point3D PositionOf(const VesselPoint& point)
{
  return MakePoint(point.x, point.y, point.z);
}

float MiddleDiameter(const Vessel& vessel)
{
  return vessel.GetPoint(vessel.GetNumberOfPoints() / 2).diameter;
}

double DistanceTo(const ArVesselTree& tree, const Point3D& target)
{
  double nearest = INFINITY;
  for (const Vessel* vessel : VesselTreeTools::Vessels(tree))
    for (const VesselPoint& point : *vessel)
      nearest = std::min(nearest, target.EuclideanDistanceTo(PositionOf(point)));
  return nearest;
}

TEST(Extraction, FindsTheAxisOfAStraightVessel)
{
  const Image::Pointer mask = MaskOf({kStraight});
  const Image::Pointer before = mask->Clone();
  const ArVesselTree tree = Extract(ExtractorFor(mask, MakePoint(6, 21, 21)));

  ASSERT_EQ(ShapeOf(tree), "1");
  const std::vector<VesselPoint> points = PointsOf(tree, 1);
  ASSERT_EQ(points.size(), 41u);
  for (int i = 0; const VesselPoint& point : points)
    EXPECT_EQ(PositionOf(point), MakePoint(10 + i++, 21, 21));
  EXPECT_NEAR(points[20].diameter, 2 * std::sqrt(17) - 1, 1e-5);
  EXPECT_TRUE(std::ranges::equal(mask->GetVoxels<unsigned char>(), before->GetVoxels<unsigned char>()));
}

TEST(Extraction, PlacesTheTreeInTheWorldOfAThickSlicedImage)
{
  AffineTransform3D oblique = AffineTransform3D::Rotation(MakePoint(5, 6, 7), MakeVector(1, 2, 3), 0.7);
  oblique.offset += MakeVector(-100, 40, 250);
  const AffineTransform3D mirror{MatrixFromColumns(MakeVector(0, 1, 0), MakeVector(1, 0, 0), MakeVector(0, 0, 1)),
                                 MakeVector(0, 0, 0)};
  for (const AffineTransform3D& motion : {AffineTransform3D(), oblique, oblique * mirror})
    for (const bool toldTheSpacing : {true, false})
    {
      const Image::Pointer mask = MaskOf({kStraight}, MakeVector(1, 1, 3));
      mask->GetGeometry()->Compose(motion);
      const auto extractor = ExtractorFor(mask, motion.TransformPoint(MakePoint(6, 21, 21)));
      if (!toldTheSpacing)
        extractor->SetSpacing(kUnitSpacing);
      const StreamCapture warnings(std::cerr);
      const ArVesselTree tree = Extract(extractor);
      EXPECT_EQ(warnings.Text().find("diameters are not in millimetres") == std::string::npos, toldTheSpacing);

      for (const double x : {15, 30, 45})
        EXPECT_LT(DistanceTo(tree, motion.TransformPoint(MakePoint(x, 21, 21))), toldTheSpacing ? 1e-3 : 2);
      if (toldTheSpacing)
      {
        ASSERT_EQ(ShapeOf(tree), "1");
        EXPECT_NEAR(MiddleDiameter(VesselOf(tree, 1)), 7.5, 1);
      }
    }
}

TEST(Extraction, MeasuresAVesselThatRunsAcrossTheGrid)
{
  const Capsule slanted{MakePoint(15, 20.3, 18), MakePoint(62, 55, 60.6), 5};
  for (const Vector3D& spacing : {kUnitSpacing, MakeVector(0.7, 0.7, 2.5), MakeVector(3, 0.8, 1)})
  {
    SCOPED_TRACE(spacing);
    const double voxelSize = std::max({spacing[0], spacing[1], spacing[2]});
    const ArVesselTree tree = Extract(ExtractorFor(MaskOf({slanted}, spacing), slanted.from));

    double sum = 0;
    int count = 0;
    for (const Vessel* vessel : VesselTreeTools::Vessels(tree))
      for (const VesselPoint& point : *vessel)
        if (point.x > 25 && point.x < 52)
        {
          EXPECT_LT(slanted.DistanceTo(PositionOf(point)), 1.5 * voxelSize);
          sum += point.diameter;
          ++count;
        }
    EXPECT_NEAR(sum / count, 2 * slanted.radius, 1.5 * voxelSize);
  }
}

TEST(Extraction, FindsTheThreeVesselsOfAFork)
{
  const Point3D junction = MakePoint(30, 30, 40);
  const std::vector<Capsule> fork{
    {MakePoint(30, 30, 10), junction, 4}, {junction, MakePoint(15, 30, 65), 3}, {junction, MakePoint(45, 30, 65), 3}};
  for (const Vector3D& spacing : {kUnitSpacing, MakeVector(0.7, 0.7, 2.5)})
  {
    SCOPED_TRACE(spacing);
    const ArVesselTree tree = Extract(ExtractorFor(MaskOf(fork, spacing), MakePoint(30, 30, 5)));
    ASSERT_EQ(ShapeOf(tree), "1(2 3)");

    const Vessel& trunk = VesselOf(tree, 1);
    EXPECT_LT(PositionOf(trunk.GetPoint(0)).EuclideanDistanceTo(fork[0].from), 3);
    EXPECT_LT(PositionOf(trunk.GetLastPoint()).EuclideanDistanceTo(junction), 4);
    EXPECT_NEAR(MiddleDiameter(trunk), 8, 1.5);
    for (const int id : {2, 3})
    {
      const Vessel& arm = VesselOf(tree, id);
      EXPECT_EQ(arm.GetPoint(0), trunk.GetLastPoint());
      EXPECT_LT(PositionOf(arm.GetLastPoint()).EuclideanDistanceTo(fork[id - 1].to), 3);
      EXPECT_NEAR(MiddleDiameter(arm), 6, 1.5);
    }
  }
}

TEST(Extraction, PutsEveryPointOnAnObjectVoxelOfATiltedBranchingTree)
{
  // A trunk that forks three times, into 15 vessels.
  const std::vector<Capsule> vessels = phantoms::BranchingVessels({MakePoint(40, 40, 5), MakePoint(40, 40, 35), 4}, 4);
  AffineTransform3D tilt = AffineTransform3D::Rotation(MakePoint(5, 6, 7), MakeVector(1, 2, 3), 0.7);
  tilt.offset += MakeVector(-100, 40, 250);
  for (const Vector3D& spacing : {kUnitSpacing, MakeVector(0.7, 0.7, 2.5), MakeVector(0.6, 1.3, 0.9)})
  {
    SCOPED_TRACE(spacing);
    const Image::Pointer mask = MaskOf(vessels, spacing);
    mask->GetGeometry()->Compose(tilt);
    const auto extractor = ExtractorFor(mask, tilt.TransformPoint(MakePoint(40, 40, 3)));
    extractor->SetCleaningIterations(2);
    const ArVesselTree tree = Extract(extractor);
    EXPECT_EQ(tree->size(), 15);

    const Geometry3D& geometry = *mask->GetGeometry();
    const auto voxels = mask->GetVoxels<unsigned char>();
    for (const Vessel* vessel : VesselTreeTools::Vessels(tree))
      for (const VesselPoint& point : *vessel)
      {
        const Point3D index = geometry.WorldToIndex(PositionOf(point));
        const Point3D centre = MakePoint(std::round(index[0]), std::round(index[1]), std::round(index[2]));
        ASSERT_LT(index.EuclideanDistanceTo(centre), 1e-3);
        ASSERT_TRUE(geometry.IsInside(PositionOf(point)));
        const std::size_t offset = centre[0] + mask->GetDimension(0) * (centre[1] + mask->GetDimension(1) * centre[2]);
        ASSERT_NE(voxels[offset], 0) << centre;
      }
  }
}

TEST(Extraction, FindsTheSameTreeOnFinerGrids)
{
  // A trunk that forks four times, into 31 vessels, off the grid's axes.
  const std::vector<Capsule> vessels =
    phantoms::BranchingVessels({MakePoint(40.3, 39.6, 4.2), MakePoint(40.6, 40.1, 30.7), 6}, 5);
  for (const double spacing : {1.0, 0.63, 0.45})
  {
    SCOPED_TRACE(spacing);
    const Image::Pointer mask = MaskOf(vessels, MakeVector(spacing, spacing, spacing));
    const auto extractor = ExtractorFor(mask, MakePoint(40.3, 39.6, 2));
    const StreamCapture console(std::cout);
    extractor->Update();
    EXPECT_THAT(console.Text(), Not(HasSubstr("no neighbours")));

    // The spurs of the voxels' corners change with the grid; the vessels stay.
    const auto pruner = PruneVesselTreeFilter::New();
    pruner->SetRelevanceThreshold(0.5f);
    pruner->SetInput(extractor->GetOutput());
    pruner->Update();
    const ArVesselTree tree = pruner->GetOutput()->GetTree();
    EXPECT_EQ(tree->size(), vessels.size());
    for (const Capsule& vessel : vessels)
      EXPECT_LT(DistanceTo(tree, vessel.from + (vessel.to - vessel.from) / 2), vessel.radius) << vessel.from;
  }
}

TEST(Extraction, CleaningLeavesThinBranchesOnBothSides)
{
  const Point3D left = MakePoint(6, 40, 40);
  const Point3D right = MakePoint(74, 40, 40);
  const auto extractor =
    ExtractorFor(MaskOf({{MakePoint(40, 40, 10), MakePoint(40, 40, 70), 4}, {left, right, 1.5}}), MakePoint(40, 40, 5));
  extractor->SetCleaningIterations(2);
  const ArVesselTree tree = Extract(extractor);
  for (const Point3D& tip : {left, right})
    EXPECT_LT(DistanceTo(tree, tip), 10);
}

TEST(Extraction, SurvivesCavitiesLoopsAndNoise)
{
  std::mt19937 random(1);
  for (const Vector3D& spacing : {kUnitSpacing, MakeVector(0.7, 0.7, 2.5)})
    for (const unsigned cleaningIterations : {0, 2})
    {
      const Image::Pointer mask = MaskOf({kStraight, {MakePoint(50, 21, 21), MakePoint(50, 60, 50), 12}}, spacing);
      // The first third of the straight vessel stays sound: foam alone has no line to start on.
      for (std::size_t offset = 0; unsigned char& voxel : mask->GetVoxels<unsigned char>())
        if (const double x = offset++ % mask->GetDimension(0) * spacing[0]; x > 25)
          voxel = voxel != 0 && random() % 20 != 0 ? 255 : 0;
      const auto extractor = ExtractorFor(mask, MakePoint(6, 21, 21));
      extractor->SetCleaningIterations(cleaningIterations);
      EXPECT_LT(DistanceTo(Extract(extractor), MakePoint(50, 60, 50)), 5);
    }
}

TEST(Extraction, ThrowsWithoutAStartAndKeepsNoEarlierTree)
{
  const auto extractor = ExtractorFor(MaskOf({kStraight}), MakePoint(6, 21, 21));
  Extract(extractor);
  const VesselTreeData::Pointer earlier = extractor->GetOutput();

  extractor->SetStartIndex({65536 + 6, 21, 21});
  EXPECT_THROW(Extract(extractor), std::runtime_error);
  extractor->SetStartIndex({6, 21, 21});
  extractor->SetInput(MaskOf({}));
  EXPECT_THROW(Extract(extractor), std::runtime_error);
  EXPECT_FALSE(extractor->GetOutput()->GetTree());
  EXPECT_EQ(ShapeOf(earlier->GetTree()), "1");
}

TEST(Extraction, GivesATreeForEachInputUpToTheFirstThatIsNoMask)
{
  const auto wrongType = Image::New();
  wrongType->Initialize(PixelType::Of<short>(), {4, 4, 4});
  for (const auto& [last, warning] : {std::pair{wrongType, "Strange: pic file has wrong type..."},
                                      std::pair{Image::Pointer(), "2'th input image is null!"}})
  {
    const auto extractor = ExtractorFor(MaskOf({kStraight}), MakePoint(6, 21, 21));
    extractor->SetInput(1, MaskOf({{kStraight.from, MakePoint(30, 21, 21), 4}}));
    extractor->SetInput(2, last);
    const StreamCapture warnings(std::cerr);
    extractor->Update();

    EXPECT_EQ(PointsOf(extractor->GetOutput(0)->GetTree(), 1).size(), 41u);
    EXPECT_EQ(PointsOf(extractor->GetOutput(1)->GetTree(), 1).size(), 21u);
    EXPECT_FALSE(extractor->GetOutput(2)->GetTree());
    EXPECT_THAT(warnings.Text(), HasSubstr(warning));
  }
}

TEST(Extraction, RunsOnceInAPipeline)
{
  for (const bool updatedFirst : {true, false})
  {
    const auto extractor = ExtractorFor(MaskOf({kStraight}), MakePoint(6, 21, 21));
    int runs = 0;
    extractor->AddObserver(itk::StartEvent(), [&](const itk::EventObject&) { ++runs; });
    if (updatedFirst)
      extractor->Update();
    const auto pruner = PruneVesselTreeFilter::New();
    pruner->SetInput(extractor->GetOutput());
    pruner->Update();
    pruner->Update();
    EXPECT_EQ(ShapeOf(pruner->GetOutput()->GetTree()), "1");
    EXPECT_EQ(runs, 1);
  }
}

} // namespace
} // namespace vesk::test
