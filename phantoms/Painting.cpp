#include "phantoms/Painting.h"

#include "platform/common/Parallel.h"
#include "platform/common/Volumes.h"

#include <cmath>
#include <random>

namespace vesk::phantoms
{
namespace
{

template <class TImage>
typename TImage::Pointer Allocate(const Grid& grid)
{
  const auto image = TImage::New();
  image->SetRegions(grid.size);
  image->SetSpacing(grid.spacing);
  image->Allocate();
  return image;
}

void ForEachSlice(const itk::ImageBase<3>& image, const std::function<void(itk::SizeValueType)>& function)
{
  ForEachInParallel(0, image.GetBufferedRegion().GetSize(2), function);
}

} // namespace

ScanImage::Pointer UniformScan(const Grid& grid, short value)
{
  const auto scan = Allocate<ScanImage>(grid);
  scan->FillBuffer(value);
  return scan;
}

MaskImage::Pointer MaskOf(const Grid& grid, const std::function<bool(const Point3D&)>& contains)
{
  return LabelsOf(grid, [&](const Point3D& point) { return static_cast<unsigned char>(contains(point)); });
}

MaskImage::Pointer LabelsOf(const Grid& grid, const std::function<unsigned char(const Point3D&)>& label)
{
  const auto mask = Allocate<MaskImage>(grid);
  ForEachSlice(*mask, [&](std::size_t z) {
    unsigned char* voxel = mask->GetBufferPointer() + z * grid.size[0] * grid.size[1];
    for (std::size_t y = 0; y < grid.size[1]; ++y)
      for (std::size_t x = 0; x < grid.size[0]; ++x)
        *voxel++ = label(MakePoint(x * grid.spacing[0], y * grid.spacing[1], z * grid.spacing[2]));
  });
  return mask;
}

MaskImage::Pointer MaskOf(const Grid& grid, const Blob& blob)
{
  return MaskOf(grid, [&](const Point3D& point) { return blob.Contains(point); });
}

void Paint(ScanImage& scan, const MaskImage& mask, short value)
{
  std::ranges::transform(volumes::Voxels(scan), volumes::Voxels(mask), scan.GetBufferPointer(),
                         [value](short old, unsigned char inside) { return inside ? value : old; });
}

void AddNoise(ScanImage& scan, double sigma, unsigned int seed, const MaskImage* mask)
{
  const std::size_t sliceSize = scan.GetOffsetTable()[2];
  short* const voxels = scan.GetBufferPointer();

  // Each slice has a generator of its own, so the noise does not depend on the number of threads.
  ForEachSlice(scan, [&](std::size_t z) {
    std::seed_seq seeds{seed, static_cast<unsigned int>(z)};
    std::mt19937 random(seeds);
    std::normal_distribution<float> normal;
    for (std::size_t i = z * sliceSize; i < (z + 1) * sliceSize; ++i)
      if (!mask || mask->GetBufferPointer()[i])
        voxels[i] = static_cast<short>(voxels[i] + std::lround(sigma * normal(random)));
  });
}

} // namespace vesk::phantoms
