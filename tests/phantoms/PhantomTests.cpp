#include "mesh/Overlap.h"
#include "phantoms/Painting.h"
#include "phantoms/TorsoPhantom.h"

#include <gtest/gtest.h>

#include <numbers>
#include <stdexcept>

namespace vesk::phantoms
{
namespace
{

constexpr TorsoOptions kCoarse{.size = {{84, 72, 64}}};

template <class TImage>
int ValueAt(const TImage& image, const Point3D& point)
{
  return image.GetPixel(image.TransformPhysicalPointToIndex(point));
}

TEST(TorsoPhantom, ShowsEachTissueWhereItsTruthSays)
{
  const Torso torso = PlainTorso(kCoarse);
  const struct
  {
    Point3D point;
    int hounsfield;
    const MaskImage* organ;
  } probes[] = {{MakePoint(0, 0, 0), -1000, nullptr},
                {MakePoint(250, 144, 40), -100, nullptr},
                {MakePoint(20, 144, 40), 700, nullptr},
                {MakePoint(104, 144, 220), -800, torso.rightLung},
                {MakePoint(232, 144, 220), -800, torso.leftLung},
                {MakePoint(115, 120, 160), 100, torso.liver}};

  for (const auto& [point, hounsfield, organ] : probes)
  {
    SCOPED_TRACE(point);
    EXPECT_NEAR(ValueAt(*torso.ct, point), hounsfield, 40);
    for (const MaskImage* mask : {torso.liver, torso.leftLung, torso.rightLung})
      EXPECT_EQ(ValueAt(*mask, point), mask == organ);
  }
  EXPECT_NEAR(MaskVolume(*torso.liver) / (4 * std::numbers::pi / 3 * 75 * 60 * 55), 1, 0.01);
}

TEST(TorsoPhantom, VariesWithTheSeedAndOnlyWithIt)
{
  const Torso first = VaryingTorso(1, kCoarse);
  const Torso again = VaryingTorso(1, kCoarse);
  const Torso other = VaryingTorso(2, kCoarse);

  const short* voxels = first.ct->GetBufferPointer();
  EXPECT_TRUE(std::equal(voxels, voxels + first.ct->GetPixelContainer()->Size(), again.ct->GetBufferPointer()));
  EXPECT_LT(Dice(*first.liver, *other.liver), 0.95);
  EXPECT_LT(Dice(*first.leftLung, *other.leftLung), 0.99);
}

TEST(TorsoPhantom, PaintsWhatOrdinaryScansHave)
{
  for (const bool unenhanced : {false, true})
  {
    SCOPED_TRACE(unenhanced);
    const TorsoOptions options{.spacing = {2, 2, 2},
                               .edgeWidth = 1,
                               .lesion = true,
                               .neighbour = true,
                               .heart = true,
                               .unenhanced = unenhanced,
                               .flipped = true};
    const Torso torso = PlainTorso(options);
    const int liver = unenhanced ? 50 : 100;
    const struct
    {
      Point3D point;
      int hounsfield;
      const MaskImage* organ;
    } probes[] = {{MakePoint(88, 126, 120), -40, torso.liver},                // the tumour's centre
                  {MakePoint(95, 190, 70), liver, nullptr},                   // the kidney-like neighbour
                  {MakePoint(190, 105, 185), unenhanced ? 40 : 160, nullptr}, // the heart
                  {MakePoint(115, 120, 160), liver, torso.liver},
                  {MakePoint(104, 144, 220), -800, torso.rightLung},
                  // On either side of the liver's outline at x = 40 mm: ITK's kernel of a variance of a quarter voxel
                  // gives a neighbour a tenth of the weight.
                  {MakePoint(40, 120, 115), -100 + (liver + 100) / 10, nullptr},
                  {MakePoint(42, 120, 115), liver - (liver + 100) / 10, torso.liver}};
    for (const auto& [point, hounsfield, organ] : probes)
    {
      SCOPED_TRACE(point);
      EXPECT_NEAR(ValueAt(*torso.ct, point), hounsfield, 30);
      for (const MaskImage* mask : {torso.liver, torso.leftLung, torso.rightLung})
        EXPECT_EQ(ValueAt(*mask, point), mask == organ);
    }
    EXPECT_EQ(torso.ct->GetSpacing(), MakeVector(2, 2, 2));
    EXPECT_EQ(torso.ct->GetBufferedRegion().GetSize(), (itk::Size<3>{168, 144, 128}));
    EXPECT_EQ(torso.ct->GetDirection()(0, 0), -1);
    EXPECT_EQ(torso.ct->GetDirection()(1, 1), -1);
    EXPECT_TRUE(torso.liver->GetDirection() == torso.ct->GetDirection() &&
                torso.liver->GetOrigin() == torso.ct->GetOrigin());
    // The tumour counts as liver, and the neighbour and the heart take nothing from it.
    EXPECT_NEAR(MaskVolume(*torso.liver) / (4 * std::numbers::pi / 3 * 75 * 60 * 55), 1, 0.01);
  }
}

TEST(Painting, PassesOnTheErrorOfATestOfAVoxel)
{
  // The slices are painted on several threads, and the upper ones would have been left unpainted.
  const Grid grid{{{6, 5, 40}}, MakeVector(0.7, 0.7, 1)};
  const auto failAbove = [](const Point3D& point) -> bool {
    if (point[2] > 30)
      throw std::runtime_error("no such tissue");
    return true;
  };
  EXPECT_THROW(MaskOf(grid, failAbove), std::runtime_error);
}

} // namespace
} // namespace vesk::phantoms
