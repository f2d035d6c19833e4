#include "cardiac/motion/SurfaceToDeformationImageFilter.h"
#include "cardiac/motion/ThinPlateSpline.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>
#include <vtkPolyData.h>

#include <random>

namespace vesk
{
namespace
{

using test::ThrowsError;
using Motion = std::function<Point3D(const Point3D&)>;

const Point3D kCenter = MakePoint(30, -20, 50);
constexpr unsigned int kSize = 16;

Point3D Rest(const Point3D& point)
{
  return point;
}

Point3D Shift(const Point3D& point)
{
  return point + MakeVector(3, 4, 0);
}

Point3D Grow(const Point3D& point)
{
  return kCenter + (point - kCenter) * 1.1;
}

Point3D Ripple(const Point3D& point)
{
  return point + MakeVector(std::sin(point[2] / 5), std::cos(point[0] / 7), std::sin(point[1] / 4));
}

/// Along a spiral on a sphere of radius 20.
std::vector<Point3D> SpherePoints(int count, const Motion& motion)
{
  std::vector<Point3D> points;
  for (int i = 0; i < count; ++i)
  {
    const double z = 1.0 - (2.0 * i + 1.0) / count;
    const double ring = std::sqrt(1.0 - z * z);
    points.push_back(motion(kCenter + MakeVector(ring * std::cos(2.4 * i), ring * std::sin(2.4 * i), z) * 20.0));
  }
  return points;
}

Surface::Pointer MovingSphere(const std::vector<Motion>& steps, int count = 300)
{
  const auto surface = Surface::New();
  for (unsigned int timeStep = 0; timeStep < steps.size(); ++timeStep)
  {
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    for (const Point3D& point : SpherePoints(count, steps[timeStep]))
      points->InsertNextPoint(point.GetDataPointer());
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    surface->SetVtkPolyData(polyData, timeStep);
  }
  return surface;
}

/// Turned, mirrored and anisotropic. Time step t holds the voxels whose x index is above t.
Image::Pointer Mask(unsigned int timeSteps)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<short>(), {kSize, kSize, kSize, timeSteps});
  const auto grid = mask->GetGeometry()->Clone();
  grid->SetSpacing(MakeVector(1, 2, 1.5));
  grid->SetOrigin(kCenter - MakeVector(7.3, 15, 11));
  grid->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 2, 3), 0.7));
  grid->Compose(AffineTransform3D::About(
    kCenter, MatrixFromColumns(MakeVector(1, 0, 0), MakeVector(0, -1, 0), MakeVector(0, 0, 1))));
  mask->SetGeometry(grid);
  for (unsigned int timeStep = 0; timeStep < timeSteps; ++timeStep)
    for (unsigned int voxel = 0; voxel < mask->GetNumberOfVoxels(); ++voxel)
      mask->GetVoxels<short>(timeStep)[voxel] = voxel % kSize > timeStep ? 256 : 0;
  return mask;
}

itk::ImageRegionIndexRange<3> Voxels()
{
  return itk::ImageRegionIndexRange<3>(itk::Size<3>::Filled(kSize));
}

ThinPlateSpline::Superclass::Pointer PlainSpline(const std::vector<Point3D>& from, const std::vector<Point3D>& to)
{
  const auto spline = ThinPlateSpline::Superclass::New();
  spline->GetModifiableSourceLandmarks()->GetPoints()->CastToSTLContainer() = from;
  spline->GetModifiableTargetLandmarks()->GetPoints()->CastToSTLContainer() = to;
  spline->ComputeWMatrix();
  return spline;
}

class DeformationImage : public testing::Test
{
protected:
  void ExpectLengths(unsigned int timeStep, const Motion& motion) const
  {
    for (const Index3D& voxel : Voxels())
    {
      const Point3D world = filter->GetMaskImage()->GetGeometry()->VoxelToWorld(voxel);
      ASSERT_NEAR(filter->GetOutput()->GetPixelValue(voxel, timeStep),
                  voxel[0] > timeStep ? world.EuclideanDistanceTo(motion(world)) : -1.0, 1e-4)
        << voxel << " of step " << timeStep;
    }
  }

  void ExpectAll(unsigned int timeStep, double value) const
  {
    EXPECT_EQ(filter->GetOutput()->ComputeScalarRange(timeStep), std::pair(value, value)) << timeStep;
  }

  test::StreamCapture console{std::cout};
  SurfaceToDeformationImageFilter::Pointer filter = SurfaceToDeformationImageFilter::New();
};

TEST_F(DeformationImage, HoldsTheLengthOfAffineMotion)
{
  filter->SetInput(MovingSphere({Rest, Rest, Grow, [](const Point3D& point) { return Shift(Grow(point)); }}));
  filter->SetMaskImage(Mask(4));
  filter->Update();
  ExpectAll(0, -1.0);
  ExpectLengths(1, Grow);
  ExpectLengths(2, Shift);
  ExpectAll(3, 0.0);

  filter->GenerateAllTimeStepsOff();
  filter->SetTimeStepsToInclude({2, 3});
  filter->WriteToTargetTimeStepOn();
  filter->Update();
  ExpectAll(2, 0.0);
  ExpectLengths(3, Shift);

  filter->SetTimeStepsToInclude({});
  filter->Update();
  ExpectAll(3, 0.0);
}

TEST_F(DeformationImage, FollowsTheGeometryOfEachInput)
{
  const auto shifted = MovingSphere({Rest});
  shifted->GetGeometry()->Translate(MakeVector(3, 4, 0));
  filter->SetInput(0, MovingSphere({Rest}));
  filter->SetInput(1, shifted);
  filter->SetMaskImage(Mask(2));
  filter->Update();
  ExpectLengths(0, Shift);

  const auto twoSteps = MovingSphere({Rest, Rest});
  twoSteps->GetGeometry(1)->Translate(MakeVector(3, 4, 0));
  EXPECT_EQ(twoSteps->GetGeometry(0)->GetOrigin(), Point3D(0.0));
  filter = SurfaceToDeformationImageFilter::New();
  filter->SetInput(twoSteps);
  filter->SetMaskImage(Mask(2));
  filter->Update();
  ExpectLengths(0, Shift);

  std::ranges::fill(filter->GetMaskImage()->GetVoxels<short>(), 0);
  filter->GetMaskImage()->Modified();
  filter->Update();
  ExpectAll(0, -1.0);
}

TEST_F(DeformationImage, FieldLiesWhereTheMaskDoes)
{
  filter->SetInput(MovingSphere({Rest, Ripple}));
  filter->SetMaskImage(Mask(2));
  filter->SetCalculateDeformationFields(true);
  filter->SetPreserveTransforms(true);
  filter->Update();

  std::vector<Point3D> from, to;
  for (int point = 0; point < 300; point += 3)
  {
    from.push_back(SpherePoints(300, Rest)[point]);
    to.push_back(Ripple(from.back()));
    EXPECT_LT(filter->GetTransform(0)->TransformPoint(from.back()).EuclideanDistanceTo(to.back()), 1e-6);
  }

  const auto plain = PlainSpline(from, to);
  ExpectLengths(0, [&](const Point3D& point) { return plain->TransformPoint(point); });
  const auto field = filter->GetVectorField(0);
  for (const Index3D& voxel : Voxels())
  {
    const Point3D world = field->TransformIndexToPhysicalPoint<double>(voxel);
    const Point3D expected = voxel[0] > 0 ? plain->TransformPoint(world) : world;
    ASSERT_LT(expected.EuclideanDistanceTo(world + Vector3D(field->GetPixel(voxel))), 1e-4) << voxel;
  }
  EXPECT_THAT([&] { filter->GetVectorField(1); }, ThrowsError("beyond bounds"));
  EXPECT_THAT([&] { filter->GetTransform(1); }, ThrowsError("beyond bounds"));
}

TEST_F(DeformationImage, RefusesInputsThatDoNotAgree)
{
  const auto fewerPoints = MovingSphere({Rest}, 30);
  const auto one = MovingSphere({Rest});
  const auto four = MovingSphere({Rest, Shift, Grow, Ripple});
  const struct
  {
    std::vector<Surface::Pointer> inputs;
    unsigned int maskSteps;
    std::vector<unsigned int> included;
    const char* message;
  } cases[] = {
    {{}, 1, {}, "Surface is NULL!"},
    {{one, nullptr, one}, 3, {}, "Surface is NULL!"},
    {{one}, 1, {}, "at least 2 time steps"},
    {{four}, 3, {}, "surface and mask image differ!"},
    {{four}, 1, {}, "surface and mask image differ!"},
    {{four}, 4, {0, 7}, "larger than number of time steps!"},
    {{four}, 4, {1, 1}, "source and target time step are equal."},
    {{one, fewerPoints}, 2, {}, "same number of points!"},
    {{one, Surface::New()}, 2, {}, "Surface2 is NULL!"},
  };
  for (const auto& [inputs, maskSteps, included, message] : cases)
  {
    filter = SurfaceToDeformationImageFilter::New();
    for (unsigned int input = 0; input < inputs.size(); ++input)
      filter->SetInput(input, inputs[input]);
    filter->SetMaskImage(Mask(maskSteps));
    filter->SetGenerateAllTimeSteps(included.empty());
    filter->SetTimeStepsToInclude(included);
    EXPECT_THAT([&] { filter->Update(); }, ThrowsError(message));
  }
}

/// Scattered through a box of 80 mm far from the origin, as the landmarks of a heart can be.
std::vector<Point3D> ScatteredPoints(int count)
{
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-40.0, 40.0);
  std::vector<Point3D> points(count);
  for (Point3D& point : points)
    point = MakePoint(-150 + uniform(random), 220 + uniform(random), -900 + uniform(random));
  return points;
}

TEST(ThinPlateSpline, AgreesWithItkToANanometreWhereTheSystemIsRegular)
{
  for (const auto& from : {SpherePoints(4, Rest), SpherePoints(100, Ripple), ScatteredPoints(120)})
  {
    std::vector<Point3D> to;
    std::ranges::transform(from, std::back_inserter(to), Ripple);
    const auto spline = ThinPlateSpline::New();
    spline->Fit(from, to);
    const auto plain = PlainSpline(from, to);
    for (const auto& points : {from, SpherePoints(10, Grow), ScatteredPoints(10)})
      for (const Point3D& point : points)
        EXPECT_LT(spline->TransformPoint(point).EuclideanDistanceTo(plain->TransformPoint(point)), 1e-9)
          << from.size() << " landmarks, at " << point;
  }
}

TEST(ThinPlateSpline, AgreesWithItkWhereTheSystemIsSingularOrNearly)
{
  const auto flatten = [](const Point3D& point) { return MakePoint(point[0], point[1], 50.0); };
  std::vector<Point3D> twiceInOnePlace = SpherePoints(30, Rest);
  twiceInOnePlace.push_back(twiceInOnePlace[11]);
  // A micrometre out of one plane, as a traced ring of landmarks can be: ITK's SVD drops the direction across the
  // plane, and so must we, though the system is regular in double precision.
  std::vector<Point3D> nearlyFlat = SpherePoints(20, flatten);
  for (std::size_t i = 0; i < nearlyFlat.size(); ++i)
    nearlyFlat[i][2] += i % 2 ? 1e-3 : -1e-3;
  // And two landmarks a hundredth of a nanometre apart.
  std::vector<Point3D> nearlyTwice = twiceInOnePlace;
  nearlyTwice.back()[0] += 1e-11;
  for (const auto& from : {SpherePoints(1, Rest), SpherePoints(3, Rest), SpherePoints(20, flatten), twiceInOnePlace,
                           nearlyFlat, nearlyTwice})
  {
    std::vector<Point3D> to;
    std::ranges::transform(from, std::back_inserter(to), Ripple);
    const auto spline = ThinPlateSpline::New();
    spline->Fit(from, to);
    const auto plain = PlainSpline(from, to);
    for (const Point3D& point : SpherePoints(10, Grow))
      EXPECT_LT(spline->TransformPoint(point).EuclideanDistanceTo(plain->TransformPoint(point)), 1e-6) << from.size();
  }
}

} // namespace
} // namespace vesk
