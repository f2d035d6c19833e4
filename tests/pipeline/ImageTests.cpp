#include "platform/pipeline/BoundingObjectCutter.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/ImageTimeSelector.h"
#include "tests/images/ObliqueImage.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>
#include <itkShiftScaleImageFilter.h>

namespace vesk
{
namespace
{

using test::ObliqueImage;
using test::ThrowsError;
using testing::ElementsAre;
using Volume = itk::Image<short, 3>;

TEST(ImageCast, ASequenceGoesThroughItkAndBackWithoutACopy)
{
  const auto image = ObliqueImage({5, 4, 3, 2});
  const auto sequence = CastToItkImage<itk::Image<short, 4>>(image);
  const auto back = ITKImageImport(sequence);

  EXPECT_EQ(sequence->GetBufferPointer(), image->GetVolumeData());
  EXPECT_EQ(back->GetVolumeData(1), image->GetVolumeData(1));
  EXPECT_EQ(back->GetGeometry(1)->GetTimeBounds(), image->GetGeometry(1)->GetTimeBounds());
  test::ExpectSameImage(*back, *image, 1e-12);
}

TEST(ImageCast, IndexToWorldAgreesWithItk)
{
  const auto image = ObliqueImage({5, 4, 3, 2});
  const auto volume = ImageToItk<Volume>(image, 1);
  for (const Index3D voxel : itk::ImageRegionIndexRange<3>(volume->GetBufferedRegion()))
  {
    const auto world = volume->TransformIndexToPhysicalPoint<double>(voxel);
    EXPECT_LT(world.EuclideanDistanceTo(image->GetGeometry(1)->VoxelToWorld(voxel)), 1e-12);
    EXPECT_EQ(volume->GetPixel(voxel), image->GetPixelValue(voxel, 1));
  }
}

TEST(ImageCast, EveryPixelTypeGoesThroughItkAndBackInPlace)
{
  for (const std::type_info* type : {&typeid(char), &typeid(unsigned char), &typeid(short), &typeid(unsigned short),
                                     &typeid(int), &typeid(unsigned int), &typeid(float), &typeid(double)})
    ASSERT_TRUE(DispatchPixelType(*type, [&]<class T>() {
      SCOPED_TRACE(typeid(T).name());
      const auto shorts = ObliqueImage({4, 3, 2, 2});
      const auto image = Image::New();
      image->Initialize(PixelType::Of<T>(), *shorts);
      image->template GetVoxels<T>(1).back() = std::numeric_limits<T>::max();

      const auto volume = ImageToItk<itk::Image<T, 3>>(image, 1);
      const Geometry3D& grid = *image->GetGeometry(1);
      EXPECT_EQ(volume->GetBufferPointer(), image->GetVolumeData(1));
      for (unsigned axis = 0; axis < 3; ++axis)
      {
        EXPECT_DOUBLE_EQ(volume->GetOrigin()[axis], grid.GetOrigin()[axis]);
        EXPECT_DOUBLE_EQ(volume->GetSpacing()[axis],
                         Column(shorts->GetGeometry()->GetIndexToWorldTransform().matrix, axis).GetNorm());
        for (unsigned row = 0; row < 3; ++row)
          EXPECT_NEAR(volume->GetDirection()(row, axis) * volume->GetSpacing()[axis],
                      grid.GetIndexToWorldTransform().matrix(row, axis), 1e-12);
      }
      test::ExpectSameImage(*ITKImageImport(volume), *image->GetTimeStepImage(1), 1e-12);
      test::ExpectSameImage(*ITKImageImport(CastToItkImage<itk::Image<T, 4>>(image)), *image, 1e-12);

      const auto converted = CastToItkImage<itk::Image<double, 3>>(image, 1);
      EXPECT_EQ(converted->GetOrigin(), volume->GetOrigin());
      EXPECT_EQ(converted->GetDirection(), volume->GetDirection());
      EXPECT_EQ(converted->GetBufferPointer()[23], static_cast<double>(std::numeric_limits<T>::max()));
    }));
}

TEST(ImageCast, JoinsSeparateVolumesButNotStepsInDifferentPlaces)
{
  using Sequence = itk::Image<short, 4>;
  const auto image = ObliqueImage({2, 1, 1, 2});
  image->SetImportVolume(std::make_shared<short[]>(2, short{9}), 1);
  const auto joined = CastToItkImage<Sequence>(image);
  EXPECT_THAT(std::span(joined->GetBufferPointer(), 4), ElementsAre(0, 1, 9, 9));

  image->GetGeometry(1)->Translate(MakeVector(1, 0, 0));
  EXPECT_THAT([&] { CastToItkImage<Sequence>(image); }, ThrowsError("different places"));
}

template <class T>
std::vector<T> Converted(const std::vector<double>& values)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<double>(), {static_cast<unsigned>(values.size()), 1});
  image->SetVolume(values.data());
  const auto voxels = std::static_pointer_cast<T>(GetVoxelsAs(*image, PixelType::Of<T>(), 0));
  return {voxels.get(), voxels.get() + values.size()};
}

TEST(ImageCast, ClampsInsteadOfWrappingAround)
{
  const std::vector<double> values{-1e300, -1.9, 40000, NAN, INFINITY};
  EXPECT_THAT(Converted<short>(values), ElementsAre(-32768, -1, 32767, 0, 32767));
  EXPECT_THAT(Converted<unsigned char>(values), ElementsAre(0, 0, 255, 0, 255));
  EXPECT_THAT(Converted<unsigned>(values), ElementsAre(0, 0, 40000, 0, 4294967295u));
  EXPECT_THAT(Converted<float>(values), ElementsAre(-FLT_MAX, -1.9f, 40000, testing::IsNan(), INFINITY));
}

TEST(ImageCast, RefusesWhatDoesNotFit)
{
  const auto image = ObliqueImage({2, 2, 2});
  EXPECT_THAT([&] { (ImageToItk<itk::Image<float, 3>>(image)); }, ThrowsError("is short, not float"));
  EXPECT_THAT([&] { (CastToItkImage<itk::Image<short, 2>>(image)); }, ThrowsError("2 slices"));
  EXPECT_THAT([&] { CastToItkImage<Volume>(image, 1); }, ThrowsError("no time step 1"));
  EXPECT_THAT([&] { CastToItkImage<Volume>(nullptr); }, ThrowsError("No image"));
  EXPECT_THAT([&] { ITKImageImport(Volume::New()); }, ThrowsError("no voxels"));
}

TEST(ImageCast, ASagittalSliceKeepsItsSpacingAndGetsItsPlaceBack)
{
  const auto slice = Image::New();
  slice->Initialize(PixelType::Of<short>(), {3, 2});
  slice->GetGeometry()->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(0, 2, 0), MakeVector(0, 0, 5), MakeVector(1, 0, 0)), MakeVector(7, 8, 9)});

  const auto flat = CastToItkImage<itk::Image<short, 2>>(slice);
  EXPECT_EQ(flat->GetSpacing(), MakeVector(2, 5));
  test::ExpectSameImage(*ITKImageImport(flat, slice->GetGeometry()), *slice, 0);
}

TEST(ITKImageImport, StartsAtTheFirstBufferedVoxel)
{
  const auto part = Volume::New();
  part->SetRegions({{{10, 0, -1}}, {{2, 2, 2}}});
  part->SetSpacing(3);
  part->Allocate();
  EXPECT_EQ(ITKImageImport(part)->GetGeometry()->GetOrigin(), MakePoint(30, 0, -3));
}

TEST(ITKImageImport, AResultSurvivesTheNextRunOfItsFilter)
{
  auto filter = itk::ShiftScaleImageFilter<Volume, Volume>::New();
  filter->SetInput(CastToItkImage<Volume>(ObliqueImage({2, 1, 1})));
  filter->SetShift(10);
  const auto first = ITKImageImport(filter->GetOutput());
  filter->SetShift(20);
  const auto second = ITKImageImport(filter->GetOutput());
  filter = nullptr;

  EXPECT_THAT(first->GetVoxels<short>(), ElementsAre(10, 11));
  EXPECT_THAT(second->GetVoxels<short>(), ElementsAre(20, 21));
}

TEST(AccessByItk, ServesTheEightTypesAndWarnsOfOthers)
{
  const auto image = Image::New();
  const std::type_info* seen = nullptr;
  const auto note = [&]<class T>(itk::Image<T, 3>*) { seen = &typeid(T); };

  image->Initialize(PixelType::Of<unsigned short>(), {1, 1, 1});
  ASSERT_TRUE(AccessByItk(image, note));
  EXPECT_TRUE(*seen == typeid(unsigned short));

  const test::StreamCapture warnings(std::cerr);
  image->Initialize(PixelType::Of<long>(), {1, 1, 1});
  EXPECT_FALSE(AccessByItk(image, note));
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("Pixel type long not supported by AccessByItk"));
}

TEST(ImageTimeSelector, SharesTheChosenStepAndLeavesNothingAfterAFailure)
{
  const auto image = ObliqueImage({5, 4, 3, 2});
  const auto selector = ImageTimeSelector::New();
  selector->SetInput(image);
  selector->SetTimeNr(1);
  selector->Update();
  EXPECT_THAT(selector->GetOutput()->GetDimensions(), ElementsAre(5, 4, 3));
  EXPECT_EQ(selector->GetOutput()->GetVolumeData(), image->GetVolumeData(1));

  selector->SetTimeNr(2);
  EXPECT_THAT([&] { selector->Update(); }, ThrowsError("no time step 2"));
  EXPECT_FALSE(selector->GetOutput()->IsInitialized());
}

Cuboid::Pointer Cube(const Point3D& center, double halfEdge)
{
  const auto cube = Cuboid::New();
  cube->GetGeometry()->SetOrigin(center);
  cube->GetGeometry()->SetSpacing(MakeVector(halfEdge, halfEdge, halfEdge));
  return cube;
}

TEST(BoundingObjectCutter, FollowsItsBoxAndClipsToTheImage)
{
  const auto image = ObliqueImage({10, 10, 10});
  image->GetGeometry()->SetIdentity();
  image->GetGeometry()->SetSpacing(MakeVector(0.1, 0.1, 0.3));
  const auto cube = Cube(MakePoint(0.5, 0.5, 1.5), 0.2);
  const auto cutter = BoundingObjectCutter::New();
  cutter->SetInput(image);
  EXPECT_THAT([&] { cutter->Update(); }, ThrowsError("BoundingObject"));

  cutter->SetBoundingObject(cube);
  cutter->Update();
  EXPECT_THAT(cutter->GetOutput()->GetDimensions(), ElementsAre(5, 5, 1));
  EXPECT_EQ(cutter->GetOutput()->GetPixelValue({{0, 0, 0}}), 533);
  EXPECT_FALSE(cutter->WasClipped());

  cube->GetGeometry()->SetOrigin(MakePoint(0.9, 0.05, 1.5));
  cutter->Update();
  EXPECT_THAT(cutter->GetOutput()->GetDimensions(), ElementsAre(3, 3, 1));
  EXPECT_TRUE(cutter->WasClipped());

  cube->GetGeometry()->SetOrigin(MakePoint(5, 0.5, 1.5));
  EXPECT_THAT([&] { cutter->Update(); }, ThrowsError("no voxel"));
  EXPECT_FALSE(cutter->GetOutput()->IsInitialized());
}

TEST(BoundingObjectCutter, ObliqueVoxelsInTheBoxKeepValueAndPlace)
{
  const auto image = ObliqueImage({12, 11, 10, 2});
  const Point3D center = image->GetGeometry()->VoxelToWorld({{9, 5, 4}});
  const auto cutter = BoundingObjectCutter::New();
  cutter->SetInput(image);
  cutter->SetBoundingObject(Cube(center, 3));
  cutter->Update();
  const Image& crop = *cutter->GetOutput();
  EXPECT_LT(crop.GetNumberOfVoxels(), image->GetNumberOfVoxels() / 4);

  for (const Index3D voxel : itk::ZeroBasedIndexRange<3>(itk::Size<3>{{12, 11, 10}}))
  {
    const Point3D world = image->GetGeometry()->VoxelToWorld(voxel);
    if ((world - center).GetVnlVector().inf_norm() > 3)
      continue;
    const Index3D cropped = crop.GetGeometry(1)->WorldToVoxel(world);
    EXPECT_LT(crop.GetGeometry(1)->VoxelToWorld(cropped).EuclideanDistanceTo(world), 1e-9);
    EXPECT_EQ(crop.GetPixelValue(cropped, 1), image->GetPixelValue(voxel, 1));
  }
}

} // namespace
} // namespace vesk
