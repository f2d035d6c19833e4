#include "segmentation/Components.h"
#include "segmentation/graphcut/ConstrainedGraphCutSegmentationGridGraphFilter.h"
#include "segmentation/regions/ThresholdRelabelerFilter.h"
#include "segmentation/tumour/HomogeneousTumorSegmentationSeedPointsCalculator.h"
#include "tests/segmentation/TestVolumes.h"

#include <cmath>
#include <limits>

namespace vesk::test
{
namespace
{

using GraphCut = itk::GraphCutSegmentationGridGraphFilter<ShortVolume, ShortVolume>;
using ConstrainedCut = itk::ConstrainedGraphCutSegmentationGridGraphFilter<FloatVolume, ByteVolume>;
using SeedCalculator = itk::HomogeneousTumorSegmentationSeedPointsCalculator<ShortVolume, ShortVolume>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void RunSeedCalculator(const std::array<float, 3>& regionSize)
{
  const auto calculator = SeedCalculator::New();
  calculator->SetInput(Uniform<short>({12, 10, 8}, 1));
  calculator->SetMaxDistanceVector(itk::Vector<float, 3>(regionSize.data()));
  calculator->Update();
}

TEST(ImpossibleInputs, AreRefusedWithAMessageOrGiveAnEmptyResult)
{
  const StreamCapture printed(std::cout);
  for (const Size empty : {Size{6, 6, 0}, Size{0, 6, 6}, Size{0, 0, 0}})
  {
    SCOPED_TRACE(empty);
    const struct
    {
      const char* name;
      std::function<void()> run;
      std::string error; ///< empty when the run must succeed
    } cases[] = {
      {"gradient exponent not finite", [] { GraphCut::New()->SetGradientExponent(kInfinity); },
       "The gradient exponent cannot be inf."},
      {"negative gradient weight", [] { GraphCut::New()->SetGradientWeight(-1); }, "The gradient weight cannot be -1."},
      {"intensity sigma NaN", [] { GraphCut::New()->SetIntensitySigmaSquared(kNaN); },
       "The intensity sigma squared cannot be nan."},
      {"negative polarity", [] { GraphCut::New()->SetPolarityWeight(-5); }, ""},
      {"seed region of -1e9 voxels",
       [] {
         RunSeedCalculator({-1e9f, 4, 0});
       },
       "The drawn region cannot measure -1e+09 voxels along axis 0 of an image of 12."},
      {"seed region of NaN voxels",
       [] {
         RunSeedCalculator({4, kNaN, 0});
       },
       "cannot measure nan voxels along axis 1"},
      {"seed region larger than the image",
       [] {
         RunSeedCalculator({4, 4, 9});
       },
       "along axis 2 of an image of 8."},
      {"seed region across the image, drawn backwards",
       [] {
         RunSeedCalculator({-12, 10, 0});
       },
       ""},
      {"constrained cut of no voxels",
       [&] {
         const auto filter = ConstrainedCut::New();
         filter->SetInput(Uniform<float>(empty, 1));
         filter->SetSeedImage(Uniform<float>(empty, 255));
         filter->SetConstraintImage(Uniform<unsigned char>(empty, 1));
         filter->Update();
       },
       "The input has no voxels."},
      {"threshold relabeller on no voxels",
       [&] {
         const auto filter = itk::ThresholdRelabelerFilter<ShortVolume, ShortVolume>::New();
         filter->SetInput(Uniform<short>(empty, 1));
         filter->Update();
         EXPECT_EQ(filter->GetOutput()->GetBufferedRegion().GetNumberOfPixels(), 0u);
       },
       ""},
      {"largest piece of no voxels",
       [&] {
         Components pieces(*Uniform<unsigned char>(empty, 1));
         pieces.DropThoseAtTheCorners();
         EXPECT_TRUE(pieces.Largest(2).empty());
         EXPECT_EQ(LargestPiece(*Uniform<unsigned char>(empty, 1))->GetBufferedRegion().GetSize(), empty);
       },
       ""},
    };
    for (const auto& c : cases)
    {
      SCOPED_TRACE(c.name);
      if (c.error.empty())
        EXPECT_NO_THROW(c.run());
      else
        EXPECT_THAT(c.run, ThrowsError(c.error));
    }
  }
}

} // namespace
} // namespace vesk::test
