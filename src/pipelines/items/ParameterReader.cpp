#include "pipelines/items/ParameterReader.h"

#include <cmath>

namespace vesk
{
namespace
{

/// Outside every image, and still far from overflowing.
constexpr double kFarIndex = 1 << 30;

itk::IndexValueType ToIndex(float millimetres, float origin, float spacing)
{
  const float voxels = (millimetres - origin) / spacing;
  const double index = std::isnan(voxels) ? -kFarIndex : std::clamp(voxels + 0.5, -kFarIndex, kFarIndex);
  return static_cast<itk::IndexValueType>(index);
}

} // namespace

unsigned int ParameterReader::Count(int id)
{
  const int count = Value<int>(id);
  return Require(count >= 0) ? count : 0;
}

Index3D ParameterReader::Voxel(int id)
{
  return ToVoxel(Value<WorldPoint>(id));
}

std::vector<Index3D> ParameterReader::Voxels(int id)
{
  std::vector<Index3D> voxels;
  if (const auto pointSet = Value<PointSet::ConstPointer>(id))
    for (const itk::Point<float, 3> point : pointSet->GetWorldPoints())
      voxels.push_back(ToVoxel({point[0], point[1], point[2]}));
  return voxels;
}

std::vector<Index3D> ParameterReader::Seeds(int pointSetId, int fallbackId)
{
  const std::vector<Index3D> seeds = Voxels(pointSetId);
  const Index3D fallback = Voxel(fallbackId);
  return seeds.empty() ? std::vector{fallback} : seeds;
}

bool ParameterReader::Require(bool condition)
{
  m_Failed = m_Failed || !condition;
  return condition;
}

Index3D ParameterReader::ToVoxel(const WorldPoint& point)
{
  Index3D voxel{};
  if (Require(m_Spacing && m_Origin))
    for (unsigned axis = 0; axis < 3; ++axis)
      voxel[axis] = ToIndex(point[axis], m_Origin[axis], m_Spacing[axis]);
  return voxel;
}

} // namespace vesk
