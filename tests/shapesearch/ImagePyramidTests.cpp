#include "shapesearch/ImagePyramid.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>
#include <itkVersor.h>

namespace vesk
{
namespace
{

SearchImage::Pointer ThickSlices()
{
  auto image = SearchImage::New();
  image->SetRegions(SearchImage::SizeType{63, 70, 9});
  image->SetSpacing(std::array{0.7, 0.7, 5.0}.data());
  image->Allocate();
  image->FillBuffer(100);
  return image;
}

TEST(ImagePyramid, ShrinksAcrossSlicesOnlyOnceThePixelsAreWider)
{
  const std::array<double, 3> factors[] = {{1, 1, 1},   {2, 2, 1},   {4, 4, 1},  {8, 8, 2},
                                           {16, 16, 4}, {32, 32, 8}, {32, 64, 8}};
  const auto image = ThickSlices();
  const auto images = BuildSearchImages(*image, 7);
  ASSERT_EQ(images.size(), 7u);
  EXPECT_EQ(images[0], image);
  for (unsigned int resolution = 0; resolution < 7; ++resolution)
  {
    const SearchImage& level = *images[resolution];
    for (unsigned int axis = 0; axis < 3; ++axis)
      EXPECT_DOUBLE_EQ(level.GetSpacing()[axis], image->GetSpacing()[axis] * factors[resolution][axis]);
    ASSERT_EQ(level.GetBufferedRegion(), level.GetLargestPossibleRegion());
    EXPECT_NEAR(level.GetPixel(level.GetBufferedRegion().GetUpperIndex()), 100, 3.0 * resolution);
  }
}

TEST(ImagePyramid, SparesThickSlicesAlongWhicheverAxisTheyAreStored)
{
  using Spacing = std::array<double, 3>;
  const std::pair<Spacing, Spacing> cases[] = {
    {{5, 1, 1}, {5, 4, 4}}, {{1, 5, 1}, {4, 5, 4}}, {{1, 1, 1}, {4, 4, 4}}, {{1, 1, 0.25}, {4, 4, 1}}};
  for (const auto& [spacing, atResolutionTwo] : cases)
  {
    const auto image = ThickSlices();
    image->SetSpacing(spacing.data());
    EXPECT_EQ(BuildSearchImages(*image, 3)[2]->GetSpacing(), SearchImage::SpacingType(atResolutionTwo.data()));
  }
}

TEST(ImagePyramid, KeepsTheContentInItsPlace)
{
  const auto ramp = ThickSlices();
  const auto valueAt = [](const SearchImage& image, const SearchImage::IndexType& index) {
    return 500 * image.TransformIndexToPhysicalPoint<double>(index)[0];
  };
  for (const auto& index : itk::ImageRegionIndexRange<3>(ramp->GetBufferedRegion()))
    ramp->SetPixel(index, static_cast<short>(valueAt(*ramp, index)));

  // Half a voxel of the input is worth 175; every pass of the smoothing may cut off 1.
  for (const auto& level : BuildSearchImages(*ramp, 3))
    EXPECT_NEAR(level->GetPixel({7, 7, 3}), valueAt(*level, {7, 7, 3}), 10);
}

TEST(ImagePyramid, IsRebuiltOnlyAfterAFailureOrAChange)
{
  const auto image = ThickSlices();
  // ITK recovers by itself from a failure halfway through a build, but not from one at its start.
  for (const bool failsAtStart : {false, true})
  {
    SCOPED_TRACE(failsAtStart ? "failing at the start" : "failing halfway");
    const auto pyramid = ImagePyramid::New();
    int builds = 0;
    pyramid->AddObserver(itk::StartEvent(), [&](const itk::EventObject&) { ++builds; });
    const auto failure = pyramid->AddObserver(itk::AnyEvent(), [&](const itk::EventObject& event) {
      if (failsAtStart ? itk::StartEvent().CheckEvent(&event)
                       : itk::ProgressEvent().CheckEvent(&event) && pyramid->GetProgress() > 0.5)
        throw std::bad_alloc();
    });
    EXPECT_THROW(UpdatePyramid(*pyramid, *image, 4), std::bad_alloc);
    pyramid->RemoveObserver(failure);

    UpdatePyramid(*pyramid, *image, 4);
    UpdatePyramid(*pyramid, *image, 6);
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(pyramid->GetNumberOfLevels(), 5u);

    for (const unsigned int resolutions : {8, 6})
    {
      UpdatePyramid(*pyramid, *image, resolutions);
      EXPECT_EQ(pyramid->GetNumberOfLevels(), resolutions - 1);
      EXPECT_EQ(ImageAtResolution(*pyramid, 1)->GetBufferedRegion().GetSize(), (SearchImage::SizeType{31, 35, 9}));
    }
    EXPECT_EQ(builds, 4);
    EXPECT_THAT([&] { ImageAtResolution(*pyramid, 6); }, test::ThrowsError("no image of resolution 6"));
  }

  const auto unbuilt = ImagePyramid::New();
  unbuilt->SetNumberOfLevels(5);
  EXPECT_THAT([&] { ImageAtResolution(*unbuilt, 1); }, test::ThrowsError("resolution 1 has not been made"));
}

TEST(WorldToIndexTransform, UndoesAnObliqueGeometry)
{
  const auto image = ThickSlices();
  itk::Versor<double> turn;
  turn.SetRotationAroundX(0.4);
  image->SetDirection(turn.GetMatrix());
  image->SetOrigin(std::array{-120.3, 44.0, 910.7}.data());

  const SearchImage::IndexType index{60, 11, 5};
  const auto found = WorldToIndexTransform(*image)->TransformPoint(image->TransformIndexToPhysicalPoint<double>(index));
  for (unsigned int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(found[axis], index[axis], 1e-4);
}

} // namespace
} // namespace vesk
