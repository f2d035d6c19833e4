#include "mesh/Overlap.h"
#include "platform/data/Space.h"
#include "tests/support/Capture.h"

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;

Mask::Pointer Row(const std::vector<unsigned char>& voxels)
{
  const auto mask = Mask::New();
  mask->SetRegions(Mask::SizeType{{voxels.size(), 1, 1}});
  mask->SetSpacing(2);
  mask->Allocate();
  std::ranges::copy(voxels, mask->GetBufferPointer());
  return mask;
}

TEST(Overlap, CountsEveryValueButZero)
{
  EXPECT_DOUBLE_EQ(Dice(*Row({1, 255, 7, 0}), *Row({0, 1, 1, 0})), 0.8);
  EXPECT_EQ(Dice(*Row({0, 0}), *Row({0, 0})), 0);
  EXPECT_EQ(MaskVolume(*Row({1, 255, 7, 0})), 24);
}

TEST(Overlap, MeasuresVolumeOnAShearedAndMirroredGrid)
{
  // A step of 2 mm from slice to slice, of which 1.6 mm are across the slices.
  const auto mask = Row({1, 1, 1});
  mask->SetDirection(MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0.6, 0.8)));
  EXPECT_DOUBLE_EQ(MaskVolume(*mask), 3 * 2 * 2 * 1.6);
}

TEST(Overlap, RefusesMasksOnDifferentGrids)
{
  const auto flipped = Row({1, 0});
  flipped->SetDirection(flipped->GetDirection() * -1.0);
  for (const auto& other : {Row({1, 0, 0}), flipped})
    EXPECT_THAT([&] { Dice(*Row({1, 0}), *other); }, test::ThrowsError("different grids"));
}

} // namespace
} // namespace vesk
