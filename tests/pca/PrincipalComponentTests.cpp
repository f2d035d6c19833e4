#include "pca/ImageToPCADataFilter.h"
#include "platform/common/Angles.h"
#include "platform/pipeline/ImageCast.h"
#include "tests/support/Capture.h"

#include <itkImageMomentsCalculator.h>
#include <itkIndexRange.h>

#include <numbers>
#include <random>

namespace vesk
{
namespace
{

using PCAItem = PCAData::PCAItem;

struct OpenFilter : ImageToPCADataFilter
{
  using ImageToPCADataFilter::AngleBetween;
  using ImageToPCADataFilter::ExtractPoints;
};

MATCHER_P(IsNear, expected, "is near " + testing::PrintToString(expected))
{
  return (arg - expected).GetNorm() < 1e-9;
}

template <class TPixel = unsigned char>
Image::Pointer EmptyImage(const std::vector<unsigned>& extents)
{
  auto image = Image::New();
  image->Initialize(PixelType::Of<TPixel>(), extents);
  return image;
}

void Paint(Image& image, unsigned timeStep, const std::function<bool(const Index3D&)>& isObject)
{
  const itk::Size<3> size{image.GetDimension(0), image.GetDimension(1), image.GetDimension(2)};
  for (const Index3D& voxel : itk::ZeroBasedIndexRange<3>(size))
    image.GetVoxels<unsigned char>(timeStep)[image.ComputeOffset(voxel)] = isObject(voxel);
}

/// Half axes of 18, 9 and 5 voxels, turned about the middle of a 41-voxel cube.
void PaintEllipsoid(Image& image, unsigned timeStep, const Vector3D& axis, double radians)
{
  const Point3D centre = MakePoint(20, 20, 20);
  const AffineTransform3D untilt = AffineTransform3D::Rotation(centre, axis, -radians);
  Paint(image, timeStep, [&](const Index3D& voxel) {
    const Vector3D d = untilt.TransformPoint(MakePoint(voxel[0], voxel[1], voxel[2])) - centre;
    return MakeVector(d[0] / 18, d[1] / 9, d[2] / 5).GetNorm() <= 1;
  });
}

PCAData::Pointer Analysed(const Image* image)
{
  auto filter = ImageToPCADataFilter::New();
  filter->SetInput(image);
  filter->Update();
  return filter->GetOutput();
}

std::array<Vector3D, 3> AxesOf(const PCAItem& item)
{
  return {item.EigenVector1, item.EigenVector2, item.EigenVector3};
}

TEST(PCAData, GrowsWithZeroItemsAndBoundsEachStep)
{
  PCAItem item;
  item.BoundingBoxMinimum = MakePoint(1, 2, 3);
  item.BoundingBoxMaximum = MakePoint(4, 5, 6);
  item.PCABoundingBoxMinimum = MakePoint(7, 1, 4);
  item.PCABoundingBoxMaximum = MakePoint(2, 3, 9);
  auto data = PCAData::New();
  EXPECT_THAT([&] { data->GetPCAItem(0); }, test::ThrowsError("no item"));

  data->SetPCAItem(item, 5);
  data->Expand(3);
  ASSERT_EQ(data->GetSize(), 6u);
  EXPECT_EQ(data->GetPCAItem(4), PCAItem());
  EXPECT_EQ(data->GetPCAItem(5), item);
  EXPECT_THAT([&] { data->GetPCAItem(6); }, test::ThrowsError("no item"));

  ASSERT_EQ(data->GetUpdatedTimeSlicedGeometry()->GetTimeSteps(), 6u);
  EXPECT_EQ(data->GetGeometry(4)->GetBounds(), Bounds());
  EXPECT_EQ(data->GetGeometry(5)->GetBounds(), (Bounds{1, 7, 1, 5, 3, 9}));
  EXPECT_EQ(data->GetGeometry(5)->GetTimeBounds(), (TimeBounds{5, 6}));
}

TEST(ImageToPCA, OneVoxelHasTheSpreadOfItsCorners)
{
  const auto image = EmptyImage<float>({3, 3, 3});
  image->GetVoxels<float>()[image->ComputeOffset({2, 1, 0})] = -0.25f;
  const PCAItem item = Analysed(image)->GetPCAItem(0);
  EXPECT_THAT(item.Mean, IsNear(MakePoint(2, 1, 0)));
  EXPECT_THAT(item.EigenValues, IsNear(Vector3D(2.0 / 7)));
  EXPECT_THAT(item.SpatialExtent, IsNear(Vector3D(1.0)));
}

TEST(ImageToPCA, MeasuresABlockOfAnisotropicVoxels)
{
  const auto image = EmptyImage({9, 44, 10});
  image->GetGeometry()->SetSpacing(MakeVector(1, 1, 2));
  image->GetGeometry()->SetOrigin(MakePoint(100, -50, 7));
  Paint(*image, 0, [](const Index3D& voxel) { return voxel[0] >= 3 && voxel[1] < 40; });

  auto filter = ImageToPCADataFilter::New();
  filter->SetInput(image);
  filter->Update();
  EXPECT_THAT(filter->GetMean(), IsNear(MakePoint(105.5, -30.5, 16)));
  EXPECT_THAT(filter->GetEigenValues(), IsNear(MakeVector(133.5, 34, 19.0 / 6) * (19200.0 / 19199)));
  EXPECT_NEAR(std::abs(filter->GetEigenVector1()[1]), 1, 1e-9);
  EXPECT_NEAR(std::abs(filter->GetEigenVector2()[2]), 1, 1e-9);
  EXPECT_THAT(filter->GetEigenVector3(), IsNear(MakeVector(1, 0, 0)));
  EXPECT_THAT(filter->GetSpatialExtent(), IsNear(MakeVector(6, 40, 20)));
  EXPECT_THAT(filter->GetPCASpatialExtent(), IsNear(MakeVector(40, 20, 6)));
}

TEST(ImageToPCA, AgreesWithTheCornersThemselvesOnAMirroredObliqueGrid)
{
  const auto image = EmptyImage({17, 11, 6});
  image->GetGeometry()->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(-0.7, 0, 0), MakeVector(0, 1.3, 0), MakeVector(0, 0, 2.1))});
  image->GetGeometry()->Compose(AffineTransform3D::Rotation(MakePoint(90, -40, 300), MakeVector(1, 2, 3), 0.6));
  std::mt19937 random(1);
  Paint(*image, 0, [&](const Index3D& voxel) { return voxel[0] > voxel[1] && random() % 3 != 0; });

  const PCAItem item = Analysed(image)->GetPCAItem(0);
  const std::vector<Point3D> corners = OpenFilter::ExtractPoints(image, 0)->GetPoints()->CastToSTLConstContainer();
  const Matrix3D axes = MatrixFromColumns(item.EigenVector1, item.EigenVector2, item.EigenVector3);
  Vector3D sum(0.0);
  vnl_matrix<double> covariance(3, 3, 0.0);
  BoundingBox principalBox;
  for (const Point3D& corner : corners)
  {
    const Vector3D alongAxes = Matrix3D(axes.GetTranspose()) * (corner - item.Mean);
    sum += alongAxes;
    covariance += outer_product(alongAxes.GetVnlVector(), alongAxes.GetVnlVector()) / (corners.size() - 1.0);
    principalBox.Include(MakePoint(0, 0, 0) + alongAxes);
  }

  EXPECT_THAT(sum / static_cast<double>(corners.size()), IsNear(Vector3D(0.0)));
  for (unsigned k = 0; k < 3; ++k)
  {
    covariance(k, k) -= item.EigenValues[k];
    EXPECT_GE(AxesOf(item)[k][0], 0);
  }
  EXPECT_TRUE(covariance.is_zero(1e-9)) << covariance;
  EXPECT_THAT(item.BoundingBoxMinimum, IsNear(BoundingBox::Around(corners).minimum));
  EXPECT_THAT(item.BoundingBoxMaximum, IsNear(BoundingBox::Around(corners).maximum));
  EXPECT_THAT(item.PCASpatialExtent, IsNear(principalBox.maximum - principalBox.minimum));
  EXPECT_THAT(item.PCABoundingBoxMinimum, IsNear(item.Mean + axes * principalBox.minimum.GetVectorFromOrigin()));
  EXPECT_THAT(item.PCABoundingBoxMaximum, IsNear(item.Mean + axes * principalBox.maximum.GetVectorFromOrigin()));
}

TEST(ImageToPCA, FindsTheAxesOfATiltedEllipsoidAsItkDoes)
{
  const auto image = EmptyImage({41, 41, 41});
  PaintEllipsoid(*image, 0, MakeVector(1, 2, 3), 50 * kDegree);
  using Mask = itk::Image<unsigned char, 3>;
  auto moments = itk::ImageMomentsCalculator<Mask>::New();
  moments->SetImage(CastToItkImage<Mask>(image));
  moments->Compute();

  const auto axes = AxesOf(Analysed(image)->GetPCAItem(0));
  for (unsigned k = 0; k < 3; ++k)
    EXPECT_GT(std::abs(axes[k] * Vector3D(moments->GetPrincipalAxes()[2 - k])), std::cos(kDegree)) << "axis " << k;
}

TEST(ImageToPCA, ATurningAxisKeepsItsSenseWhenItsXChangesSign)
{
  const double degrees[] = {70, 85, 100, 115};
  const auto image = EmptyImage({41, 41, 41, 4});
  for (unsigned step = 0; step < 4; ++step)
    PaintEllipsoid(*image, step, MakeVector(0, 0, 1), degrees[step] * kDegree);

  const auto data = Analysed(image);
  for (unsigned step = 0; step < 4; ++step)
  {
    const Vector3D truth = MakeVector(std::cos(degrees[step] * kDegree), std::sin(degrees[step] * kDegree), 0);
    EXPECT_GT(data->GetPCAItem(step).EigenVector1 * truth, std::cos(kDegree)) << "step " << step;
  }
  // Here the cosine rounds to a value below -1.
  EXPECT_EQ(OpenFilter::AngleBetween(Vector3D(1.0), Vector3D(-1.0)), std::numbers::pi);
}

TEST(ImageToPCA, TheOutputHoldsExactlyTheStepsOfTheLatestInput)
{
  auto filter = ImageToPCADataFilter::New();
  for (const unsigned steps : {5, 3})
  {
    const auto image = EmptyImage({2, 2, 2, steps});
    image->GetVoxels<unsigned char>(1)[7] = 1;
    image->GetGeometry(1)->SetOrigin(MakePoint(steps, 0, 0));
    filter->SetInput(image);
    filter->Update();

    const PCAData& data = *filter->GetOutput();
    ASSERT_EQ(data.GetSize(), steps);
    EXPECT_EQ(data.GetTimeSteps(), steps);
    EXPECT_EQ(data.GetPCAItem(0), PCAItem());
    EXPECT_THAT(data.GetPCAItem(1).Mean, IsNear(MakePoint(steps + 1, 1, 1)));
  }
}

TEST(ImageToPCA, AnUnsupportedPixelTypeGivesAWarningAndAZeroItem)
{
  const auto image = EmptyImage<long>({2, 2, 2});
  image->GetVoxels<long>()[0] = 1;
  const test::StreamCapture warnings(std::cerr);
  EXPECT_EQ(Analysed(image)->GetPCAItem(0), PCAItem());
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("Pixel type long not supported by AccessByItk"));
}

} // namespace
} // namespace vesk
