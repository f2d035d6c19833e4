#include "shapemodel/Directed3DRegionSampler.h"

#include "mesh/GeodesicSphere.h"
#include "platform/common/Error.h"

#include <itkImageRegionIteratorWithIndex.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace itk
{
namespace
{

// In half sides of the cube. The cylinder's rims touch the inscribed sphere, so it fits whichever way it points.
constexpr double kCylinderRadius = 0.5;
constexpr double kCylinderHalfLength = 0.866;

} // namespace

const Directed3DRegionSampler* Directed3DRegionSampler::GetInstance(int size, int regions, int subdivisionDepth)
{
  if (regions < 1 || regions > std::min(size, 255) || subdivisionDepth < 0)
    VESK_THROW_FROM("Directed3DRegionSampler",
                    "No sampler has size " << size << ", " << regions << " regions and depth " << subdivisionDepth);

  static std::mutex mutex;
  static std::map<std::array<int, 3>, std::unique_ptr<const Directed3DRegionSampler>> instances;

  const std::scoped_lock lock(mutex);
  auto& instance = instances[{size, regions, subdivisionDepth}];
  if (!instance)
    instance.reset(new Directed3DRegionSampler(size, regions, subdivisionDepth));
  return instance.get();
}

Directed3DRegionSampler::Directed3DRegionSampler(int size, int regions, int subdivisionDepth)
  : m_Radius(size / 2), m_Regions(regions)
{
  for (const vesk::Point3D& point : vesk::HalvedGeodesicSphere(subdivisionDepth).points)
  {
    m_Directions.push_back(point.GetVectorFromOrigin());
    m_Masks.push_back(MakeMask(m_Directions.back()));
  }
}

auto Directed3DRegionSampler::MakeMask(const vesk::Vector3D& axis) const -> MaskType::Pointer
{
  const auto mask = MaskType::New();
  mask->SetRegions(MaskType::SizeType::Filled(2 * m_Radius + 1));
  mask->Allocate(true);

  const double halfSide = m_Radius + 0.5;
  for (ImageRegionIteratorWithIndex voxel(mask.GetPointer(), mask->GetBufferedRegion()); !voxel.IsAtEnd(); ++voxel)
  {
    vesk::Vector3D position;
    for (unsigned int d = 0; d < 3; ++d)
      position[d] = (voxel.GetIndex()[d] - m_Radius) / halfSide;
    const double along = position * axis;
    if (std::abs(along) < kCylinderHalfLength && (position - along * axis).GetNorm() <= kCylinderRadius)
      voxel.Set(1 + static_cast<int>(m_Regions * (along + kCylinderHalfLength) / (2 * kCylinderHalfLength)));
  }
  return mask;
}

auto Directed3DRegionSampler::GetMask(const Vector<float, 3>& direction) const -> const MaskType*
{
  const vesk::Vector3D wanted = direction;
  const auto nearest = std::ranges::max_element(m_Directions, {}, [&](const auto& axis) { return axis * wanted; });
  return m_Masks[nearest - m_Directions.begin()];
}

} // namespace itk
