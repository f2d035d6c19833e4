#include "pipelines/items/ParameterReader.h"

namespace vesk
{

unsigned int ParameterReader::Count(int id)
{
  const int count = Value<int>(id);
  return Require(count >= 0) ? count : 0;
}

Index3D ParameterReader::Voxel(int id)
{
  return ToVoxel(Value<WorldPoint>(id));
}

Index3D ParameterReader::VoxelInside(int id)
{
  const Index3D voxel = Voxel(id);
  Require(m_Grid.MayHold(voxel));
  return voxel;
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
  const std::optional<Index3D> voxel = m_Grid.VoxelAt(point);
  return Require(voxel.has_value()) ? *voxel : Index3D{};
}

} // namespace vesk
