#include "tests/images/ObliqueImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

namespace vesk::test
{

Image::Pointer ObliqueImage(const std::vector<unsigned>& extents)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), extents);

  const AffineTransform3D mirrored{
    MatrixFromColumns(MakeVector(-0.7, 0, 0), MakeVector(0, 1.3, 0), MakeVector(0, 0, 2.5)),
    MakeVector(-112.5, 40.25, 1234.5)};
  const auto turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.6);
  for (unsigned step = 0; step < image->GetTimeSteps(); ++step)
  {
    image->GetGeometry(step)->SetIndexToWorldTransform(turn * mirrored);
    image->GetGeometry(step)->SetTimeBounds({40.0 * step, 40.0 * (step + 1)});
    const std::span<short> voxels = image->GetVoxels<short>(step);
    std::iota(voxels.begin(), voxels.end(), step * voxels.size());
  }
  return image;
}

void ExpectSameImage(const Image& actual, const Image& expected, double toleranceMM)
{
  ASSERT_EQ(actual.GetDimensions(), expected.GetDimensions());
  ASSERT_EQ(actual.GetPixelType().GetItkTypeAsString(), expected.GetPixelType().GetItkTypeAsString());
  for (unsigned step = 0; step < expected.GetTimeSteps(); ++step)
  {
    SCOPED_TRACE(testing::Message() << "time step " << step);
    EXPECT_EQ(std::memcmp(actual.GetVolumeData(step), expected.GetVolumeData(step), expected.GetVolumeBytes()), 0);
    for (unsigned corner = 0; corner < BoundingBox::kCorners; ++corner)
    {
      const Point3D place = expected.GetGeometry(step)->GetCornerPoint(corner);
      EXPECT_LE(actual.GetGeometry(step)->GetCornerPoint(corner).EuclideanDistanceTo(place), toleranceMM);
    }
  }
}

} // namespace vesk::test
