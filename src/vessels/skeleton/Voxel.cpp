#include "vessels/skeleton/Voxel.h"

#include <cmath>

std::int32_t ShortVectorToLongMap::get(ShortVector voxel) const
{
  const auto found = m_Values.find(voxel);
  return found == m_Values.end() ? kAbsent : found->second;
}

DistancePoint3D::DistancePoint3D(ShortVector position, float dx, float dy, float dz)
  : Point3D(position), m_Dx(dx), m_Dy(dy), m_Dz(dz)
{
  updateDistance();
}

void DistancePoint3D::setDistanceVector(float dx, float dy, float dz)
{
  m_Dx = dx;
  m_Dy = dy;
  m_Dz = dz;
  updateDistance();
}

void DistancePoint3D::updateDistance()
{
  m_SquaredDistance = m_Dx * m_Dx + m_Dy * m_Dy + m_Dz * m_Dz;
  m_Distance = std::sqrt(m_SquaredDistance);
}

DistancePoint3D* BorderVoxelHashMap::getPoint(ShortVector voxel) const
{
  const Position position = findPoint(voxel);
  return position == end() ? nullptr : position->second;
}

void BorderVoxelHashMap::insertPoint(DistancePoint3D* point)
{
  if (point)
    m_Points[point->getPosition()] = point;
}

void BorderVoxelHashMap::erasePosition(Position position)
{
  if (position != end())
    m_Points.erase(position);
}

void BorderVoxelHashMap::clearAndDelete()
{
  for (const auto& [voxel, point] : m_Points)
    delete point;
  m_Points.clear();
}

BorderVoxelHashMap createBorderVoxelHashMap(const DistancePointList& points)
{
  BorderVoxelHashMap map;
  for (DistancePoint3D* point : points)
    map.insertPoint(point);
  return map;
}
