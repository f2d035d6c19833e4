#include "cardiac/motion/DynamicProgrammingBlockMatchingPointSetFilter.h"
#include "platform/common/Angles.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>

#include <random>

namespace vesk
{
namespace
{

using namespace blockmatching;
using Tracker = DynamicProgrammingBlockMatchingPointSetFilter;
using Shift = itk::Offset<3>;

constexpr int kSize = 64;
const Vector3D kSpacing = MakeVector(0.5, 1, 2);
const Point3D kCenter = MakePoint(16, 32, 64);

itk::ImageRegionIndexRange<3> Cube(int size)
{
  return itk::ImageRegionIndexRange<3>(itk::Size<3>::Filled(size));
}

/// Over the whole range of short.
Volume::Pointer Texture(unsigned int seed)
{
  const auto volume = Volume::New();
  volume->SetRegions(itk::Size<3>::Filled(kSize));
  volume->Allocate();
  std::mt19937 random(seed);
  std::generate_n(volume->GetBufferPointer(), kSize * kSize * kSize, [&] { return static_cast<short>(random()); });
  return volume;
}

Image::Pointer MovingTexture(const std::vector<Shift>& shifts)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), {kSize, kSize, kSize, static_cast<unsigned int>(shifts.size())});
  const auto texture = Texture(1);
  for (unsigned int timeStep = 0; timeStep < shifts.size(); ++timeStep)
  {
    image->GetGeometry(timeStep)->SetSpacing(kSpacing);
    for (const Index3D& voxel : Cube(kSize))
      if (const Index3D target = voxel + shifts[timeStep]; image->IsIndexInside(target))
        image->GetVoxels<short>(timeStep)[image->ComputeOffset(target)] = texture->GetPixel(voxel);
  }
  return image;
}

Vector3D Millimetres(const Shift& shift)
{
  return MakeVector(shift[0] * kSpacing[0], shift[1] * kSpacing[1], shift[2] * kSpacing[2]);
}

struct OpenTracker : Tracker
{
  using Tracker::CalculateOptimalPath, Tracker::EvaluateCostFunction;
};

class Tracking : public testing::Test
{
protected:
  Tracking() { tracker->SetInput(points); }

  void CenterWindow(unsigned int timeStep, const Point3D& center)
  {
    const auto transform = Tracker::LocalTransformType::New();
    transform->SetTranslation(center.GetVectorFromOrigin());
    tracker->SetLocalTransform(transform, timeStep);
  }

  double Miss(unsigned int point, unsigned int timeStep, const Point3D& expected) const
  {
    return tracker->GetOutput()->GetPoint(point, timeStep).EuclideanDistanceTo(expected);
  }

  test::StreamCapture console{std::cout};
  PointSet::Pointer points = PointSet::New();
  itk::SmartPointer<OpenTracker> tracker = Adopt(new OpenTracker);
};

TEST_F(Tracking, FollowsAMovingTexture)
{
  const std::vector<Shift> shifts{{0, 0, 0}, {2, -1, 3}, {5, -3, 6}, {3, -1, 2}};
  const Point3D starts[] = {kCenter, kCenter + MakeVector(1.3, -2.6, 5.0)};
  points->SetPoint(5, starts[0]);
  points->SetPoint(9, starts[1]);
  tracker->SetImage(MovingTexture(shifts));
  for (unsigned int timeStep = 0; timeStep < shifts.size(); ++timeStep)
    CenterWindow(timeStep, timeStep == 2 ? kCenter + Millimetres({1, -1, 2}) : kCenter);
  tracker->Update();

  for (unsigned int timeStep = 0; timeStep < shifts.size(); ++timeStep)
    for (unsigned int point = 0; point < 2; ++point)
      EXPECT_LT(Miss(point, timeStep, starts[point] + Millimetres(shifts[timeStep])), 1e-3) << timeStep;

  points->GetPoints().erase(5);
  tracker->SetImage(MovingTexture({shifts[0]}));
  tracker->Update();
  EXPECT_EQ(tracker->GetOutput()->GetTimeSteps(), 1u);
  EXPECT_EQ(tracker->GetOutput()->GetSize(), 1u);
  EXPECT_LT(Miss(0, 0, starts[1]), 1e-3);
  EXPECT_EQ(tracker->GetLocalTransform(1), nullptr);

  // Without points there are no tracks, not those of the run before.
  points->GetPoints().clear();
  tracker->SetImage(MovingTexture({shifts[0], shifts[1]}));
  tracker->Update();
  EXPECT_EQ(tracker->GetOutput()->GetTimeSteps(), 2u);
  EXPECT_EQ(tracker->GetOutput()->GetSize(0) + tracker->GetOutput()->GetSize(1), 0u);
}

TEST_F(Tracking, FollowsATextureAlongTheAxesOfATurnedScan)
{
  // Turned so that steps of 1 mm along y become steps of 2 mm that lean towards z: a window along the world axes
  // would see more than 4 voxels between two time steps.
  const std::vector<Shift> shifts{{0, 0, 0}, {2, -1, 3}, {5, -3, 6}, {3, -1, 2}};
  const auto image = MovingTexture(shifts);
  for (unsigned int timeStep = 0; timeStep < shifts.size(); ++timeStep)
  {
    image->GetGeometry(timeStep)->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 0, 0), 60 * kDegree));
    CenterWindow(timeStep, kCenter);
  }
  points->SetPoint(0, kCenter);
  tracker->SetImage(image);
  tracker->Update();

  for (unsigned int timeStep = 0; timeStep < shifts.size(); ++timeStep)
  {
    const Vector3D shift = MakeVector(shifts[timeStep][0], shifts[timeStep][1], shifts[timeStep][2]);
    EXPECT_LT(Miss(0, timeStep, kCenter + image->GetGeometry()->IndexToWorld(shift)), 1e-3) << timeStep;
  }
}

TEST_F(Tracking, PathEndsNearItsStartUnlessTracedFromTheLastStep)
{
  // The grid is mirrored, so that the texture moves against the world's x axis.
  const Matrix3D mirror = MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1));
  const auto image = MovingTexture({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
  for (unsigned int timeStep = 0; timeStep < 3; ++timeStep)
  {
    image->GetGeometry(timeStep)->Compose(AffineTransform3D::About(kCenter, mirror));
    CenterWindow(timeStep, kCenter);
  }
  points->SetPoint(0, kCenter);
  tracker->SetImage(image);
  tracker->Update();
  const Point3D end = kCenter - Millimetres({6, 0, 0});
  EXPECT_GT(Miss(0, 2, end), 0.99);

  const auto grid = Volume::New();
  grid->SetSpacing(kSpacing);
  grid->SetDirection(mirror);
  tracker->CalculateOptimalPath(tracker->GetOutput(), 0, 4, nullptr, grid, itk::Vector<float, 3>(0.0f),
                                /*startAtFirstStep=*/false);
  EXPECT_LT(Miss(0, 2, end), 1e-3);
}

TEST_F(Tracking, RefusesPointsWhoseSearchLeavesTheWindow)
{
  tracker->SetImage(MovingTexture({{0, 0, 0}, {0, 0, 0}}));
  points->SetPoint(0, MakePoint(0, 0, 0) + Millimetres({97, -96, 0}));
  EXPECT_NO_THROW(tracker->Update());

  for (const Shift& outside : {Shift{98, 0, 0}, Shift{0, 0, -97}})
  {
    points->SetPoint(0, MakePoint(0, 0, 0) + Millimetres(outside));
    EXPECT_THAT([&] { tracker->Update(); }, test::ThrowsError("is outside of buffered region"));
  }
}

TEST(BlockMatching, CostsEqualThePlainSum)
{
  const auto moving = Texture(1);
  const auto reference = Texture(2);
  const auto costs = MakeCostImage(0.0f);
  SearchBlock(*moving, *reference, {16, 17, 16}, *costs);

  for (const Shift& shift : {Shift{-16, -16, -16}, Shift{15, 15, 15}, Shift{3, -7, 11}})
  {
    double sum = 0.0;
    for (const Index3D& inBlock : Cube(kBlockSize))
    {
      const Index3D voxel = inBlock + Shift{16, 17, 16};
      sum += std::pow(moving->GetPixel(voxel + shift) - reference->GetPixel(voxel), 2);
    }
    EXPECT_EQ(costs->GetPixel(Index3D::Filled(kReach) + shift), static_cast<float>(std::sqrt(sum))) << shift;

    const auto blockSize = itk::Size<3>::Filled(kBlockSize);
    itk::ImageRegionConstIterator<Volume> a(moving, {Index3D{16, 17, 16} + shift, blockSize});
    itk::ImageRegionConstIterator<Volume> b(reference, {Index3D{16, 17, 16}, blockSize});
    EXPECT_EQ(OpenTracker::EvaluateCostFunction(a, b), std::sqrt(sum)) << shift;
  }
}

TEST(BlockMatching, AccumulationEqualsBruteForce)
{
  const auto costs = MakeCostImage(3.0f);
  const auto previous = MakeCostImage(kImpossible);
  std::mt19937 random(1);
  for (const Index3D& voxel : Cube(kBlockSize))
    if (random() % 100 == 0)
      previous->SetPixel(voxel, static_cast<float>(random() % 1000));

  const auto sums = Accumulate(*costs, *previous, 2);
  std::int64_t outliers = 0;
  for (const Index3D& voxel : Cube(kBlockSize))
  {
    float lowest = kImpossible;
    for (const Index3D& step : Cube(5))
    {
      const Index3D neighbor = voxel + (step - Index3D::Filled(2));
      const float value = previous->GetBufferedRegion().IsInside(neighbor) ? previous->GetPixel(neighbor) : kImpossible;
      lowest = std::min(lowest, value);
      outliers += value == kImpossible;
    }
    ASSERT_EQ(sums->GetPixel(voxel), lowest + 3.0f) << voxel;
  }
  EXPECT_EQ(CountOutliers(*previous, 2).outliers, outliers);
}

} // namespace
} // namespace vesk
