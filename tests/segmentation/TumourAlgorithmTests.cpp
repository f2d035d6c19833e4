#include "platform/data/Image.h"
#include "segmentation/tumour/HypodenseTumorAlgorithm.h"
#include "tests/segmentation/TestVolumes.h"

#include <numbers>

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
