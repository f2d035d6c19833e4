#include "registration/MultiResolutionRegistration.h"
#include "registration/TranslationRegistration.h"
#include "tests/support/Capture.h"

#include <itkImageBufferRange.h>
#include <itkImageFileReader.h>
#include <itkIndexRange.h>
#include <itkNiftiImageIO.h>
#include <itkResampleImageFilter.h>
#include <itkTranslationTransform.h>

#include <cmath>

namespace
{

using testing::ContainsRegex;
using testing::HasSubstr;
using vesk::test::StreamCapture;
using vesk::test::ThrowsError;
using Image = RegistrationBase::ImageType;
using Point = itk::Point<double, 3>;
using Vector = itk::Vector<double, 3>;

Vector Mm(double x, double y, double z)
{
  return Point{{x, y, z}}.GetVectorFromOrigin();
}

constexpr double kBackground = 5.0;
constexpr float kUnitSpacing[] = {1, 1, 1};
const Vector kNoShift{0.0};
const Vector kShift = Mm(3, -2, 2);
const Point kCentre{31.5};

double Blobs(const Point& point)
{
  const auto blob = [&](double height, const Point& centre, double sigma) {
    return height * std::exp(-point.SquaredEuclideanDistanceTo(centre) / (2 * sigma * sigma));
  };
  return kBackground + blob(100, Point{{30, 32, 31}}, 10) + blob(60, Point{{42, 24, 36}}, 5) +
         blob(80, Point{{22, 40, 24}}, 6);
}

Image::Pointer BlobImage(const Vector& shift, const Image::SizeType& size = {64, 64, 64})
{
  auto image = Image::New();
  image->SetRegions(size);
  image->Allocate();
  for (const auto& index : itk::ZeroBasedIndexRange<3>(size))
    image->SetPixel(index, Blobs(image->TransformIndexToPhysicalPoint<double>(index) - shift));
  return image;
}

template <class TRegistration>
TRegistration RegistrationOf(Image* fixed, Image* moving)
{
  TRegistration registration;
  registration.setFixedImage(fixed);
  registration.setMovingImage(moving);
  registration.setFixedImageSpacing(kUnitSpacing);
  registration.setMovingImageSpacing(kUnitSpacing);
  return registration;
}

double ShiftError(const RegistrationBase& registration, const Vector& shift)
{
  return registration.GetVtkTransform()->TransformPoint(kCentre).EuclideanDistanceTo(kCentre + shift);
}

class ImageRegistration : public testing::Test
{
protected:
  StreamCapture m_Printed{std::cout};
};

TEST_F(ImageRegistration, AffineRunFindsAShiftAndAlignsTheImages)
{
  auto registration = RegistrationOf<RegistrationBase>(BlobImage(kNoShift), BlobImage(kShift));
  ASSERT_TRUE(registration.registerImages());

  EXPECT_LT(ShiftError(registration, kShift), 0.3);
  const auto& parameters = registration.GetVtkTransform()->GetParameters();
  for (unsigned entry = 0; entry < 9; ++entry)
    EXPECT_NEAR(parameters[entry], entry % 4 == 0 ? 1.0 : 0.0, 0.01) << "matrix entry " << entry;
  // On this flank the two images differ by more than 20 before the registration.
  EXPECT_NEAR(registration.getRegisteredImage()->GetPixel({47, 22, 38}), Blobs(Point{{47, 22, 38}}), 3.0);

  EXPECT_THAT(m_Printed.Text(), ContainsRegex("^initializing metric...\n0   -[0-9.]+   \\[[^\n]*\\]\n1   "));
  EXPECT_THAT(m_Printed.Text(),
              ContainsRegex("Result = \nFinal Parameters: \\[.*\\]\n Iterations    = [0-9]+\n Metric value  = -"));
}

TEST_F(ImageRegistration, StartsByAligningTheCentresOfTheGrids)
{
  const Vector offset = Mm(200, -100, 50);
  const auto moving = BlobImage(kShift);
  moving->SetOrigin(Point(0.0) + offset);
  auto registration = RegistrationOf<RegistrationBase>(BlobImage(kNoShift), moving);
  ASSERT_TRUE(registration.registerImages());
  EXPECT_LT(ShiftError(registration, offset + kShift), 0.3);
}

/// The blobs, shifted, on a grid of 0.8 × 0.8 × 1.5 mm that is turned and mirrored, far from the world origin; its
/// centre voxel lies where the blobs have kCentre.
Image::Pointer MirroredBlobImage(const Vector& shift)
{
  const double turnedAndMirrored[] = {0.8, -0.6, 0, 0.6, 0.8, 0, 0, 0, -1};
  auto image = Image::New();
  image->SetRegions(Image::SizeType{64, 64, 40});
  image->SetDirection(Image::DirectionType(vnl_matrix<double>(turnedAndMirrored, 3, 3)));
  image->SetSpacing(Mm(0.8, 0.8, 1.5));
  image->SetOrigin(Point{{300, -400, 500}});
  image->Allocate();
  const Point centre = image->TransformIndexToPhysicalPoint<double>({32, 32, 20});
  for (const auto& index : itk::ZeroBasedIndexRange<3>(image->GetLargestPossibleRegion().GetSize()))
    image->SetPixel(index, Blobs(kCentre + (image->TransformIndexToPhysicalPoint<double>(index) - centre) - shift));
  return image;
}

TEST_F(ImageRegistration, FindsAShiftOnAMirroredGridFarFromTheOrigin)
{
  const Image::Pointer fixed = MirroredBlobImage(kNoShift), moving = MirroredBlobImage(kShift);
  const Point centre = fixed->TransformIndexToPhysicalPoint<double>({32, 32, 20});
  auto affine = RegistrationOf<RegistrationBase>(fixed, moving);
  auto translation = RegistrationOf<TranslationRegistration>(fixed, moving);
  for (RegistrationBase* registration : {&affine, static_cast<RegistrationBase*>(&translation)})
  {
    SCOPED_TRACE(registration == &affine ? "affine" : "translation");
    ASSERT_TRUE(registration->registerImages());
    EXPECT_LT(registration->GetVtkTransform()->TransformPoint(centre).EuclideanDistanceTo(centre + kShift), 0.3);
  }
}

TEST_F(ImageRegistration, TranslationRunFindsAShiftAndRepeatsItself)
{
  auto registration = RegistrationOf<TranslationRegistration>(BlobImage(kNoShift), BlobImage(kShift));
  ASSERT_TRUE(registration.registerImages());
  const double error = ShiftError(registration, kShift);
  EXPECT_LT(error, 0.25);

  ASSERT_TRUE(registration.registerImages());
  EXPECT_EQ(ShiftError(registration, kShift), error);
}

/// The T1 scan of Debian's mricron-data, 1 mm voxels, skull removed.
Image::Pointer RealBrain()
{
  auto reader = itk::ImageFileReader<Image>::New();
  reader->SetImageIO(itk::NiftiImageIO::New());
  reader->SetFileName("/usr/share/mricron/templates/ch2bet.nii.gz");
  reader->Update();
  return reader->GetOutput();
}

/// The brain where it lies after the shift, on the same grid.
Image::Pointer Shifted(const Image* brain, const Vector& shift)
{
  auto back = itk::TranslationTransform<double, 3>::New();
  back->SetOffset(-shift);
  auto resampler = itk::ResampleImageFilter<Image, Image>::New();
  resampler->SetInput(brain);
  resampler->SetTransform(back);
  resampler->SetReferenceImage(brain);
  resampler->UseReferenceImageOn();
  resampler->Update();
  return resampler->GetOutput();
}

TEST_F(ImageRegistration, TranslationRunFindsAShiftOfARealBrainAlongEveryAxis)
{
  const Image::Pointer brain = RealBrain();
  const Vector shift = Mm(4, -3, 2.5);
  const Image::Pointer moved = Shifted(brain, shift);
  const Point centre = brain->TransformIndexToPhysicalPoint<double>({90, 108, 90});
  const auto errorOf = [&](const RegistrationBase& registration) {
    return registration.GetVtkTransform()->TransformPoint(centre) - (centre + shift);
  };

  auto registration = RegistrationOf<TranslationRegistration>(brain, moved);
  ASSERT_TRUE(registration.registerImages()) << "scales (1, 1, 1)";
  EXPECT_LT(errorOf(registration).GetNorm(), 0.5) << "scales (1, 1, 1)";

  // A caller who wants no shift along z says so with a large scale for it.
  auto withoutZ = RegistrationOf<TranslationRegistration>(brain, moved);
  auto optimizer = itk::RegularStepGradientDescentOptimizer::New();
  const double scales[] = {1, 1, 1e6};
  optimizer->SetScales(itk::Array<double>(scales, 3));
  withoutZ.setOptimizer(optimizer);
  withoutZ.registerImages();
  EXPECT_NEAR(errorOf(withoutZ)[2], -shift[2], 0.01) << "scales (1, 1, 1e6)";
}

TEST_F(ImageRegistration, PyramidFindsAShiftWithEverFinerSteps)
{
  auto registration = RegistrationOf<MultiResolutionRegistration>(BlobImage(kNoShift), BlobImage(kShift));
  ASSERT_TRUE(registration.registerImages());

  EXPECT_LT(ShiftError(registration, kShift), 0.1);
  EXPECT_THAT(m_Printed.Text(), ContainsRegex("^new min step plength: 2.5\nnew max step plength: 16\n.*"
                                              "new min step plength: 0.025\n.*new min step plength: 0.00025\n.*"
                                              "Result = \n Translation X = .*\n Translation Z = "));
}

TEST_F(ImageRegistration, PyramidWorksInAFrameMadeFromTheSizesAndSpacings)
{
  const float fixedSpacing[] = {2, 1, 1};
  auto registration =
    RegistrationOf<MultiResolutionRegistration>(BlobImage(kNoShift, {80, 40, 40}), BlobImage(kNoShift, {100, 40, 40}));
  registration.setFixedImageSpacing(fixedSpacing);
  registration.getParameters().numberOfIterations = 0;
  EXPECT_FALSE(registration.registerImages()) << "no step is taken, so the run cannot have converged";

  EXPECT_EQ(registration.getMovingImage()->GetOrigin(), (Point{{-50, -20, -20}}));
  EXPECT_EQ(registration.getFixedImage()->GetOrigin(), (Point{{-50, -20, -20}}));
  EXPECT_EQ(registration.getRegisteredImage()->GetSpacing(), Mm(2, 1, 1));
  EXPECT_EQ(ShiftError(registration, Mm(20, 0, 0)), 0.0);
}

TEST_F(ImageRegistration, ResamplesOntoATurnedFixedGridAndPadsWithTheMinimum)
{
  const auto moving = BlobImage(kNoShift);
  const auto fixed = BlobImage(kNoShift, {8, 8, 8});
  const double quarterTurn[] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  fixed->SetDirection(Image::DirectionType(vnl_matrix<double>(quarterTurn, 3, 3)));
  fixed->SetOrigin(Point{{30, 30, 30}});
  fixed->SetSpacing(Mm(1, 2, 8));
  auto registration = RegistrationOf<RegistrationBase>(fixed, moving);
  registration.setTransform(itk::TranslationTransform<double, 3>::New());

  const auto resampled = registration.resampleImage(moving);
  EXPECT_EQ(resampled->GetDirection(), fixed->GetDirection());
  EXPECT_DOUBLE_EQ(resampled->GetPixel({3, 2, 0}), Blobs(Point{{26, 33, 30}}));
  EXPECT_EQ(resampled->GetPixel({0, 0, 7}), std::ranges::min(itk::ImageBufferRange<Image>(*moving)));
}

TEST_F(ImageRegistration, AFailedRunSaysSoAndStillResamples)
{
  auto registration = RegistrationOf<RegistrationBase>(BlobImage(kNoShift), BlobImage(kShift));
  registration.getParameters().maximumStepLength = 1000; // the first step parts the images
  EXPECT_FALSE(registration.registerImages());
  EXPECT_THAT(m_Printed.Text(), HasSubstr("Caught an exception!\nRegistration aborted!!!!\n"));
  EXPECT_NE(registration.getRegisteredImage(), nullptr);
}

TEST_F(ImageRegistration, ARunThatUsesUpItsIterationsSaysItDidNotConverge)
{
  auto affine = RegistrationOf<RegistrationBase>(BlobImage(kNoShift), BlobImage(kShift));
  auto translation = RegistrationOf<TranslationRegistration>(BlobImage(kNoShift), BlobImage(kShift));
  for (RegistrationBase* registration : {&affine, static_cast<RegistrationBase*>(&translation)})
  {
    SCOPED_TRACE(registration == &affine ? "affine" : "translation");
    const StreamCapture printed(std::cout);
    registration->getParameters().numberOfIterations = 2; // too few for the step of 2.5 to halve below 0.1
    EXPECT_FALSE(registration->registerImages());
    EXPECT_THAT(printed.Text(), HasSubstr("Registration stopped after 2 iterations, before it converged\n"));
    EXPECT_NE(registration->getRegisteredImage(), nullptr);
  }
}

TEST_F(ImageRegistration, RefusesMissingImagesAndSpacings)
{
  const auto image = BlobImage(kNoShift, {8, 8, 8});
  EXPECT_THAT([&] { RegistrationOf<RegistrationBase>(image, nullptr).registerImages(); }, ThrowsError("image"));
  EXPECT_THAT([&] { RegistrationOf<TranslationRegistration>(nullptr, image).registerImages(); }, ThrowsError("image"));

  auto pyramid = RegistrationOf<MultiResolutionRegistration>(image, image);
  pyramid.setMovingImageSpacing(nullptr);
  EXPECT_THAT([&] { pyramid.registerImages(); }, ThrowsError("spacings"));
  EXPECT_EQ(image->GetOrigin(), Point(0.0));
}

} // namespace
