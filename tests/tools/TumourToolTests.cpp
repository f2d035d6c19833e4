#include "platform/pipeline/CorrectorAlgorithm.h"
#include "tests/tools/ToolBench.h"
#include "tools/HomogeneousTumorSegmentationContourTool.h"
#include "tools/SeedCorrection.h"
#include "tools/SeedPointCorrectionTool.h"
#include "tools/SliceDiameter.h"
#include "tools/TumorSegmentationBoundingBoxCalculator.h"

#include <numbers>
#include <random>

namespace vesk::test
{
namespace
{

using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

const Vector3D kFineSpacing = MakeVector(0.7, 0.7, 1);
constexpr double kRadius = 10;

// Off the ball's centre, about which the ball and the grid would look the same either way.
const AffineTransform3D kNoTurn;
const AffineTransform3D kMirroredX = AffineTransform3D::About(
  At(2.3, 0, 0), MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1)));
const AffineTransform3D kMirroredZ = AffineTransform3D::About(
  At(0, 0, 3.1), MatrixFromColumns(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, -1)));

Image::Pointer NoisyScan(const Geometry3D& grid, const std::function<double(const Point3D&)>& valueAt,
                         PixelType type = PixelType::Of<short>())
{
  std::mt19937 random(1);
  std::normal_distribution noise(0.0, 5.0);
  return Sample(
    grid, [&](const Point3D& point) { return valueAt(point) + noise(random); }, type);
}

Image::Pointer BallScan(const Geometry3D& grid, PixelType type = PixelType::Of<short>())
{
  return NoisyScan(
    grid, [ball = Ball(kCenter, kRadius)](const Point3D& point) { return 100 * ball(point); }, type);
}

/// Around the ball's equator, in the plane of the view.
std::vector<Point3D> Outline(const ViewDriver& view, double radius = kRadius)
{
  constexpr int kVertices = 36;
  const Geometry2D& plane = *view.Renderer()->GetCurrentWorldGeometry2D();
  std::vector<Point3D> outline;
  for (int i = 0; i < kVertices; ++i)
  {
    const double angle = 2 * std::numbers::pi * i / kVertices;
    outline.push_back(plane.Map(plane.Map(kCenter) + MakeVector(std::cos(angle), std::sin(angle)) * radius));
  }
  return outline;
}

DataNode* OutlineBall(ToolBench& bench, ViewDirection direction = ViewDirection::Axial)
{
  bench.Activate<HomogeneousTumorSegmentationContourTool>();
  ViewDriver view = bench.View(kCenter, direction);
  return view.Drag(Outline(view)) ? bench.tools->GetWorkingData(0) : nullptr;
}

void ExpectBox(const BoundingObject& box, const Point3D& low, const Point3D& high)
{
  EXPECT_THAT(box.GetGeometry()->GetCornerPoint(0), IsNear(low, 1e-4));
  EXPECT_THAT(box.GetGeometry()->GetCornerPoint(7), IsNear(high, 1e-4));
}

void ExpectOneGrid(const DataNode& lesion)
{
  const Image& mask = *lesion.GetDataAs<Image>();
  for (const char* key : {"CroppedImage Object", "SeedsImage Object"})
  {
    const Image& image = *lesion.GetPointerProperty<Image>(key);
    EXPECT_EQ(image.GetDimensions(), mask.GetDimensions()) << key;
    EXPECT_EQ(image.GetGeometry()->GetIndexToWorldTransform(), mask.GetGeometry()->GetIndexToWorldTransform()) << key;
  }
}

TEST(TumourContourTool, FindsABallFromItsOutlineInAnyViewOfAnyScan)
{
  struct Case
  {
    const char* name;
    ViewDirection direction = ViewDirection::Axial;
    Vector3D spacing = kFineSpacing;
    PixelType type = PixelType::Of<short>();
    double tiltRadians = 0;
    double offCenterMM = 0;
    AffineTransform3D mirror = kNoTurn;
  };
  const Case cases[] = {
    {.name = "axial"},
    {.name = "coronal", .direction = ViewDirection::Coronal},
    {.name = "sagittal", .direction = ViewDirection::Sagittal},
    {.name = "float", .type = PixelType::Of<float>()},
    {.name = "signed bytes", .type = PixelType::Of<char>()},
    {.name = "slightly tilted", .tiltRadians = 0.14},
    {.name = "oblique", .tiltRadians = 0.7},
    {.name = "the box overhangs the scan", .offCenterMM = 11},
    {.name = "coronal, thick slices", .direction = ViewDirection::Coronal, .spacing = MakeVector(0.7, 0.7, 5)},
    {.name = "sagittal, thick slices", .direction = ViewDirection::Sagittal, .spacing = MakeVector(0.7, 0.7, 2.5)},
    {.name = "mirrored across x", .spacing = MakeVector(0.6, 0.9, 1.7), .mirror = kMirroredX},
    {.name = "coronal, mirrored across z", .direction = ViewDirection::Coronal, .mirror = kMirroredZ},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const auto grid = GridAround(At(c.offCenterMM, 0), 48, c.spacing);
    grid->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 2, 0.5), c.tiltRadians) * c.mirror);
    ToolBench bench;
    const DataNode* reference = bench.AddReference(BallScan(*grid, c.type));

    const DataNode* lesion = OutlineBall(bench, c.direction);

    ASSERT_NE(lesion, nullptr);
    EXPECT_EQ(bench.storage->GetNamedDerivedNode("Lesion_1", reference), lesion);
    EXPECT_EQ(bench.storage->GetAll().size(), 2u);
    EXPECT_EQ(bench.tools->GetActiveTool(), nullptr);
    EXPECT_EQ(lesion->GetDataAs<Image>()->GetPixelType(), typeid(unsigned char));
    EXPECT_EQ(lesion->GetPointerProperty<Image>("SeedsImage Object")->GetPixelType(), c.type);
    ExpectBox(*lesion->GetPointerProperty<BoundingObject>("BoundingBox Object"), At(-15, -15, -15), At(15, 15, 15));
    ExpectOneGrid(*lesion);
    EXPECT_GE(Dice(*lesion->GetDataAs<Image>(), Ball(kCenter, kRadius)), 0.95);
  }
}

TEST(TumourContourTool, MeasuresTheLesionAndNotTheOutlineOnSlicesOfAnyThickness)
{
  for (const double thickness : {1.0, 2.5, 5.0})
    for (const double outlineRadius : {kRadius, 1.25 * kRadius})
    {
      SCOPED_TRACE(testing::Message() << thickness << " mm slices, outline of radius " << outlineRadius);
      ToolBench bench;
      bench.AddReference(BallScan(*GridAround(kCenter, 48, MakeVector(0.7, 0.7, thickness))));
      bench.Activate<HomogeneousTumorSegmentationContourTool>();
      ViewDriver view = bench.View(kCenter);

      // The longest chord runs along x, so that it says nothing of the size along y.
      std::vector<Point3D> outline = Outline(view, outlineRadius);
      outline.front() += (outline.front() - kCenter) * 0.02;
      ASSERT_TRUE(view.Drag(outline));

      const Image& mask = *bench.tools->GetWorkingData(0)->GetDataAs<Image>();
      EXPECT_NEAR(LargestSliceDiameter(mask).value().length, 2 * kRadius, 0.7);
      EXPECT_GE(Dice(mask, Ball(kCenter, kRadius)), 0.95);
    }
}

TEST(TumourContourTool, FindsALesionUpToTheLastSliceOfTheScan)
{
  struct Case
  {
    const char* name;
    unsigned axis;
    bool mirrored = false;
    double lesion = 100, surround = 0;
  };
  for (const Case& c : {Case{"the scan ends across x", 0}, Case{"the scan ends across z", 2},
                        Case{"a mirrored scan ends across x", 0, true},
                        Case{"a dark lesion, the scan ends across x", 0, false, 30, 110},
                        Case{"a dark lesion, the scan ends across z", 2, false, 30, 110}})
  {
    SCOPED_TRACE(c.name);
    // The ball's centre lies 4 mm within the scan, the box 11 mm beyond.
    Vector3D shift = MakeVector(0, 0, 0);
    shift[c.axis] = -20;
    const auto grid = GridAround(kCenter + shift, 48, kFineSpacing);
    if (c.mirrored)
      grid->Compose(AffineTransform3D::About(
        grid->GetCenter(), MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1))));
    const Solid ball = Ball(kCenter, kRadius);
    const Image::Pointer scan =
      NoisyScan(*grid, [&](const Point3D& point) { return ball(point) ? c.lesion : c.surround; });
    const Index3D last{{scan->GetDimension(0) - 1, scan->GetDimension(1) - 1, scan->GetDimension(2) - 1}};
    const auto onLastSlice = [&](const Point3D& point) {
      const Index3D voxel = grid->WorldToVoxel(point);
      return voxel[c.axis] == (grid->VoxelToWorld(last)[c.axis] > kCenter[c.axis] ? last[c.axis] : 0);
    };
    const auto lastSliceOf = [&](const Image& mask) { return std::ranges::count_if(VoxelsOf(mask), onLastSlice); };
    ToolBench bench;
    bench.AddReference(scan);
    const DataNode::Pointer lesion = OutlineBall(bench);
    ASSERT_NE(lesion, nullptr);
    const auto truth = lastSliceOf(*Sample(*lesion->GetDataAs<Image>()->GetGeometry(), ball));
    ASSERT_GT(truth, 300);

    EXPECT_GE(lastSliceOf(*lesion->GetDataAs<Image>()), 0.95 * truth);
    EXPECT_GE(Dice(*lesion->GetDataAs<Image>(), ball), 0.97);

    // A box that grows on the far side of the lesion leaves the end of the scan unmarked.
    const unsigned slices = lesion->GetDataAs<Image>()->GetDimension(c.axis);
    ASSERT_NE(bench.Activate<SeedPointCorrectionTool>(), nullptr);
    const Vector3D far = -shift / 20.0 * 15.1;
    ViewDriver view = bench.View(kCenter, c.axis == 2 ? ViewDirection::Coronal : ViewDirection::Axial);
    view.Drag({kCenter - far, kCenter - far * 1.2});
    ASSERT_GT(lesion->GetDataAs<Image>()->GetDimension(c.axis), slices);
    EXPECT_GE(lastSliceOf(*lesion->GetDataAs<Image>()), 0.95 * truth);
    EXPECT_GE(Dice(*lesion->GetDataAs<Image>(), ball), 0.97);
    EXPECT_THAT(bench.log.Messages(), IsEmpty());
  }
}

TEST(TumourContourTool, KeepsTheLesionInItsBoxOnATiltedScan)
{
  // A tube of the lesion's grey runs along x through the lesion and beyond its box.
  const Solid ball = Ball(kCenter, 8);
  const Solid tube = [](const Point3D& point) { return std::hypot(point[1] - kCenter[1], point[2] - kCenter[2]) < 3; };
  for (const double tilt : {0.3, 0.7})
  {
    SCOPED_TRACE(testing::Message() << tilt << " radians");
    const auto grid = GridAround(kCenter, 64, kFineSpacing);
    grid->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 2, 0.5), tilt));
    ToolBench bench;
    bench.AddReference(NoisyScan(*grid, [&](const Point3D& point) { return ball(point) || tube(point) ? 100 : 0; }));
    bench.Activate<HomogeneousTumorSegmentationContourTool>();
    ViewDriver view = bench.View(kCenter);
    ASSERT_TRUE(view.Drag(Outline(view, 8.5)));
    const DataNode::Pointer lesion = bench.tools->GetWorkingData(0);
    const auto outsideTheBox = [&] {
      const BoundingObject& box = *lesion->GetPointerProperty<BoundingObject>("BoundingBox Object");
      return std::ranges::count_if(VoxelsOf(*lesion->GetDataAs<Image>()),
                                   [&](const Point3D& point) { return !box.IsInside(point); });
    };
    EXPECT_EQ(outsideTheBox(), 0);

    ASSERT_NE(bench.Activate<SeedPointCorrectionTool>(), nullptr);
    const Image::Pointer before = lesion->GetDataAs<Image>();
    bench.View(kCenter).Drag({At(12.85, 1), At(10, 1)});
    ASSERT_NE(lesion->GetDataAs<Image>(), before);
    EXPECT_EQ(outsideTheBox(), 0);
  }
}

TEST(TumourContourTool, RefusesABoxTooThinToLearnTheGreyValuesFrom)
{
  ToolBench bench;
  bench.AddReference(NoisyScan(*GridAround(kCenter, 48, MakeVector(0.7, 0.7, 5)),
                               [ball = Ball(kCenter, 5.5)](const Point3D& point) { return 100 * ball(point); }));
  bench.Activate<HomogeneousTumorSegmentationContourTool>();
  ViewDriver view = bench.View(kCenter);

  EXPECT_FALSE(view.Drag(Outline(view, 5.5))) << "three slices";
  EXPECT_THAT(bench.log.Messages(), Contains(HasSubstr("Widen the outline")));
  ASSERT_TRUE(view.Drag(Outline(view, 7))) << "five slices";
  EXPECT_NEAR(LargestSliceDiameter(*bench.tools->GetWorkingData(0)->GetDataAs<Image>()).value().length, 11, 1);
}

TEST(TumourContourTool, BoxesTheMeanOfTheVerticesAndCountsAllChildren)
{
  ToolBench bench;
  DataNode* reference = bench.AddReference(BallScan(*GridAround(kCenter, 48, kFineSpacing)));
  bench.Add(Cuboid::New(), reference);
  bench.Add(Cuboid::New(), reference);
  int announcements = 0;
  bench.tools->NewNodesGenerated.AddListener(&announcements, [&] { ++announcements; });

  bench.Activate<HomogeneousTumorSegmentationContourTool>();
  ASSERT_TRUE(bench.View(kCenter).Drag({At(-10, -5), At(10, -5), At(10, 5), At(0, 5), At(-10, 5)}));

  const DataNode& lesion = *bench.tools->GetWorkingData(0);
  const double half = 1.5 * std::hypot(20, 10) / 2;
  ExpectBox(*lesion.GetPointerProperty<BoundingObject>("BoundingBox Object"), At(-half, 1 - half, -half),
            At(half, 1 + half, half));
  EXPECT_EQ(lesion.GetName(), "Lesion_3");
  EXPECT_EQ(lesion.GetBoolProperty("binary"), true);
  EXPECT_EQ(lesion.GetBoolProperty("segmentation"), true);
  EXPECT_EQ(announcements, 1);
}

// With two lesions of which the first was removed, the number of children would name the next one as the second.
TEST(TumourContourTool, NamesANewLesionAfterNoneOfItsScansOthers)
{
  ToolBench bench;
  DataNode* reference = bench.AddReference(BallScan(*GridAround(kCenter, 48, kFineSpacing)));
  bench.Add(Cuboid::New(), reference)->SetName("Lesion_2");

  bench.Activate<HomogeneousTumorSegmentationContourTool>();
  ASSERT_TRUE(bench.View(kCenter).Drag({At(-10, -5), At(10, -5), At(10, 5), At(-10, 5)}));
  EXPECT_EQ(bench.tools->GetWorkingData(0)->GetName(), "Lesion_3");
}

TEST(TumourContourTool, StoresNothingAndStaysActiveWhenItCannotSegment)
{
  const auto grid = GridAround(kCenter, 48, kFineSpacing);
  ToolBench bench;
  DataNode* reference = bench.AddReference(BallScan(*grid));
  const Tool* tool = bench.Activate<HomogeneousTumorSegmentationContourTool>();
  ViewDriver view = bench.View(kCenter);

  EXPECT_FALSE(view.Click(kCenter));
  EXPECT_FALSE(view.Drag({At(100, 0), At(110, 0), At(105, 8)}));
  EXPECT_THAT(bench.log.Messages(),
              testing::ElementsAre("Creating the seeds image failed.", "Could not crop the image."));

  reference->GetData()->GetGeometry()->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 0, 0), 0.3));
  EXPECT_FALSE(view.Drag(Outline(view)));
  EXPECT_THAT(bench.printed.Text(), HasSubstr("Contour closed now."));

  const StreamCapture warnings(std::cerr);
  reference->GetDataAs<Image>()->Initialize(PixelType::Of<long>(), *grid);
  EXPECT_FALSE(view.Drag(Outline(view)));
  EXPECT_THAT(warnings.Text(), HasSubstr("not supported by AccessByItk"));

  EXPECT_EQ(bench.storage->GetAll().size(), 1u);
  EXPECT_EQ(bench.tools->GetActiveTool(), tool);
}

TEST(TumourContourTool, OffersTheMeanInsideTheOutline)
{
  struct Probe : HomogeneousTumorSegmentationContourTool
  {
    using HomogeneousTumorSegmentationContourTool::CalculateMean;
  };
  ToolBench bench;
  bench.AddReference(
    Sample(*GridAround(kCenter, 40, kUnitSpacing), [](const Point3D& point) { return 100 + point[0] - kCenter[0]; }));
  const auto probe = Adopt(new Probe);
  bench.tools->ActivateTool(bench.tools->AddTool(probe));

  bench.View(kCenter).Drag({At(0.5, -4.5), At(9.5, -4.5), At(9.5, 4.5), At(0.5, 4.5)});
  EXPECT_DOUBLE_EQ(probe->CalculateMean(), 105);
}

TEST(BoundingBoxCalculator, ScalesEachAxisAndTakesAtLeastOneMillimetre)
{
  const auto calculator = TumorSegmentationBoundingBoxCalculator::New();
  ExpectBox(*calculator->CalculateBoundingBox(kCenter, 0.2), At(-0.75, -0.75, -0.75), At(0.75, 0.75, 0.75));
  calculator->SetSizeFactors(1, 2, 3);
  ExpectBox(*calculator->CalculateBoundingBox(kCenter, 10), At(-5, -10, -15), At(5, 10, 15));
}

TEST(BoundingBoxCalculator, KeepsItsResultsAliveForACallerWithPlainPointers)
{
  const auto calculator = TumorSegmentationBoundingBoxCalculator::New();
  const Image::Pointer scan = BallScan(*GridAround(kCenter, 32, kUnitSpacing));

  const BoundingObject* box = calculator->CalculateBoundingBox(kCenter, 10);
  const Image* cut = calculator->CropImage(box, scan);

  ExpectBox(*box, At(-7.5, -7.5, -7.5), At(7.5, 7.5, 7.5));
  ASSERT_NE(cut, nullptr);
  EXPECT_THAT(cut->GetDimensions(), testing::ElementsAre(15, 15, 15));
}

/// A lesion with a box from -15 to 15, and the correction tool active on it.
class Correction : public testing::Test, public ToolBench
{
protected:
  void Start(Image* scan)
  {
    AddReference(scan);
    lesion = OutlineBall(*this);
    ASSERT_NE(lesion, nullptr);
    ASSERT_NE(Activate<SeedPointCorrectionTool>(), nullptr);
  }

  void Start() { Start(BallScan(*GridAround(kCenter, 48, kFineSpacing))); }

  Image::Pointer Mask() const { return lesion->GetDataAs<Image>(); }
  const Image& Seeds() const { return *lesion->GetPointerProperty<Image>("SeedsImage Object"); }
  const BoundingObject& Box() const { return *lesion->GetPointerProperty<BoundingObject>("BoundingBox Object"); }

  DataNode::Pointer lesion;
};

TEST_F(Correction, DraggingAnyFaceMovesItAloneAndKeepsTheLesion)
{
  Start();
  Point3D low = At(-15, -15, -15);
  Point3D high = At(15, 15, 15);
  for (const unsigned axis : {0u, 1u, 2u})
    for (const double side : {-1.0, 1.0})
    {
      SCOPED_TRACE(testing::Message() << "axis " << axis << ", side " << side);
      const Image::Pointer before = Mask();
      Vector3D outward = MakeVector(0, 0, 0);
      outward[axis] = side;

      // Through the box's centre, where one coordinate of the press is exactly 0.
      ViewDriver view = View(kCenter, axis == 2 ? ViewDirection::Coronal : ViewDirection::Axial);
      view.Press(kCenter + outward * 15.1);
      EXPECT_TRUE(storage->GetNamedNode("Arrow")->IsVisible());
      view.Move(kCenter + outward * 16.1);
      view.Move(kCenter + outward * 19.1);
      view.Release(kCenter + outward * 19.1);

      (side < 0 ? low : high) += outward * 4.0;
      ExpectBox(Box(), low, high);
      EXPECT_FALSE(storage->GetNamedNode("Arrow")->IsVisible());
      EXPECT_GT(Mask()->GetDimension(axis), before->GetDimension(axis));
      ExpectOneGrid(*lesion);
      const double dice = Dice(*Mask(), [&](const Point3D& point) {
        const Index3D voxel = before->GetGeometry()->WorldToVoxel(point);
        return before->IsIndexInside(voxel) && before->GetPixelValue(voxel) == 1;
      });
      EXPECT_GE(dice, 0.9);
    }

  const Image::Pointer before = Mask();
  View(kCenter).Drag({At(5, -12), At(5, 12)});
  EXPECT_LT(VoxelsOf(*Mask()).size(), VoxelsOf(*before).size());
  EXPECT_EQ(Mask()->GetPixelType(), typeid(short));
  EXPECT_EQ(storage->GetNamedNode("SeedsImage")->GetData(), &Seeds());
  EXPECT_THAT(log.Messages(), IsEmpty());
}

TEST(SeedPointCorrection, ABoxDragOnATiltedScanOfThickSlicesKeepsTheLesion)
{
  for (const auto& [spacing, mirror] : {std::pair{kFineSpacing, kNoTurn}, std::pair{MakeVector(0.7, 0.7, 3), kNoTurn},
                                        std::pair{MakeVector(0.7, 0.7, 3), kMirroredZ}})
  {
    SCOPED_TRACE(testing::Message() << spacing << (mirror == kNoTurn ? "" : ", mirrored"));
    const auto grid = GridAround(kCenter, 48, spacing);
    grid->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 2, 0.5), 0.7) * mirror);
    ToolBench bench;
    bench.AddReference(BallScan(*grid));
    const DataNode::Pointer lesion = OutlineBall(bench);
    ASSERT_NE(lesion, nullptr);
    ASSERT_NE(bench.Activate<SeedPointCorrectionTool>(), nullptr);
    const Image::Pointer before = lesion->GetDataAs<Image>();

    bench.View(kCenter).Drag({At(15, 1), At(19, 1)});

    EXPECT_NE(lesion->GetDataAs<Image>(), before);
    ExpectOneGrid(*lesion);
    EXPECT_GE(Dice(*lesion->GetDataAs<Image>(), Ball(kCenter, kRadius)), 0.95);
    EXPECT_THAT(bench.log.Messages(), IsEmpty());
  }
}

TEST_F(Correction, APressNearAnEdgeDragsNoFaceAndChangesNothing)
{
  Start();
  ViewDriver view = View(kCenter);
  view.Drag({At(15, 1), At(17, 1)});
  const Image::Pointer before = Mask();

  view.Drag({At(17, 14.9), At(20, 14.9)});

  ExpectBox(Box(), At(-15, -15, -15), At(17, 15, 15));
  EXPECT_THAT(printed.Text(), HasSubstr("no margin selected"));
  EXPECT_EQ(Mask(), before);
}

TEST_F(Correction, ABoxThatLosesTheLesionStopsAtOneMillimetreAndLeavesTheLesion)
{
  Start();
  const Image::Pointer before = Mask();

  View(kCenter).Drag({At(15, 1), At(-12, 1), At(-20, 1), At(10, 1)});

  ExpectBox(Box(), At(-14, -15, -15), At(-13, 15, 15));
  EXPECT_EQ(Mask(), before);
  ExpectOneGrid(*lesion);
  EXPECT_THAT(log.Messages(), Contains(HasSubstr("too little of the lesion")));
}

TEST_F(Correction, ALoopAroundANeighbourAddsItAndACutTakesItAway)
{
  const Solid neighbour = Ball(At(9, 9), 3.5);
  Start(NoisyScan(*GridAround(kCenter, 48, kFineSpacing), [&, ball = Ball(kCenter, kRadius)](const Point3D& point) {
    return ball(point) ? 100 : 50 * neighbour(point);
  }));
  const auto countInNeighbour = [&](const Image& image, double value) {
    return std::ranges::count_if(VoxelsOf(image, value), Ball(At(9.5, 9.5), 2.5));
  };
  const auto all = countInNeighbour(*Sample(*Mask()->GetGeometry(), neighbour), 1);
  ASSERT_EQ(countInNeighbour(*Mask(), 1), 0);
  ViewDriver view = View(kCenter);

  view.Drag({At(7, 3), At(12.5, 7), At(12.5, 11), At(11, 12.5), At(7, 12.5), At(3, 7)});
  EXPECT_GT(countInNeighbour(Seeds(), 255), 0);
  EXPECT_GT(countInNeighbour(*Mask(), 1), 0.8 * all);

  view.Drag({At(13, 0.5), At(0.5, 13)});
  EXPECT_GT(countInNeighbour(Seeds(), 254), 0);
  EXPECT_LT(countInNeighbour(*Mask(), 1), 0.2 * all);
  EXPECT_GE(Dice(*Mask(), Ball(kCenter, kRadius)), 0.9);
  EXPECT_NE(storage->GetNamedDerivedNode("diffImage", lesion), nullptr);
}

TEST_F(Correction, KeepsToTheTimeStepInWhichTheLesionWasOutlined)
{
  const auto grid = GridAround(kCenter, 48, kFineSpacing);
  const Image::Pointer scan = NoisyScan(*grid, [](const Point3D&) { return 0; });
  scan->Expand(2);
  scan->SetVolume(BallScan(*grid)->GetVolumeData(), 1);
  AddReference(scan);

  ViewDriver view = View(kCenter);
  view.Renderer()->SetTimeStep(1);
  Activate<HomogeneousTumorSegmentationContourTool>();
  ASSERT_TRUE(view.Drag(Outline(view)));
  lesion = tools->GetWorkingData(0);
  const Image::Pointer first = Mask();

  view.Renderer()->SetTimeStep(0);
  Activate<SeedPointCorrectionTool>();
  view.Drag({At(15, 1), At(19, 1)});

  EXPECT_NE(Mask(), first);
  EXPECT_GE(Dice(*first, Ball(kCenter, kRadius)), 0.9);
  EXPECT_GE(Dice(*Mask(), Ball(kCenter, kRadius)), 0.9);
}

TEST_F(Correction, SurvivesTheLossOfItsNodesAndRefusesWhatIsNoLesion)
{
  Start();
  const Image::Pointer before = Mask();
  ViewDriver view = View(kCenter);

  tools->SetReferenceData(nullptr);
  view.Drag({At(15, 1), At(19, 1)});
  storage->Remove(lesion);
  view.Drag({At(5, -12), At(5, 12)});
  EXPECT_EQ(Mask(), before);

  tools->ActivateTool(ToolManager::kNoTool);
  EXPECT_EQ(Activate<SeedPointCorrectionTool>(), nullptr);
  AddWorking(before);
  EXPECT_EQ(Activate<SeedPointCorrectionTool>(), nullptr);
  const char* refusal = "Problem at creating workingdatanode or seedsimagenode";
  EXPECT_THAT(log.Messages(), testing::ElementsAre("Could not crop the image.", refusal, refusal));
}

TEST(SeedCorrection, SeedsTheCoreOfEachChangeAndLeavesTheRest)
{
  const auto difference = Image::New();
  difference->Initialize(PixelType::Of<short>(), {30, 20});
  const auto fill = [&](int left, int top, int width, int height, short value) {
    for (int y = top; y < top + height; ++y)
      std::fill_n(&difference->GetVoxels<short>()[left + 30 * y], width, value);
  };
  fill(10, 3, 10, 4, CorrectorAlgorithm::kAdded);
  fill(10, 12, 5, 5, CorrectorAlgorithm::kRemoved);
  const auto seeds = Image::New();
  seeds->Initialize(PixelType::Of<char>(), *difference);
  std::ranges::fill(seeds->GetVoxels<char>(), 7);

  const StreamCapture printed(std::cout);
  lesion::CorrectSeedsSlice(*seeds, *difference);

  EXPECT_EQ(BoundingBox::Around(VoxelsOf(*seeds, -1)).GetBounds(), (Bounds{11, 18, 4, 5, 0, 0}));
  EXPECT_EQ(BoundingBox::Around(VoxelsOf(*seeds, -2)).GetBounds(), (Bounds{11, 13, 13, 15, 0, 0}));
  EXPECT_EQ(VoxelsOf(*seeds, 7).size(), 600u - 16 - 9);
  EXPECT_EQ(printed.Text(), "Pixel1: 600\nforegroundPixel1: 40\nbackgroundPixel1: 25\n"
                            "drin\nforegroundradius[0]: 6\nbackgroundradius[0]: 1\n"
                            "drin\nforegroundradius[1]: 2\nbackgroundradius[1]: 1\n"
                            "Pixel: 600\nforegroundpixel: 16\nbackgroundPixel: 9\n");
}

} // namespace
} // namespace vesk::test
