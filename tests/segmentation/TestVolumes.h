#pragma once

#include "segmentation/ReservedValues.h"
#include "segmentation/Volumes.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>

#include <random>
#include <vector>

namespace vesk::test
{
using namespace itk::segmentation;

using Index = itk::Index<3>;
using Size = itk::Size<3>;
using Region = itk::ImageRegion<3>;

/// A region start that shows code which takes an index for a buffer position.
constexpr Index kShiftedStart{{-3, 40, 7}};

inline auto Indices(const Region& region)
{
  return itk::ImageRegionIndexRange<3>(region);
}

/// `valueAt` gets positions counted from the region's start, in memory order.
template <typename TPixel, typename TValueAt>
typename Volume<TPixel>::Pointer MakeVolume(const Size& size, TValueAt valueAt, const Index& start = {})
{
  const auto volume = Volume<TPixel>::New();
  volume->SetRegions(Region(start, size));
  volume->Allocate();
  TPixel* voxel = volume->GetBufferPointer();
  for (const Index& position : Indices(Region(size)))
    *voxel++ = static_cast<TPixel>(valueAt(position));
  return volume;
}

template <typename TPixel>
typename Volume<TPixel>::Pointer Uniform(const Size& size, double value)
{
  return MakeVolume<TPixel>(size, [&](const Index&) { return value; });
}

/// A volume one voxel high and deep.
template <typename TPixel>
typename Volume<TPixel>::Pointer Row(const std::vector<TPixel>& values)
{
  return MakeVolume<TPixel>({values.size(), 1, 1}, [&](const Index& p) { return values[p[0]]; });
}

template <typename TPixel>
typename Volume<TPixel>::Pointer RandomVolume(const Size& size, int lowest, int highest, unsigned int seed,
                                              const Index& start = {})
{
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> value(lowest, highest);
  return MakeVolume<TPixel>(
    size, [&](const Index&) { return value(random); }, start);
}

inline bool InBall(const Index& p, const Index& centre, double radius)
{
  const auto d = p - centre;
  return static_cast<double>(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= radius * radius;
}

inline bool OnFace(const Index& p, const Size& size)
{
  Region inner(size);
  return !inner.ShrinkByRadius(1) || !inner.IsInside(p);
}

/// The voxels in a form that compares across pixel types and prints.
template <typename TImagePointer>
std::vector<double> Values(const TImagePointer& image)
{
  return {Voxels(*image).begin(), Voxels(*image).end()};
}

template <typename TFilterPointer>
std::vector<double> Result(const TFilterPointer& filter)
{
  filter->UpdateLargestPossibleRegion();
  return Values(filter->GetOutput());
}

} // namespace vesk::test
