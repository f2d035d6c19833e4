#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"

#include <gtest/gtest.h>

#include <numbers>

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

} // namespace
} // namespace vesk::phantoms
