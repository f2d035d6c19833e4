#include "cardiac/geometry/Directed3DTubeSampler.h"
#include "mesh/GeodesicSphere.h"
#include "platform/common/Angles.h"
#include "platform/data/Space.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>

#include <numeric>
#include <random>
#include <set>

namespace
{

using vesk::kDegree;
using Sampler = itk::Directed3DTubeSampler;
using Direction = itk::Vector<double, 3>;

const Direction kZ = vesk::MakeVector(0.0, 0.0, 1.0);

std::vector<Direction> RandomDirections(int count)
{
  std::mt19937 random(1);
  std::normal_distribution<double> normal;
  std::vector<Direction> directions(count);
  for (Direction& direction : directions)
  {
    std::ranges::generate(direction, [&] { return normal(random); });
    direction.Normalize();
  }
  return directions;
}

/// Relative to the centre of the mask.
std::vector<Direction> VoxelsWith(short label, const Sampler& sampler, const Direction& direction)
{
  const auto mask = sampler.GetMask(direction);
  std::vector<Direction> voxels;
  for (const auto& voxel : itk::ImageRegionIndexRange<3>(mask->GetBufferedRegion()))
    if (mask->GetPixel(voxel) == label)
      voxels.emplace_back((voxel - sampler.GetMaskOffset()).data());
  return voxels;
}

TEST(TubeSampler, HasOneMaskForEachDirection)
{
  for (const auto& [resolution, count] : {std::pair{0, 12u}, {1, 42u}, {2, 162u}})
  {
    std::set<Sampler::MaskType*> masks;
    for (const Direction& direction : RandomDirections(3000))
      masks.insert(Sampler::GetInstance(9, 3, resolution)->GetMask(direction));
    EXPECT_EQ(masks.size(), count);
  }
  EXPECT_THAT([] { Sampler::GetInstance(9, 3, -1); }, vesk::test::ThrowsError("resolution -1"));
}

TEST(TubeSampler, RefusesAQueryWithoutDirection)
{
  const Sampler* sampler = Sampler::GetInstance(9, 3, 1);
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  for (const Direction& query :
       {Direction(0.0), vesk::MakeVector(0, kInfinity, 0), vesk::MakeVector(std::nan(""), 1, 0)})
    EXPECT_THAT([&] { sampler->GetMask(query); }, vesk::test::ThrowsError("needs a direction")) << query;
}

TEST(TubeSampler, MaskAlongZHasCoreAndRing)
{
  for (const Direction& direction : {kZ, -kZ})
  {
    EXPECT_EQ(VoxelsWith(Sampler::kCoreLabel, *Sampler::GetInstance(9, 3, 1), direction).size(), 45u);
    EXPECT_EQ(VoxelsWith(Sampler::kRingLabel, *Sampler::GetInstance(9, 3, 1), direction).size(), 180u);
  }
}

TEST(TubeSampler, ChoosesTheNearestDirectionAtAnyLength)
{
  const Sampler* sampler = Sampler::GetInstance(9, 3, 2);
  auto vertices = vesk::HalvedGeodesicSphere(2).points;
  for (const Direction& query : RandomDirections(200))
  {
    const auto distance = [&](const auto& vertex) { return (vertex.GetVectorFromOrigin() - query).GetNorm(); };
    std::ranges::partial_sort(vertices, vertices.begin() + 2, {}, distance);
    EXPECT_LT(distance(vertices[0]), 11.0 * kDegree);
    if (distance(vertices[1]) < 1.002 * distance(vertices[0]))
      continue;
    for (const double length : {0.001, 1.0, 100.0, 1e4})
      EXPECT_EQ(sampler->GetMask(query * length), sampler->GetMask(vertices[0].GetVectorFromOrigin()));
  }
}

TEST(TubeSampler, CoreRunsAlongTheQuery)
{
  const Sampler* sampler = Sampler::GetInstance(31, 3, 2);
  for (const Direction& query : RandomDirections(30))
  {
    // Power iteration on the second moments of the core.
    const auto core = VoxelsWith(Sampler::kCoreLabel, *sampler, query);
    Direction axis = vesk::MakeVector(0.3, 0.5, 0.8);
    for (int iteration = 0; iteration < 20; ++iteration)
    {
      Direction next(0.0);
      for (const Direction& voxel : core)
        next += voxel * (voxel * axis);
      axis = next / next.GetNorm();
    }
    EXPECT_GT(std::abs(axis * query), std::cos(13.0 * kDegree)) << query;
  }
}

TEST(TubeSampler, StretchedTubeStaysInTheCentre)
{
  Sampler* sampler = Sampler::GetInstance(9, /*regions=*/4, 1);
  sampler->ReInitializeWithDifferentSpacing(vesk::MakeVector(3.0, 1.0, 1.0));
  const auto core = VoxelsWith(Sampler::kCoreLabel, *sampler, -kZ);
  EXPECT_EQ(core.size(), 3 * 45u);
  EXPECT_EQ(std::accumulate(core.begin(), core.end(), Direction(0.0)), Direction(0.0));
}

} // namespace
