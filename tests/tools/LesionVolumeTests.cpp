#include "phantoms/LesionPhantom.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/tools/ToolBench.h"
#include "tools/HomogeneousTumorSegmentationContourTool.h"
#include "tools/Lesion.h"
#include "tools/SeedPointCorrectionTool.h"

#include <numbers>

namespace vesk::test
{
namespace
{

constexpr short kLesionHU = 140, kLiverHU = 60;

/// An ellipsoid whose axes are those of the scan's grid, centred in the slice through `kCenter`.
struct Lesion
{
  Vector3D semiAxes; ///< millimetres, along the grid's axes
  Vector3D spacing;
  Matrix3D direction;
  double noiseSigma;
  short inside = kLesionHU, outside = kLiverHU;
  std::function<bool(const Point3D&)> neighbour = [](const Point3D&) { return false; }; ///< of the lesion's grey

  Point3D Centre() const { return kCenter + Axis(0) * (0.23 * spacing[0]) - Axis(1) * (0.31 * spacing[1]); }
  Vector3D Axis(unsigned axis) const { return Column(direction, axis); }
  bool Contains(const Point3D& point) const
  {
    double sum = 0;
    for (unsigned axis = 0; axis < 3; ++axis)
      sum += std::pow((point - Centre()) * Axis(axis) / semiAxes[axis], 2);
    return sum <= 1;
  }
  double Volume() const { return 4.0 / 3 * std::numbers::pi * semiAxes[0] * semiAxes[1] * semiAxes[2]; }

  Image::Pointer Scan() const
  {
    itk::Size<3> size;
    for (unsigned axis = 0; axis < 3; ++axis)
      size[axis] = static_cast<itk::SizeValueType>(std::ceil(4 * semiAxes.GetNorm() / spacing[axis]));
    const phantoms::PlacedGrid grid{size, spacing, kCenter, direction};
    return ITKImageImport(
      phantoms::ScanOf(grid, {[this](const Point3D& point) { return Contains(point) || neighbour(point); }, inside,
                              outside, noiseSigma, 7}));
  }

  /// Along the lesion's visible edge in the slice through its centre, as a user draws it.
  std::vector<Point3D> Outline() const
  {
    constexpr int kVertices = 48;
    std::vector<Point3D> outline;
    for (int i = 0; i < kVertices; ++i)
    {
      const double angle = 2 * std::numbers::pi * i / kVertices;
      outline.push_back(Centre() + Axis(0) * (std::cos(angle) * semiAxes[0]) +
                        Axis(1) * (std::sin(angle) * semiAxes[1]));
    }
    return outline;
  }
};

struct Measured
{
  double volume;    ///< cubic millimetres
  Point3D centroid; ///< world millimetres
};

Measured Measure(const Image& mask)
{
  const std::vector<Point3D> voxels = VoxelsOf(mask);
  Vector3D sum = MakeVector(0, 0, 0);
  for (const Point3D& voxel : voxels)
    sum += voxel - MakePoint(0, 0, 0);
  const Vector3D spacing = mask.GetGeometry()->GetSpacing();
  return {static_cast<double>(voxels.size()) * spacing[0] * spacing[1] * spacing[2],
          MakePoint(0, 0, 0) + sum / static_cast<double>(std::max<std::size_t>(voxels.size(), 1))};
}

/// The lesion's node once a user has outlined it with the homogeneous tool; null when the tool took no outline.
DataNode* OutlineWithTheTool(ToolBench& bench, const Lesion& lesion)
{
  bench.AddReference(lesion.Scan());
  bench.Activate<HomogeneousTumorSegmentationContourTool>();
  return bench.View(kCenter).Drag(lesion.Outline()) ? bench.tools->GetWorkingData(0) : nullptr;
}

TEST(HomogeneousTumourTool, MeasuresLesionsWithPartialVolumeAndNoiseAsTheyAre)
{
  const Matrix3D upright = phantoms::TurnedAxes(MakeVector(0, 0, 1), 0);
  const Matrix3D tilted = phantoms::TurnedAxes(MakeVector(1, 0.4, 0.2), 25 * std::numbers::pi / 180);
  const Matrix3D tiltedMirrored = phantoms::TurnedAxes(MakeVector(-0.3, 1, 0.5), 25 * std::numbers::pi / 180, true);
  const struct
  {
    const char* name;
    Lesion lesion;
  } cases[] = {
    {"20 mm ball, 1 mm", {MakeVector(10, 10, 10), MakeVector(1, 1, 1), upright, 10}},
    {"20 mm ball, 0.6 x 0.9 x 2.5 mm, tilted and mirrored",
     {MakeVector(10, 10, 10), MakeVector(0.6, 0.9, 2.5), tiltedMirrored, 20}},
    {"16 mm ball, 0.7 x 0.7 x 3 mm, tilted", {MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 3), tilted, 30}},
    {"40 mm ball, 0.5 x 0.8 x 5 mm", {MakeVector(20, 20, 20), MakeVector(0.5, 0.8, 5), upright, 20}},
    {"ellipsoid, 0.7 x 0.7 x 3 mm, tilted and mirrored",
     {MakeVector(12, 8, 10), MakeVector(0.7, 0.7, 3), tiltedMirrored, 15}},
    {"8 mm ball, 0.7 x 0.7 x 2.5 mm", {MakeVector(4, 4, 4), MakeVector(0.7, 0.7, 2.5), upright, 10}},
    {"8 mm ball, 1 mm, tilted", {MakeVector(4, 4, 4), MakeVector(1, 1, 1), tilted, 20}},
    {"dark 16 mm ball, 0.7 x 0.7 x 3 mm, tilted and mirrored",
     {MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 3), tiltedMirrored, 20, kLiverHU, kLesionHU}},
    {"8 mm ball, 1 mm, tilted and mirrored, noisy", {MakeVector(4, 4, 4), MakeVector(1, 1, 1), tiltedMirrored, 30}},
    {"20 mm ball, 1.5 x 1.5 x 3 mm, tilted", {MakeVector(10, 10, 10), MakeVector(1.5, 1.5, 3), tilted, 20}},
    {"dark 8 mm ball, 0.7 x 0.7 x 2.5 mm, tilted",
     {MakeVector(4, 4, 4), MakeVector(0.7, 0.7, 2.5), tilted, 20, kLiverHU, kLesionHU}},
  };
  for (const auto& [name, lesion] : cases)
  {
    SCOPED_TRACE(name);
    ToolBench bench;
    DataNode* node = OutlineWithTheTool(bench, lesion);
    ASSERT_NE(node, nullptr);

    const Measured measured = Measure(*node->GetDataAs<Image>());
    const double tolerance = lesion.semiAxes[0] >= 8 ? 0.05 : 0.12;
    EXPECT_NEAR(measured.volume, lesion.Volume(), tolerance * lesion.Volume());
    EXPECT_EQ(node->GetStringProperty(lesion::kCutAtFacesKey), "");
    EXPECT_THAT(bench.log.Messages(), testing::IsEmpty());
    const double largestSpacing = std::max({lesion.spacing[0], lesion.spacing[1], lesion.spacing[2]});
    EXPECT_LE(measured.centroid.EuclideanDistanceTo(lesion.Centre()), 0.5 * largestSpacing);
  }
}

TEST(HomogeneousTumourTool, KeepsTheMeasuresAfterABoxDrag)
{
  const Matrix3D tilted = phantoms::TurnedAxes(MakeVector(1, 0.4, 0.2), 25 * std::numbers::pi / 180);
  const Matrix3D tiltedMirrored = phantoms::TurnedAxes(MakeVector(-0.3, 1, 0.5), 25 * std::numbers::pi / 180, true);
  for (const Lesion& lesion : {Lesion{MakeVector(10, 10, 10), MakeVector(0.6, 0.9, 2.5), tiltedMirrored, 20},
                               Lesion{MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 3), tilted, 30}})
  {
    SCOPED_TRACE(lesion.spacing);
    ToolBench bench;
    DataNode* node = OutlineWithTheTool(bench, lesion);
    ASSERT_NE(node, nullptr);
    const Image::Pointer before = node->GetDataAs<Image>();
    const auto boxEnd = [&] {
      return node->GetPointerProperty<BoundingObject>(lesion::kBoxKey)->GetGeometry()->GetCornerPoint(7);
    };
    const Point3D endBefore = boxEnd();

    // The box's +x face, 1.5 radii off the outline's centre, is dragged 3 mm out.
    ASSERT_NE(bench.Activate<SeedPointCorrectionTool>(), nullptr);
    ViewDriver view = bench.View(kCenter);
    const Point3D face = MakePoint(endBefore[0], lesion.Centre()[1], lesion.Centre()[2]);
    view.Press(face + MakeVector(0.1, 0, 0));
    view.Move(face + MakeVector(1, 0, 0));
    view.Move(face + MakeVector(3.1, 0, 0));
    view.Release(face + MakeVector(3.1, 0, 0));

    EXPECT_NEAR(boxEnd()[0] - endBefore[0], 3, 0.01);
    EXPECT_NE(node->GetDataAs<Image>(), before);
    const Measured measured = Measure(*node->GetDataAs<Image>());
    EXPECT_NEAR(measured.volume, lesion.Volume(), 0.05 * lesion.Volume());
    EXPECT_LE(measured.centroid.EuclideanDistanceTo(lesion.Centre()), 0.5 * lesion.spacing[2]);
    EXPECT_THAT(bench.log.Messages(), testing::IsEmpty());
  }
}

TEST(HomogeneousTumourTool, SaysWhichFacesOfTheBoxCutALongLesionOffAndMeasuresItWholeWhenTheyAreMovedOut)
{
  const Matrix3D mirroredX = phantoms::TurnedAxes(MakeVector(0, 0, 1), 0, /*mirrored=*/true);
  for (const Lesion& lesion : {Lesion{MakeVector(3, 3, 10), MakeVector(0.7, 0.7, 1), mirroredX, 10},
                               Lesion{MakeVector(3, 3, 10), MakeVector(0.6, 0.9, 1.5), mirroredX, 20}})
  {
    SCOPED_TRACE(lesion.spacing);
    ToolBench bench;
    DataNode* node = OutlineWithTheTool(bench, lesion);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetStringProperty(lesion::kCutAtFacesKey), "-z, +z");
    EXPECT_THAT(bench.log.Messages(), testing::ElementsAre(testing::HasSubstr("reaches its box at the faces -z, +z")));
    EXPECT_LT(Measure(*node->GetDataAs<Image>()).volume, 0.8 * lesion.Volume());

    // The box is 1.5 times the outline's 6 mm; each face of z is dragged from 4.5 mm to 14.5 mm off the centre.
    ASSERT_NE(bench.Activate<SeedPointCorrectionTool>(), nullptr);
    const Point3D centre = lesion.Centre();
    for (const double side : {-1.0, 1.0})
    {
      ViewDriver view = bench.View(kCenter, ViewDirection::Coronal);
      view.Press(centre + MakeVector(0, 0, side * 4.6));
      view.Move(centre + MakeVector(0, 0, side * 6));
      view.Move(centre + MakeVector(0, 0, side * 14.6));
      view.Release(centre + MakeVector(0, 0, side * 14.6));
    }
    const Measured measured = Measure(*node->GetDataAs<Image>());
    EXPECT_NEAR(measured.volume, lesion.Volume(), 0.05 * lesion.Volume());
    EXPECT_EQ(node->GetStringProperty(lesion::kCutAtFacesKey), "");
  }
}

TEST(HomogeneousTumourTool, MeasuresALesionBesideAnOrganOfItsGreyThatTheBoxCrosses)
{
  const Matrix3D upright = phantoms::TurnedAxes(MakeVector(0, 0, 1), 0);
  const Matrix3D tilted = phantoms::TurnedAxes(MakeVector(1, 0.4, 0.2), 25 * std::numbers::pi / 180);
  for (Lesion lesion : {Lesion{MakeVector(8, 8, 8), MakeVector(1, 1, 1), upright, 10},
                        Lesion{MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 3), tilted, 20}})
  {
    SCOPED_TRACE(lesion.spacing);
    // Past 1.5 mm of tissue off the lesion's surface, it fills the outer 2.5 mm of the box on one side, where the cut
    // learns its background's grey.
    const Point3D centre = lesion.Centre();
    lesion.neighbour = [centre](const Point3D& point) { return point[0] - centre[0] >= 9.5; };
    ToolBench bench;
    DataNode* node = OutlineWithTheTool(bench, lesion);
    ASSERT_NE(node, nullptr);

    const Measured measured = Measure(*node->GetDataAs<Image>());
    EXPECT_NEAR(measured.volume, lesion.Volume(), 0.05 * lesion.Volume());
    EXPECT_EQ(node->GetStringProperty(lesion::kCutAtFacesKey), "");
  }
}

TEST(HomogeneousTumourTool, CutsOffANeighbourOfTheLesionsGreyAlongACorrectionStroke)
{
  const Matrix3D upright = phantoms::TurnedAxes(MakeVector(0, 0, 1), 0);
  const Matrix3D tiltedMirrored = phantoms::TurnedAxes(MakeVector(-0.3, 1, 0.5), 25 * std::numbers::pi / 180, true);
  for (Lesion lesion : {Lesion{MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 1), upright, 10},
                        Lesion{MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 2.5), upright, 20},
                        Lesion{MakeVector(8, 8, 8), MakeVector(0.7, 0.7, 3), tiltedMirrored, 30}})
  {
    SCOPED_TRACE(lesion.spacing);
    // A ball of 5 mm radius, 10 mm off the lesion's centre in the slice, which it meets on a disc of 4 mm radius.
    const Vector3D towards = MakeVector(1, 1, 0) / std::sqrt(2.0);
    const Point3D neighbourCentre = lesion.Centre() + towards * 10;
    lesion.neighbour = [&](const Point3D& point) { return point.EuclideanDistanceTo(neighbourCentre) <= 5; };
    ToolBench bench;
    DataNode* node = OutlineWithTheTool(bench, lesion);
    ASSERT_NE(node, nullptr);
    ASSERT_GT(Measure(*node->GetDataAs<Image>()).volume, 1.1 * lesion.Volume());

    // Across the disc where they meet, 7.4 mm off the centre, from the outside to the outside of both.
    ASSERT_NE(bench.Activate<SeedPointCorrectionTool>(), nullptr);
    const Vector3D along = MakeVector(-1, 1, 0) / std::sqrt(2.0);
    const Point3D middle = lesion.Centre() + towards * 7.4;
    bench.View(kCenter).Drag({middle + along * 7.4, middle, middle - along * 7.4});

    const Measured measured = Measure(*node->GetDataAs<Image>());
    EXPECT_NEAR(measured.volume, lesion.Volume(), 0.05 * lesion.Volume());
    EXPECT_LE(measured.centroid.EuclideanDistanceTo(lesion.Centre()), 0.5 * lesion.spacing[2]);
    EXPECT_EQ(node->GetStringProperty(lesion::kCutAtFacesKey), "");
  }
}

} // namespace
} // namespace vesk::test
