#include "phantoms/LesionPhantom.h"

#include "platform/common/Parallel.h"
#include "platform/common/Volumes.h"

#include <cmath>

namespace vesk::phantoms
{
namespace
{

constexpr int kSamplesPerAxis = 5;

template <class TImage>
typename TImage::Pointer Allocate(const PlacedGrid& grid)
{
  const auto image = TImage::New();
  image->SetRegions(grid.size);
  image->SetSpacing(grid.spacing);
  image->SetDirection(grid.direction);
  itk::ContinuousIndex<double, 3> middle;
  for (unsigned axis = 0; axis < 3; ++axis)
    middle[axis] = static_cast<double>(grid.size[axis] / 2);
  image->SetOrigin(MakePoint(0, 0, 0));
  const Point3D middleFromOrigin = image->template TransformContinuousIndexToPhysicalPoint<double>(middle);
  image->SetOrigin(grid.centre - (middleFromOrigin - MakePoint(0, 0, 0)));
  image->Allocate();
  return image;
}

} // namespace

itk::Image<float, 3>::Pointer CoverOf(const PlacedGrid& grid, const std::function<bool(const Point3D&)>& contains)
{
  const auto cover = Allocate<itk::Image<float, 3>>(grid);
  const std::size_t sliceSize = grid.size[0] * grid.size[1];
  ForEachInParallel(0, grid.size[2], [&](itk::SizeValueType z) {
    float* voxel = cover->GetBufferPointer() + z * sliceSize;
    for (itk::SizeValueType y = 0; y < grid.size[1]; ++y)
      for (itk::SizeValueType x = 0; x < grid.size[0]; ++x, ++voxel)
      {
        int covered = 0;
        for (int k = 0; k < kSamplesPerAxis; ++k)
          for (int j = 0; j < kSamplesPerAxis; ++j)
            for (int i = 0; i < kSamplesPerAxis; ++i)
            {
              const auto at = [](itk::SizeValueType voxelIndex, int sample) {
                return static_cast<double>(voxelIndex) + (sample + 0.5) / kSamplesPerAxis - 0.5;
              };
              const itk::ContinuousIndex<double, 3> index(std::array{at(x, i), at(y, j), at(z, k)}.data());
              covered += contains(cover->TransformContinuousIndexToPhysicalPoint<double>(index));
            }
        *voxel = static_cast<float>(covered) / (kSamplesPerAxis * kSamplesPerAxis * kSamplesPerAxis);
      }
  });
  return cover;
}

ScanImage::Pointer ScanOf(const PlacedGrid& grid, const PartialVolumeLesion& lesion)
{
  const auto cover = CoverOf(grid, lesion.contains);
  const auto scan = Allocate<ScanImage>(grid);
  const double contrast = lesion.inside - lesion.outside;
  std::ranges::transform(volumes::Voxels(*cover), scan->GetBufferPointer(), [&](float share) {
    return static_cast<short>(std::lround(lesion.outside + contrast * share));
  });
  if (lesion.noiseSigma > 0)
    AddNoise(*scan, lesion.noiseSigma, lesion.seed);
  return scan;
}

Matrix3D TurnedAxes(const Vector3D& axis, double radians, bool mirrored)
{
  Matrix3D turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), axis, radians).matrix;
  if (mirrored)
    for (unsigned row = 0; row < 3; ++row)
      turn(row, 0) = -turn(row, 0);
  return turn;
}

} // namespace vesk::phantoms
