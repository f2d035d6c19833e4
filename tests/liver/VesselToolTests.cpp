#include "liver/planning/VesselSegmentationTool.h"
#include "mesh/Overlap.h"
#include "phantoms/VesselPhantom.h"
#include "platform/common/Stopwatch.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/liver/PlanningBench.h"

#include <sys/resource.h>

#include <random>
#include <span>

namespace vesk::test
{
namespace
{

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using Mask = std::vector<unsigned char>;

const Index3D kSeed{10, 4, 3};

Mask VoxelsOf(const DataNode& node)
{
  const auto voxels = node.GetDataAs<Image>()->GetVoxels<unsigned char>();
  return {voxels.begin(), voxels.end()};
}

/// What can be reached from `kSeed` through the faces of voxels within the bounds.
Mask FloodFill(const Image& scan, double lower, double upper)
{
  Mask mask(scan.GetNumberOfVoxels());
  for (std::vector<Index3D> pending{kSeed}; !pending.empty();)
  {
    const Index3D voxel = pending.back();
    pending.pop_back();
    if (!scan.IsIndexInside(voxel) || mask[scan.ComputeOffset(voxel)])
      continue;
    if (const double value = scan.GetPixelValue(voxel); value < lower || value > upper)
      continue;
    mask[scan.ComputeOffset(voxel)] = 1;
    for (unsigned axis = 0; axis < 3; ++axis)
      for (const int step : {-1, 1})
        pending.emplace_back(voxel)[axis] += step;
  }
  return mask;
}

/// Noise about the thresholds, as far as the type holds it, with a bright `kSeed`. The grid is oblique.
template <class T>
Image::Pointer NoisyScan(const std::vector<unsigned>& extents = {16, 12, 9})
{
  const auto scan = Image::New();
  scan->Initialize(PixelType::Of<T>(), extents);
  const auto grid = scan->GetGeometry()->Clone();
  grid->SetSpacing(MakeVector(0.7, 0.9, 2.1));
  grid->SetOrigin(MakePoint(-100.1, 40.3, 7.7));
  grid->Compose(AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.7));
  scan->SetGeometry(grid);

  std::mt19937 random(1);
  for (T& voxel : scan->GetVoxels<T>())
    voxel = Clamped<T>(100.0 + random() % 170);
  if (scan->IsIndexInside(kSeed))
    scan->GetVoxels<T>()[scan->ComputeOffset(kSeed)] = Clamped<T>(220);
  return scan;
}

class VesselTool : public PlanningBench
{
protected:
  VesselSegmentationTool& GrowIn(Image* image)
  {
    scan = image;
    manager->SetReferenceData(NodeOf(image));
    manager->SetWorkingData(node);
    return Activate<VesselSegmentationTool>();
  }

  Point3D At(double x, double y, double z) const { return scan->GetGeometry()->IndexToWorld(MakePoint(x, y, z)); }
  Point3D Seed() const { return At(10, 4, 3); }

  template <class T>
  void ExpectFloodFill()
  {
    SCOPED_TRACE(typeid(T).name());
    GrowIn(NoisyScan<T>());
    EXPECT_TRUE(view.Click(Seed()));
    const double largest = std::numeric_limits<T>::max();
    EXPECT_EQ(VoxelsOf(*node), FloodFill(*scan, std::min(190.0, largest), std::min(255.0, largest)));
    EXPECT_GT(std::ranges::count(VoxelsOf(*node), 1), 20);
  }

  StreamCapture progress{std::cout};
  Image::Pointer scan;
  DataNode::Pointer node = DataNode::New();

  void TearDown() override { Deactivate(); }
};

TEST_F(VesselTool, GrowsLikeAFloodFillInEveryPixelType)
{
  ExpectFloodFill<char>();
  ExpectFloodFill<unsigned char>();
  ExpectFloodFill<short>();
  ExpectFloodFill<unsigned short>();
  ExpectFloodFill<int>();
  ExpectFloodFill<unsigned>();
  ExpectFloodFill<float>();
  ExpectFloodFill<double>();

  const auto withGaps = NoisyScan<float>();
  std::ranges::replace_if(
    withGaps->GetVoxels<float>(), [](float value) { return value < 190; }, NAN);
  GrowIn(withGaps);
  view.Click(Seed());
  EXPECT_EQ(VoxelsOf(*node), FloodFill(*NoisyScan<float>(), 190, 255));

  GrowIn(NoisyScan<short>({16, 12, 9, 2}));
  view.Click(Seed());
  const Image& mask = *node->GetDataAs<Image>();
  EXPECT_EQ(VoxelsOf(*node), FloodFill(*scan, 190, 255));
  EXPECT_THAT(mask.GetDimensions(), ElementsAre(16, 12, 9));
  EXPECT_EQ(mask.GetGeometry()->GetIndexToWorldTransform(), scan->GetGeometry()->GetIndexToWorldTransform());
}

TEST_F(VesselTool, TheSeedIsCutOffButNotByRoundingErrors)
{
  GrowIn(NoisyScan<short>());
  for (int slice = 0; slice < 9; ++slice)
  {
    const LogCapture records;
    view.Click(At(10.9, -0.6, slice));
    const std::string seed = "[10, 0, " + std::to_string(slice) + "]";
    EXPECT_THAT(records.Messages(), ElementsAre("Lower threshold 190, upper threshold 255", "Seedpoint " + seed,
                                                "Segmentation finished! " + seed));
  }

  view.Click(At(-1e12, 400, 3));
  EXPECT_EQ(node->GetDataAs<Image>()->ComputeScalarRange(), std::pair(0.0, 0.0));
}

TEST_F(VesselTool, ASliceGrowsButGivesNoTree)
{
  const StreamCapture warnings(std::cerr);
  const auto slice = NoisyScan<short>({16, 12});
  std::ranges::fill(slice->GetVoxels<short>(), 200);
  const VesselSegmentationTool& tool = GrowIn(slice);
  view.Click(At(10.9, 4.2, 0));
  Deactivate();

  EXPECT_THAT(log.Messages(), Contains("Seedpoint [10, 4]"));
  EXPECT_EQ(VoxelsOf(*node), Mask(16 * 12, 1));
  EXPECT_EQ(tool.GetBinaryImage()->GetDimension(), 2u);
  EXPECT_EQ(tool.GetVesselTree(), nullptr);
}

TEST_F(VesselTool, ADragGrowsNothingWithoutAnAcceptedPress)
{
  GrowIn(NoisyScan<short>());
  ViewDriver scene(Renderer3D::New("stdmulti.widget4", storage));
  EXPECT_FALSE(scene.Press(Seed()));

  // The press in the 3-D view left the tool waiting for a drag, which now comes from the slice view.
  const PositionEvent drag(view.Renderer(), {EventType::MouseMove, MouseButton::Left, false},
                           view.Renderer()->WorldToDisplay(Seed()), Seed());
  EXPECT_FALSE(GlobalInteraction::GetInstance()->HandleEvent(drag));
  EXPECT_EQ(node->GetData(), nullptr);
  EXPECT_THAT(log.Messages(), testing::IsEmpty());
}

TEST_F(VesselTool, DraggingLowersTheThresholdForGood)
{
  GrowIn(NoisyScan<unsigned char>());
  view.Drag({Seed(), At(10, 4 + 18, 3 + 24)});
  EXPECT_EQ(VoxelsOf(*node), FloodFill(*scan, 160, 255));

  view.Drag({Seed(), At(210, 4, 3)});
  EXPECT_EQ(VoxelsOf(*node), FloodFill(*scan, 0, 255));

  GrowIn(NoisyScan<short>());
  view.Click(Seed());
  EXPECT_THAT(log.Messages(), Contains("Lower threshold -10, upper threshold 255"));
}

TEST_F(VesselTool, GrowsAgainOnlyWhenTheResultCanDiffer)
{
  const VesselSegmentationTool& tool = GrowIn(NoisyScan<short>());
  view.Press(Seed());
  view.Move(At(40.2, 4, 3));
  const Image::Pointer mask = tool.GetBinaryImage();
  const auto grown = mask->GetMTime();
  EXPECT_TRUE(view.Move(At(40.7, 4, 3)));
  EXPECT_EQ(mask->GetMTime(), grown);
  EXPECT_EQ(log.Messages().size(), 9u);

  std::ranges::fill(mask->GetVoxels<unsigned char>(), 0);
  mask->Modified();
  view.Move(At(40.7, 4, 3));
  EXPECT_EQ(VoxelsOf(*node), FloodFill(*scan, 159, 255));

  std::ranges::fill(scan->GetVoxels<short>(), 200);
  scan->Modified();
  view.Move(At(40.7, 4, 3));
  EXPECT_EQ(VoxelsOf(*node), Mask(scan->GetNumberOfVoxels(), 1));
  EXPECT_EQ(node->GetData(), mask.GetPointer());
}

TEST_F(VesselTool, EachGrowingReplacesTheLastButSparesVoxelsThatAreShared)
{
  const VesselSegmentationTool& tool = GrowIn(NoisyScan<short>());
  view.Drag({Seed(), At(70, 4, 3), Seed()});
  const Mask narrow = FloodFill(*scan, 190, 255);
  EXPECT_EQ(VoxelsOf(*node), narrow);

  const auto sharing = NodeOf(tool.GetBinaryImage()->GetTimeStepImage(0));
  view.Drag({Seed(), At(70, 4, 3)});
  EXPECT_EQ(VoxelsOf(*sharing), narrow);

  view.Click(At(-5, 4, 3));
  EXPECT_EQ(VoxelsOf(*node), Mask(narrow.size(), 0));
}

TEST_F(VesselTool, ASecondNodeGetsAnImageOfItsOwn)
{
  GrowIn(NoisyScan<short>());
  view.Click(Seed());

  const auto second = DataNode::New();
  manager->SetWorkingData(second);
  view.Drag({Seed(), At(70, 4, 3)});
  EXPECT_EQ(VoxelsOf(*node), FloodFill(*scan, 190, 255));
  EXPECT_EQ(VoxelsOf(*second), FloodFill(*scan, 130, 255));
}

TEST_F(VesselTool, NothingIsHandedOnWithoutAUsableScan)
{
  const VesselSegmentationTool& tool = GrowIn(nullptr);
  EXPECT_FALSE(view.Press(MakePoint(1, 2, 3)));
  EXPECT_FALSE(view.Move(MakePoint(4, 5, 6)));
  EXPECT_THAT(log.Messages(), ElementsAre("No image set in VesselToolBox"));
  EXPECT_EQ(tool.GetBinaryImage(), nullptr);

  GrowIn(NoisyScan<short>());
  view.Click(Seed());
  node = DataNode::New();
  GrowIn(NoisyScan<long long>());
  const StreamCapture warnings(std::cerr);
  EXPECT_FALSE(view.Press(Seed()));
  EXPECT_FALSE(view.Move(At(0, 0, 0)));
  EXPECT_THAT(warnings.Text(), HasSubstr("not supported by AccessByItk"));
  EXPECT_EQ(node->GetData(), nullptr);
}

TEST_F(VesselTool, PuttingItDownMakesATreeOfAForkOnAMirroredObliqueGrid)
{
  constexpr double kRadius = 3;
  const Point3D root = MakePoint(40, 20, 10), fork = MakePoint(40, 20, 50);
  const std::vector<phantoms::Capsule> vessels{
    {root, fork, kRadius}, {fork, MakePoint(15, 20, 90), kRadius}, {fork, MakePoint(65, 20, 90), kRadius}};
  const phantoms::Grid grid{{80, 40, 52}, MakeVector(1, 1, 2)};
  const auto voxels = phantoms::UniformScan(grid, 0);
  phantoms::Paint(*voxels, *phantoms::VesselMask(grid, vessels), 220);
  const Vector3D shift = MakeVector(-100, 40, 7);
  voxels->SetOrigin(MakePoint(0, 0, 0) + shift);
  Matrix3D mirror = Matrix3D::GetIdentity();
  mirror(0, 0) = -1;
  const Matrix3D turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.7).matrix * mirror;
  voxels->SetDirection(turn);
  const auto toWorld = [&](const Point3D& phantom) {
    return MakePoint(0, 0, 0) + shift + turn * phantom.GetVectorFromOrigin();
  };

  const VesselSegmentationTool& tool = GrowIn(ITKImageImport(voxels));
  view.Click(toWorld(root));
  Deactivate();
  ASSERT_NE(tool.GetVesselTree(), nullptr);
  const std::vector<Vessel*> found = VesselTreeTools::Vessels(tool.GetVesselTree()->GetTree());
  ASSERT_EQ(found.size(), 3u);

  const auto inPhantom = [&](const VesselPoint& point) {
    return MakePoint(0, 0, 0) +
           Matrix3D(turn.GetTranspose()) * (MakePoint(point.x, point.y, point.z) - shift).GetVectorFromOrigin();
  };
  EXPECT_LT(inPhantom(found[0]->GetPoint(0)).EuclideanDistanceTo(root), 2 * kRadius);
  for (const Vessel* vessel : found)
  {
    EXPECT_GT(inPhantom(vessel->GetPoint(0)).EuclideanDistanceTo(inPhantom(vessel->GetLastPoint())), 35);
    for (const VesselPoint& point : *vessel)
    {
      const auto offAxis = [&](const phantoms::Capsule& truth) { return truth.DistanceTo(inPhantom(point)); };
      const bool atFork = inPhantom(point).EuclideanDistanceTo(fork) < 2 * kRadius;
      EXPECT_LT(offAxis(std::ranges::min(vessels, {}, offAxis)), atFork ? kRadius : 1.5);
    }
  }

  // A click beside the vessel leaves an empty mask, to which the earlier tree does not belong.
  Activate<VesselSegmentationTool>();
  view.Click(At(2, 2, 2));
  Deactivate();
  EXPECT_EQ(tool.GetVesselTree(), nullptr);
  EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre(HasSubstr("gives no vessel tree")));
}

/// Contrast-filled vessels, about 10 ml of them, in a liver in a body, with noise, on a grid far from the origin.
/// `corner` is the place of the first voxel in the phantom, where the grid shows only part of it.
struct VesselScan
{
  static constexpr double kRadius = 4.5; ///< of the trunk, in millimetres
  const phantoms::Grid grid;
  const Vector3D corner;
  const Vector3D shift = MakeVector(-150, -120, -800);
  const Point3D seed = MakePoint(80, 78, 100); ///< on the trunk, in the phantom
  phantoms::ScanImage::Pointer voxels = phantoms::UniformScan(grid, -1000);
  phantoms::MaskImage::Pointer vessels = phantoms::VesselMask(
    grid, phantoms::BranchingVessels({OnGrid(MakePoint(80, 70, 100)), OnGrid(MakePoint(80, 115, 100)), kRadius}, 4));

  explicit VesselScan(const phantoms::Grid& grid, const Vector3D& corner = MakeVector(0, 0, 0))
    : grid(grid), corner(corner)
  {
    phantoms::Paint(
      *voxels, *phantoms::MaskOf(grid, phantoms::Blob(OnGrid(MakePoint(102, 102, 100)), MakeVector(95, 85, 95))), 40);
    phantoms::Paint(
      *voxels, *phantoms::MaskOf(grid, phantoms::Blob(OnGrid(MakePoint(85, 100, 100)), MakeVector(55, 45, 50))), 100);
    phantoms::Paint(*voxels, *vessels, 220);
    phantoms::AddNoise(*voxels, 12, /*seed=*/3);
    voxels->SetOrigin(MakePoint(0, 0, 0) + shift + corner);
  }

  /// Where a place in the phantom is painted on a grid whose first voxel is at the origin.
  Point3D OnGrid(const Point3D& place) const { return place - corner; }

  /// In world millimetres, at the seed's height, `x` and `y` millimetres from the grid's first voxel.
  Point3D InSlice(double x, double y) const { return MakePoint(x, y, seed[2]) + shift + corner; }

  double VoxelMillilitres() const
  {
    return grid.spacing[0] * grid.spacing[1] * grid.spacing[2] / kCubicMillimetresPerMillilitre;
  }
};

std::size_t CountOf(const Mask& mask)
{
  return mask.size() - static_cast<std::size_t>(std::ranges::count(mask, 0));
}

long PeakKilobytes()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

/// Out from the trunk to one corner of the slice and across to the other, as far as a drag in it can go, at the voxel
/// sizes of ordinary scanners and at a fine one, where the same volume holds many more voxels. The liver's tissue
/// lets a growing through once the threshold comes within its noise.
TEST_F(VesselTool, ADragAcrossTheScanNeitherFloodsItNorKeepsTheViewWaiting)
{
  struct Scan
  {
    phantoms::Grid grid;
    Vector3D corner;
    bool tree; ///< whether the largest region that the drag may grow is one that a tree is made of
  };
  const Scan scans[] = {{{{256, 256, 100}, MakeVector(0.8, 0.8, 2)}, MakeVector(0, 0, 0), true},
                        {{{137, 137, 67}, MakeVector(1.5, 1.5, 3)}, MakeVector(0, 0, 0), true},
                        {{{260, 240, 200}, MakeVector(0.5, 0.5, 0.5)}, MakeVector(20, 40, 50), false}};
  for (const auto& [grid, corner, tree] : scans)
  {
    SCOPED_TRACE(grid.spacing);
    const LogCapture records;
    const VesselScan phantom(grid, corner);
    const long peakBefore = PeakKilobytes();
    const VesselSegmentationTool& tool = GrowIn(ITKImageImport(phantom.voxels));
    const Point3D seed = phantom.seed + phantom.shift;
    ASSERT_TRUE(view.Press(seed));

    const double width = grid.size[0] * grid.spacing[0], height = grid.size[1] * grid.spacing[1];
    const Point3D corners[] = {phantom.InSlice(0, 0), phantom.InSlice(width, height)};
    double longestMove = 0, mostMillilitres = 0;
    constexpr int kSteps = 100;
    for (const auto& [from, to] : {std::pair{seed, corners[0]}, std::pair{corners[0], corners[1]}})
      for (int step = 1; step <= kSteps; ++step)
      {
        const Point3D place = from + (to - from) * (static_cast<double>(step) / kSteps);
        const Stopwatch stopwatch;
        view.Move(place);
        longestMove = std::max(longestMove, stopwatch.Seconds());
        mostMillilitres =
          std::max(mostMillilitres, static_cast<double>(CountOf(VoxelsOf(*node))) * phantom.VoxelMillilitres());
      }
    view.Release(corners[1]);
    const Mask grown = VoxelsOf(*node);
    const Stopwatch stopwatch;
    Deactivate();
    const double treeSeconds = stopwatch.Seconds();

    EXPECT_LT(longestMove, 1.0);
    EXPECT_LT(treeSeconds, 1.0);
    EXPECT_LE(mostMillilitres, VesselSegmentationTool::kMostVesselMillilitres);
    EXPECT_LT(PeakKilobytes() - peakBefore, 300'000);
    EXPECT_THAT(records.Messages(LogLevel::Warning), Contains(HasSubstr("the vessel would spread beyond 100 ml")));

    // The drag went as far as it could, and kept the vessels.
    const auto truth = std::span(phantom.vessels->GetBufferPointer(), phantom.vessels->GetPixelContainer()->Size());
    std::size_t found = 0;
    for (std::size_t voxel = 0; voxel < truth.size(); ++voxel)
      found += truth[voxel] && grown[voxel];
    EXPECT_GT(static_cast<double>(found), 0.99 * CountOf(Mask(truth.begin(), truth.end())));
    if (tree)
    {
      ASSERT_NE(tool.GetVesselTree(), nullptr);
      EXPECT_GE(VesselTreeTools::Vessels(tool.GetVesselTree()->GetTree()).size(), 3u);
    }
    else
      EXPECT_THAT(records.Messages(LogLevel::Error), ElementsAre(HasSubstr("without a long wait")));
  }
}

TEST_F(VesselTool, ALargerMaskFromElsewhereGetsNoTree)
{
  const VesselSegmentationTool& tool = GrowIn(NoisyScan<short>({50, 50, 50}));
  view.Click(Seed());
  const Image::Pointer mask = tool.GetBinaryImage();
  std::ranges::fill(mask->GetVoxels<unsigned char>(), 1);
  mask->Modified();
  Deactivate();
  EXPECT_EQ(tool.GetVesselTree(), nullptr);
  EXPECT_THAT(log.Messages(LogLevel::Error),
              ElementsAre(HasSubstr("its 165 ml are 125000 voxels at this scan's voxel size, more than the 100000")));
}

} // namespace
} // namespace vesk::test
