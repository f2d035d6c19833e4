#include "vessels/skeleton/Voxel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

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

std::uint64_t BorderVoxelHashMap::keyOf(ShortVector voxel)
{
  constexpr std::uint64_t kPresent = std::uint64_t{1} << 48;
  return kPresent | std::uint64_t{static_cast<std::uint16_t>(voxel.x)} |
         std::uint64_t{static_cast<std::uint16_t>(voxel.y)} << 16 |
         std::uint64_t{static_cast<std::uint16_t>(voxel.z)} << 32;
}

std::size_t BorderVoxelHashMap::home(std::uint64_t key) const
{
  const ShortVector voxel(static_cast<std::int16_t>(key), static_cast<std::int16_t>(key >> 16),
                          static_cast<std::int16_t>(key >> 32));
  return voxel.hash() >> m_HomeShift;
}

BorderVoxelHashMap::Position BorderVoxelHashMap::findPoint(ShortVector voxel) const
{
  if (m_Size == 0)
    return end();
  const std::uint64_t key = keyOf(voxel);
  const std::size_t mask = m_Slots.size() - 1;
  for (std::size_t slot = home(key);; slot = (slot + 1) & mask)
  {
    if (m_Slots[slot].key == key)
      return &m_Slots[slot];
    if (m_Slots[slot].key == kEmpty)
      return end();
  }
}

DistancePoint3D* BorderVoxelHashMap::getPoint(ShortVector voxel) const
{
  const Position position = findPoint(voxel);
  return position == end() ? nullptr : position->point;
}

void BorderVoxelHashMap::insertPoint(DistancePoint3D* point)
{
  if (!point)
    return;
  if (2 * (m_Size + 1) > m_Slots.size())
    grow();
  const std::uint64_t key = keyOf(point->getPosition());
  const std::size_t mask = m_Slots.size() - 1;
  std::size_t slot = home(key);
  while (m_Slots[slot].key != kEmpty && m_Slots[slot].key != key)
    slot = (slot + 1) & mask;
  m_Size += m_Slots[slot].key == kEmpty;
  m_Slots[slot] = {key, point};
}

void BorderVoxelHashMap::erasePosition(Position position)
{
  if (position == end())
    return;
  // Moves each later entry of the run back into the gap when its home lies at or before the gap, so that no lookup
  // meets an empty slot before its key.
  const std::size_t mask = m_Slots.size() - 1;
  std::size_t gap = static_cast<std::size_t>(position - m_Slots.data());
  for (std::size_t next = (gap + 1) & mask; m_Slots[next].key != kEmpty; next = (next + 1) & mask)
  {
    const std::size_t wanted = home(m_Slots[next].key);
    if (((next - wanted) & mask) >= ((next - gap) & mask))
    {
      m_Slots[gap] = m_Slots[next];
      gap = next;
    }
  }
  m_Slots[gap] = {};
  --m_Size;
}

void BorderVoxelHashMap::reset(std::size_t points)
{
  constexpr std::size_t kFirstSlots = 64;
  const std::size_t slots = std::bit_ceil(std::max(kFirstSlots, 2 * points));
  m_Slots.assign(slots, {});
  m_HomeShift = 64 - std::countr_zero(slots);
  m_Size = 0;
}

void BorderVoxelHashMap::grow()
{
  std::vector<Slot> old = std::move(m_Slots);
  reset(old.size());
  for (const Slot& slot : old)
    if (slot.key != kEmpty)
      insertPoint(slot.point);
}

void BorderVoxelHashMap::clearAndDelete()
{
  for (Slot& slot : m_Slots)
    if (slot.key != kEmpty)
      delete std::exchange(slot, {}).point;
  m_Size = 0;
}

BorderVoxelHashMap createBorderVoxelHashMap(const DistancePointList& points)
{
  BorderVoxelHashMap map;
  for (DistancePoint3D* point : points)
    map.insertPoint(point);
  return map;
}
