#include "phantoms/LesionPhantom.h"
#include "platform/data/Image.h"
#include "platform/pipeline/ImageCast.h"
#include "segmentation/tumour/HypodenseTumorAlgorithm.h"
#include "tests/segmentation/TestVolumes.h"

#include <algorithm>
#include <numbers>
#include <optional>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

const Vector3D kSpacing = MakeVector(0.7, 0.7, 2);
constexpr double kLesionRadiusMM = 9;

/// A dark sphere off the centre of a scan that does not start at the origin.
class BackgroundTumour : public testing::Test
{
protected:
  BackgroundTumour()
  {
    scan->Initialize(PixelType::Of<short>(), {90, 80, 30});
    scan->GetGeometry()->SetSpacing(kSpacing);
    scan->GetGeometry()->SetOrigin(MakePoint(-100, 50, 300));
    lesionCentre = scan->GetGeometry()->IndexToWorld(MakePoint(58.3, 31.6, 12.2));
    PaintScan(40, 110);

    algorithm->SetPointerParameter("Input", scan);
    DrawLine(lesionCentre, 20);
  }

  static Region RegionOf(const Image& image)
  {
    return Region(Size{image.GetDimension(0), image.GetDimension(1), image.GetDimension(2)});
  }

  void PaintScan(short lesion, short liver)
  {
    for (const Index& p : Indices(RegionOf(*scan)))
      scan->GetVoxels<short>()[scan->ComputeOffset(p)] =
        scan->GetGeometry()->VoxelToWorld(p).EuclideanDistanceTo(lesionCentre) <= kLesionRadiusMM ? lesion : liver;
    scan->Modified();
  }

  void DrawLine(const Point3D& middle, double length)
  {
    const Vector3D half = MakeVector(0.6, 0.8, 0) * (length / 2);
    algorithm->SetParameter("Point1", middle - half);
    algorithm->SetParameter("Point2", middle + half);
  }

  Image::Pointer Output() const { return algorithm->GetPointerParameter<Image>("Output"); }

  void ExpectLesionInPlace() const
  {
    const auto mask = Output();
    Vector3D offsetSum(0.0);
    double count = 0;
    for (const Index& p : Indices(RegionOf(*mask)))
      if (mask->GetVoxels<unsigned char>()[mask->ComputeOffset(p)] == 1)
      {
        offsetSum += mask->GetGeometry()->VoxelToWorld(p) - lesionCentre;
        ++count;
      }
    const double trueVolume = 4.0 / 3 * std::numbers::pi * std::pow(kLesionRadiusMM, 3);
    EXPECT_NEAR(count * kSpacing[0] * kSpacing[1] * kSpacing[2], trueVolume, 0.05 * trueVolume);
    EXPECT_LT(offsetSum.GetNorm() / count, kSpacing[0]);
    EXPECT_EQ(algorithm->GetParameter<std::string>(HypodenseTumorAlgorithm::kCutAtFacesParameter), "");
  }

  const StreamCapture errors{std::cerr};
  const Image::Pointer scan = Image::New();
  Point3D lesionCentre;
  const HypodenseTumorAlgorithm::Pointer algorithm = HypodenseTumorAlgorithm::New();
};

TEST_F(BackgroundTumour, IsFoundOnAnotherThread)
{
  std::thread::id worker = std::this_thread::get_id();
  algorithm->FinishedMessage.AddListener(this, [&](bool) { worker = std::this_thread::get_id(); });
  ASSERT_TRUE(algorithm->StartBlockingAlgorithm());
  EXPECT_NE(worker, std::this_thread::get_id());
  ExpectLesionInPlace();
}

TEST_F(BackgroundTumour, KeepsItsPlaceInATiltedScan)
{
  scan->GetGeometry()->Compose(AffineTransform3D::Rotation(lesionCentre, MakeVector(1, 0.5, 0), 0.2));
  ASSERT_TRUE(algorithm->StartBlockingAlgorithm());
  ExpectLesionInPlace();
}

TEST_F(BackgroundTumour, IsSoughtInACubeThatGrowsWithTheLine)
{
  for (const auto& [length, edge] : {std::pair{0.0, 15.75}, {10.0, 21.0}, {20.0, 31.5}, {30.0, 42.0}})
  {
    DrawLine(lesionCentre, length);
    ASSERT_TRUE(algorithm->ThreadedUpdateFunction());
    const BoundingBox box = Output()->GetGeometry()->GetWorldBoundingBox();
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(box.minimum[axis], lesionCentre[axis] - edge / 2, kSpacing[axis]) << length << " mm";
      EXPECT_NEAR(box.maximum[axis], lesionCentre[axis] + edge / 2, kSpacing[axis]) << length << " mm";
    }
  }
}

TEST_F(BackgroundTumour, IsEmptyWhereThereIsNone)
{
  const StreamCapture printed(std::cout);
  PaintScan(-100, -100);
  ASSERT_TRUE(algorithm->StartBlockingAlgorithm());
  EXPECT_EQ(Output()->ComputeScalarRange().second, 0);
}

TEST_F(BackgroundTumour, IsWithdrawnWhenTheCubeLeavesTheImage)
{
  for (const double shift : {10.0, 1000.0})
  {
    DrawLine(lesionCentre, 20);
    ASSERT_TRUE(algorithm->StartBlockingAlgorithm());

    const StreamCapture message(std::cerr);
    DrawLine(lesionCentre + MakeVector(shift, 0, 0), 20);
    EXPECT_FALSE(algorithm->StartBlockingAlgorithm());
    EXPECT_FALSE(Output());
    EXPECT_THAT(message.Text(), HasSubstr("has to be completely inside the image"));
  }
}

TEST_F(BackgroundTumour, IsWithdrawnForAnUnsupportedPixelType)
{
  ASSERT_TRUE(algorithm->StartBlockingAlgorithm());
  const auto wide = Image::New();
  wide->Initialize(PixelType::Of<long>(), *scan);
  algorithm->SetPointerParameter("Input", wide);

  EXPECT_FALSE(algorithm->StartBlockingAlgorithm());
  EXPECT_FALSE(Output());
  EXPECT_THAT(errors.Text(), HasSubstr("not supported by AccessByItk"));
}

/// A dark lesion in liver as a scanner records it: an ellipsoid with partial-volume edges under CT noise, on a grid
/// whose axes may be turned, far from the origin. The line is drawn along the grid's first axis, through its centre.
struct DarkEllipsoid
{
  const char* name;
  double lineMM;     ///< the cube's edge is (max(5, line) + 10) × 1.05
  Vector3D semiAxes; ///< millimetres, along the grid's axes
  Vector3D spacing;
  Matrix3D direction;
  double noiseSigma;
  std::optional<std::string> cutAt; ///< the world's faces of the cube that the lesion goes on through, or some
  double coreRadiusMM = 0;          ///< of a ball at its centre that is `coreDarkerBy` darker than the lesion
  short grey = 40;                  ///< in liver of 110 HU
  double fluidBeyondMM = 0;         ///< from the centre along the grid's first axis, beyond which fluid of 5 HU lies
  double lineAheadMM = 0;           ///< how far the line's middle lies ahead of the centre along the grid's first axis
  unsigned noiseSeed = 3;
  short coreDarkerBy = 20; ///< HU; paler where negative
};

const Point3D kEllipsoidCentre = MakePoint(-140.3, 62.6, 318.4);

/// Whether a world point lies in the lesion.
bool Contains(const DarkEllipsoid& lesion, const Point3D& point)
{
  double sum = 0;
  for (unsigned axis = 0; axis < 3; ++axis)
    sum += std::pow((point - kEllipsoidCentre) * Column(lesion.direction, axis) / lesion.semiAxes[axis], 2);
  return sum <= 1;
}

/// The algorithm after a run on a 50 mm scan of the lesion in liver, with the line drawn across it.
HypodenseTumorAlgorithm::Pointer ClickedOrDrawnAcross(const DarkEllipsoid& lesion)
{
  itk::Size<3> size;
  for (unsigned axis = 0; axis < 3; ++axis)
    size[axis] = static_cast<itk::SizeValueType>(std::ceil(50 / lesion.spacing[axis]));
  const phantoms::PlacedGrid grid{size, lesion.spacing, kEllipsoidCentre + MakeVector(0.3, -0.2, 0.4),
                                  lesion.direction};
  const auto contains = [&](const Point3D& point) { return Contains(lesion, point); };
  const auto painted = phantoms::ScanOf(grid, {contains, lesion.grey, 110, lesion.noiseSigma, lesion.noiseSeed});
  if (lesion.coreRadiusMM > 0)
  {
    const auto core = phantoms::CoverOf(
      grid, [&](const Point3D& point) { return point.EuclideanDistanceTo(kEllipsoidCentre) <= lesion.coreRadiusMM; });
    std::ranges::transform(Voxels(*painted), Voxels(*core), painted->GetBufferPointer(), [&](short value, float cover) {
      return static_cast<short>(std::lround(value - lesion.coreDarkerBy * cover));
    });
  }
  if (lesion.fluidBeyondMM > 0)
  {
    const auto fluid = phantoms::CoverOf(grid, [&](const Point3D& point) {
      return (point - kEllipsoidCentre) * Column(lesion.direction, 0) >= lesion.fluidBeyondMM;
    });
    std::ranges::transform(Voxels(*painted), Voxels(*fluid), painted->GetBufferPointer(), [](short value, float cover) {
      return static_cast<short>(std::lround(value - 105 * cover));
    });
  }
  const auto scan = ITKImageImport(painted);

  const auto algorithm = HypodenseTumorAlgorithm::New();
  algorithm->SetPointerParameter("Input", scan);
  const Point3D middle = kEllipsoidCentre + Column(lesion.direction, 0) * lesion.lineAheadMM;
  const Vector3D across = Column(lesion.direction, 0) * (lesion.lineMM / 2);
  algorithm->SetParameter("Point1", middle - across);
  algorithm->SetParameter("Point2", middle + across);
  EXPECT_TRUE(algorithm->StartBlockingAlgorithm());
  return algorithm;
}

TEST(DarkLesionInItsCube, IsReportedAsCutOffWhereItGoesOnThroughAFace)
{
  const Matrix3D upright = Matrix3D::GetIdentity();
  // Turned by 20° about z and mirrored along the first axis: the grid's first axis then points towards -x.
  const Matrix3D turned = phantoms::TurnedAxes(MakeVector(0, 0, 1), 20 * std::numbers::pi / 180, true);
  const Matrix3D flipped = phantoms::TurnedAxes(MakeVector(0, 1, 0), std::numbers::pi);
  const DarkEllipsoid cases[] = {
    {"9 mm ball, 0.7×0.7×2.5", 18, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 2.5), upright, 15, ""},
    {"9 mm ball, 0.8×0.8×5, turned and mirrored", 18, MakeVector(9, 9, 9), MakeVector(0.8, 0.8, 5), turned, 20, ""},
    {"12 × 9 × 10 mm, 1.5×1.5×3", 24, MakeVector(12, 9, 10), MakeVector(1.5, 1.5, 3), upright, 20, ""},
    {"tube 12 mm wide and 60 mm long along z, 0.7×0.7×2.5", 12, MakeVector(6, 6, 30), MakeVector(0.7, 0.7, 2.5),
     upright, 15, "-z, +z"},
    {"tube 12 mm wide and 60 mm long along the grid's second axis, 0.7×0.7×1, turned and mirrored", 12,
     MakeVector(6, 30, 6), MakeVector(0.7, 0.7, 1), turned, 20, "-y, +y"},
    {"tube 14 mm wide and 50 mm long along z, 0.8×0.8×5", 14, MakeVector(7, 7, 25), MakeVector(0.8, 0.8, 5), upright,
     20, "-z, +z"},
    {"12 mm ball, 0.8×0.8×5, turned and mirrored, σ 30", 24, MakeVector(12, 12, 12), MakeVector(0.8, 0.8, 5), turned,
     30, ""},
    {"9 mm ball, 0.7×0.7×1, σ 30", 18, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 1), upright, 30, ""},
    {"tube 12 mm wide and 60 mm long along z, 0.7×0.7×2.5, σ 30", 12, MakeVector(6, 6, 30), MakeVector(0.7, 0.7, 2.5),
     upright, 30, "-z, +z"},
    // A click on a lesion of 18 mm: the cube's edge is 15.75 mm, and the lesion crosses each face by 1.1 mm, with a
    // section of 4.3 mm radius; under noise, not every such section is found.
    {"9 mm ball clicked, 0.7×0.7×2.5", 0, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 2.5), upright, 15, std::nullopt},
    {"9 mm ball clicked, 1.5×1.5×3, σ 25", 0, MakeVector(9, 9, 9), MakeVector(1.5, 1.5, 3), upright, 25, std::nullopt},
    // Clicks on lesions of 24 mm, which cross every face of the cube with all but its corners: the class is then the
    // darker part of the lesion's own grey, which also fills most of each face.
    {"12 mm ball clicked, 0.7×0.7×2.5", 0, MakeVector(12, 12, 12), MakeVector(0.7, 0.7, 2.5), upright, 15,
     "-x, +x, -y, +y, -z, +z"},
    {"12 mm ball clicked, 0.8×0.8×5, turned and mirrored, σ 30", 0, MakeVector(12, 12, 12), MakeVector(0.8, 0.8, 5),
     turned, 30, "-x, +x, -y, +y, -z, +z"},
    {"12 mm ball clicked, 0.7×0.7×1, σ 20", 0, MakeVector(12, 12, 12), MakeVector(0.7, 0.7, 1), upright, 20,
     "-x, +x, -y, +y, -z, +z"},
    // A lesion of 40 mm with a core of 10-12 mm that is 20 HU darker: the class is then the core and the darker part
    // of the lesion's grey, whose faces lie about at the class's upper bound, so that not every face is named.
    {"20 mm ball with a core clicked, 1.5×1.5×3, σ 20", 0, MakeVector(20, 20, 20), MakeVector(1.5, 1.5, 3), upright, 20,
     std::nullopt, 5, 50},
    {"20 mm ball with a core clicked, 0.7×0.7×1, flipped, σ 20", 0, MakeVector(20, 20, 20), MakeVector(0.7, 0.7, 1),
     flipped, 20, std::nullopt, 6, 50},
    // A lesion of 30 mm holds the whole cube, which is cut off at every face.
    {"15 mm ball clicked, 1.5×1.5×3, σ 20", 0, MakeVector(15, 15, 15), MakeVector(1.5, 1.5, 3), upright, 20,
     "-x, +x, -y, +y, -z, +z"},
  };
  for (const DarkEllipsoid& lesion : cases)
  {
    SCOPED_TRACE(lesion.name);
    const LogCapture log;
    const auto algorithm = ClickedOrDrawnAcross(lesion);
    const auto faces = algorithm->GetParameter<std::string>(HypodenseTumorAlgorithm::kCutAtFacesParameter);
    if (lesion.cutAt)
      EXPECT_EQ(faces, *lesion.cutAt);
    else
      EXPECT_NE(faces, "");
    EXPECT_EQ(std::ranges::count_if(log.Messages(LogLevel::Warning),
                                    [](const std::string& text) { return text.find("beyond its cube") != text.npos; }),
              faces.empty() ? 0 : 1);
  }
}

/// Under CT noise the smoothing has to take the noise away before the class is sought: at a conductance of half the
/// mean gradient it kept it, the class took in the liver's darker specks, and a 9 mm ball under 30 HU was 26-43 %
/// too large over twelve noise seeds, a 12 mm ball on 5 mm slices 22-56 % too small. The class ends half way to the
/// surroundings: ten HU beyond Otsu's threshold, a lesion of 40 HU under 30 HU of noise was 40-61 % too large. The
/// margins hold the spread over twelve noise seeds.
TEST(DarkLesionInItsCube, IsMeasuredAtItsVolumeAndPlaceUnderCTNoise)
{
  const Matrix3D turned = phantoms::TurnedAxes(MakeVector(0, 0, 1), 20 * std::numbers::pi / 180, true);
  const Matrix3D flipped = phantoms::TurnedAxes(MakeVector(0, 1, 0), std::numbers::pi);
  const struct
  {
    DarkEllipsoid lesion;
    double volumeTolerance; ///< a share of the true volume
  } cases[] = {
    {{"9 mm ball, 1×1×1, σ 30", 18, MakeVector(9, 9, 9), MakeVector(1, 1, 1), Matrix3D::GetIdentity(), 30, ""}, 0.05},
    {{"6 mm ball, 0.7×0.7×2.5, σ 20", 12, MakeVector(6, 6, 6), MakeVector(0.7, 0.7, 2.5), Matrix3D::GetIdentity(), 20,
      ""},
     0.08},
    {{"9 mm ball of 40 HU contrast, 0.7×0.7×1, σ 30", 18, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 1),
      Matrix3D::GetIdentity(), 30, "", 0, 70},
     0.15},
    {{"12 mm ball, 0.7×0.7×1, flipped, σ 20", 24, MakeVector(12, 12, 12), MakeVector(0.7, 0.7, 1), flipped, 20, ""},
     0.05},
    {{"12 mm ball, 0.8×0.8×5, turned and mirrored, σ 30", 24, MakeVector(12, 12, 12), MakeVector(0.8, 0.8, 5), turned,
      30, ""},
     0.12},
    {{"12 × 9 × 10 mm, 1.5×1.5×3, turned and mirrored, σ 20", 24, MakeVector(12, 9, 10), MakeVector(1.5, 1.5, 3),
      turned, 20, ""},
     0.08},
    // A 12 mm lesion fills a small share of its cube, and under this noise Otsu's threshold lay at 96-100 HU, in the
    // liver's own spread: the voxels that the centre reached at or below it took in the liver's darker specks, the
    // class ended at 82-88 HU instead of 75, and the lesion was 11-39 % too large over twelve noise seeds, 39 % for
    // this one. Some of them name a face through which the lesion does not go on.
    {{"6 mm ball, 0.8×0.8×5, turned and mirrored, σ 30", 12, MakeVector(6, 6, 6), MakeVector(0.8, 0.8, 5), turned, 30,
      std::nullopt},
     0.22},
    // The line's middle 5 mm from the lesion's, which then lies 0.7 mm within the cube's face: the cut settled where
    // the class was thinnest, and for these noise seeds ran through the lesion, which lost 28 and 44 % in silence.
    {{"9 mm ball off the line's middle, 0.8×0.8×5, turned and mirrored, σ 30", 18, MakeVector(9, 9, 9),
      MakeVector(0.8, 0.8, 5), turned, 30, "", 0, 40, 0, 5, 7},
     0.12},
    {{"9 mm ball off the line's middle, 0.8×0.8×5, σ 30", 18, MakeVector(9, 9, 9), MakeVector(0.8, 0.8, 5),
      Matrix3D::GetIdentity(), 30, "", 0, 40, 0, 5, 7},
     0.12},
    // On 2.5-3 mm slices a faint lesion's first and last slices hold it in part, and took the class's end 4 HU beyond
    // half its contrast.
    {{"9 mm ball of 40 HU contrast, 0.7×0.7×3, σ 30", 18, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 3),
      Matrix3D::GetIdentity(), 30, "", 0, 70},
     0.15},
    {{"9 mm ball of 40 HU contrast, 0.7×0.7×2.5, flipped, σ 30", 18, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 2.5),
      flipped, 30, "", 0, 70},
     0.15},
    // For this noise seed the centre's voxel lies above half the contrast: the search passed the lesion by, and the
    // mask was empty.
    {{"9 mm ball of 40 HU contrast, 0.7×0.7×1, σ 30, its centre pale", 18, MakeVector(9, 9, 9), MakeVector(0.7, 0.7, 1),
      Matrix3D::GetIdentity(), 30, "", 0, 70, 0, 0, 16},
     0.15},
    // A target-like lesion, whose middle of 8 mm is 45 HU paler and fills the box of seeds: the class ended at half
    // the contrast of the lesion's rim, below that middle, and the lesion came out empty, with no face named. Where
    // the rim held the middle, the hole filling took it in, and the class up to the offset would grow the lesion.
    {{"12 mm ball with a paler middle, 0.7×0.7×1, flipped", 24, MakeVector(12, 12, 12), MakeVector(0.7, 0.7, 1),
      flipped, 0, "", 8, 40, 0, 0, 3, -45},
     0.05},
    {{"12 mm ball with a paler middle, 0.7×0.7×1, σ 10", 24, MakeVector(12, 12, 12), MakeVector(0.7, 0.7, 1),
      Matrix3D::GetIdentity(), 10, "", 8, 40, 0, 0, 3, -45},
     0.05},
    {{"12 mm ball with a paler middle, 0.7×0.7×2.5, flipped, σ 10", 24, MakeVector(12, 12, 12),
      MakeVector(0.7, 0.7, 2.5), flipped, 10, "", 8, 40, 0, 0, 3, -45},
     0.05},
    // Fluid 3 mm beyond the lesion, in the same class: the face that it fills shows the class's grey and is named.
    {{"9 mm ball with fluid beside it, 0.8×0.8×5, turned and mirrored, σ 30", 18, MakeVector(9, 9, 9),
      MakeVector(0.8, 0.8, 5), turned, 30, std::nullopt, 0, 40, 12},
     0.15},
  };
  for (const auto& [lesion, volumeTolerance] : cases)
  {
    SCOPED_TRACE(lesion.name);
    const LogCapture log;
    const auto algorithm = ClickedOrDrawnAcross(lesion);
    if (lesion.cutAt)
    {
      EXPECT_EQ(algorithm->GetParameter<std::string>(HypodenseTumorAlgorithm::kCutAtFacesParameter), *lesion.cutAt);
    }
    const auto mask = algorithm->GetPointerParameter<Image>("Output");
    ASSERT_TRUE(mask);
    double count = 0;
    Vector3D offsetSum(0.0);
    for (const Index& p : Indices(Region(Size{mask->GetDimension(0), mask->GetDimension(1), mask->GetDimension(2)})))
      if (mask->GetVoxels<unsigned char>()[mask->ComputeOffset(p)] == 1)
      {
        offsetSum += mask->GetGeometry()->VoxelToWorld(p) - kEllipsoidCentre;
        ++count;
      }
    const double trueVolume = 4.0 / 3 * std::numbers::pi * lesion.semiAxes[0] * lesion.semiAxes[1] * lesion.semiAxes[2];
    EXPECT_NEAR(count * lesion.spacing[0] * lesion.spacing[1] * lesion.spacing[2], trueVolume,
                volumeTolerance * trueVolume);
    ASSERT_GT(count, 0);
    EXPECT_LT(offsetSum.GetNorm() / count, lesion.spacing[0] / 2);
  }
}

/// A dark tube that starts with a round end just before the line's middle and goes on for 40 mm, so that it leaves its
/// cube through one face only.
struct OneSidedTube
{
  const char* name;
  Vector3D spacing;
  Matrix3D direction;
  unsigned gridAxis; ///< of the grid, along which the tube goes
  double sense;      ///< +1 or -1 along that axis
  std::string cutAt; ///< by the world's axes
  double radiusMM = 6;
  double offSliceMM = 0; ///< of the tube's axis along the grid's third axis, from the middle of a slice
};

TEST(DarkLesionInItsCube, NamesTheOneFaceThatItGoesOnThroughByTheWorldsAxesOnFlippedAndMirroredGrids)
{
  const Matrix3D upright = Matrix3D::GetIdentity();
  // Half a turn about y: the grid's first and third axes point towards -x and -z.
  const Matrix3D flipped = phantoms::TurnedAxes(MakeVector(0, 1, 0), std::numbers::pi);
  // Turned by 20° about z and mirrored along the first axis: the grid's first axis points towards -x, its second
  // towards +y.
  const Matrix3D mirrored = phantoms::TurnedAxes(MakeVector(0, 0, 1), 20 * std::numbers::pi / 180, true);
  const OneSidedTube cases[] = {
    {"up, 0.7×0.7×2.5", MakeVector(0.7, 0.7, 2.5), upright, 2, 1, "+z"},
    {"down, 0.7×0.7×2.5", MakeVector(0.7, 0.7, 2.5), upright, 2, -1, "-z"},
    {"along the grid's third axis, flipped, 0.7×0.7×2.5", MakeVector(0.7, 0.7, 2.5), flipped, 2, 1, "-z"},
    {"against the grid's third axis, flipped, 0.7×0.7×2.5", MakeVector(0.7, 0.7, 2.5), flipped, 2, -1, "+z"},
    {"along the grid's first axis, flipped, 0.7×0.7×1", MakeVector(0.7, 0.7, 1), flipped, 0, 1, "-x"},
    {"along the grid's first axis, mirrored, 0.8×0.8×1", MakeVector(0.8, 0.8, 1), mirrored, 0, 1, "-x"},
    {"against the grid's first axis, mirrored, 0.8×0.8×1", MakeVector(0.8, 0.8, 1), mirrored, 0, -1, "+x"},
    {"against the grid's second axis, mirrored, 0.8×0.8×1", MakeVector(0.8, 0.8, 1), mirrored, 1, -1, "-y"},
    // Across 5 mm slices, a tube of 8 mm crosses a face with a section of a single slice.
    {"8 mm wide, along the grid's first axis, mirrored, 0.8×0.8×5", MakeVector(0.8, 0.8, 5), mirrored, 0, 1, "-x", 4},
    {"10 mm wide, against the grid's second axis, mirrored, 0.8×0.8×5", MakeVector(0.8, 0.8, 5), mirrored, 1, -1, "-y",
     5},
    // Between slices of 2.5-3 mm, a tube of 7-8 mm is dark in two of them and pale in the next, and its section on the
    // face is no three voxels high.
    {"7 mm wide, along the grid's first axis, between slices, mirrored, 0.7×0.7×3", MakeVector(0.7, 0.7, 3), mirrored,
     0, 1, "-x", 3.5, 1.5},
    {"7 mm wide, against the grid's second axis, between slices, 1.5×1.5×3", MakeVector(1.5, 1.5, 3), upright, 1, -1,
     "-y", 3.5, 1.5},
    {"7 mm wide, along the grid's first axis, between slices, flipped, 0.7×0.7×2.5", MakeVector(0.7, 0.7, 2.5), flipped,
     0, 1, "-x", 3.5, 1.25},
  };
  const Point3D centre = MakePoint(87.1, -203.4, -611.2);
  for (const OneSidedTube& tube : cases)
  {
    SCOPED_TRACE(tube.name);
    const Point3D start = centre + Column(tube.direction, 2) * tube.offSliceMM;
    const Vector3D along = Column(tube.direction, tube.gridAxis) * tube.sense;
    const auto contains = [&](const Point3D& point) {
      const double ahead = std::clamp((point - start) * along, 0.0, 40.0);
      return (point - (start + along * ahead)).GetNorm() <= tube.radiusMM;
    };
    itk::Size<3> size;
    for (unsigned axis = 0; axis < 3; ++axis)
      size[axis] = static_cast<itk::SizeValueType>(std::ceil(50 / tube.spacing[axis]));
    const phantoms::PlacedGrid grid{size, tube.spacing, centre + MakeVector(-0.2, 0.3, 0.1), tube.direction};
    const auto scan = ITKImageImport(phantoms::ScanOf(grid, {contains, 40, 110, 15, 5}));

    const auto algorithm = HypodenseTumorAlgorithm::New();
    algorithm->SetPointerParameter("Input", scan);
    const Vector3D across = Column(tube.direction, tube.gridAxis == 0 ? 1 : 0) * tube.radiusMM;
    algorithm->SetParameter("Point1", start - across);
    algorithm->SetParameter("Point2", start + across);
    const LogCapture log;
    ASSERT_TRUE(algorithm->StartBlockingAlgorithm());
    EXPECT_EQ(algorithm->GetParameter<std::string>(HypodenseTumorAlgorithm::kCutAtFacesParameter), tube.cutAt);
  }
}

TEST(LineAlgorithm, NeedsAnImageAndStartsWithItsPointsAtTheOrigin)
{
  EXPECT_FALSE(HypodenseTumorAlgorithm::New()->StartAlgorithm());

  const auto algorithm = LineAlgorithm::New();
  EXPECT_EQ(algorithm->GetParameter<Point3D>("Point2"), MakePoint(0, 0, 0));
  EXPECT_THROW(algorithm->StartAlgorithm(), std::invalid_argument);
  algorithm->SetPointerParameter("Input", nullptr);
  EXPECT_FALSE(algorithm->StartAlgorithm());
  algorithm->SetPointerParameter("Input", Image::New());
  EXPECT_TRUE(algorithm->StartBlockingAlgorithm());
}

} // namespace
} // namespace vesk::test
