#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

/// A voxel position, or an offset between two.
struct ShortVector
{
  std::int16_t x = 0, y = 0, z = 0;

  constexpr ShortVector() = default;
  constexpr ShortVector(int x, int y, int z)
    : x(static_cast<std::int16_t>(x)), y(static_cast<std::int16_t>(y)), z(static_cast<std::int16_t>(z))
  {}

  constexpr ShortVector operator+(ShortVector other) const { return {x + other.x, y + other.y, z + other.z}; }
  constexpr ShortVector operator-(ShortVector other) const { return {x - other.x, y - other.y, z - other.z}; }
  bool operator==(const ShortVector&) const = default;

  /// Different for any two positions, and far apart for neighbours. The order of thinning, and so every skeleton,
  /// depends on it.
  constexpr std::uint64_t hash() const
  {
    std::uint64_t bits = std::uint64_t{static_cast<std::uint16_t>(x)} |
                         std::uint64_t{static_cast<std::uint16_t>(y)} << 16 |
                         std::uint64_t{static_cast<std::uint16_t>(z)} << 32;
    bits = (bits ^ bits >> 30) * 0xbf58476d1ce4e5b9;
    bits = (bits ^ bits >> 27) * 0x94d049bb133111eb;
    return bits ^ bits >> 31;
  }
};

template <>
struct std::hash<ShortVector>
{
  std::size_t operator()(ShortVector voxel) const noexcept { return voxel.hash(); }
};

using ShortVectorList = std::vector<ShortVector>;

/// A number for each of some voxels.
class ShortVectorToLongMap
{
public:
  static constexpr std::int32_t kAbsent = -1;

  std::int32_t get(ShortVector voxel) const;
  /// A voxel that has a number keeps it.
  void insert(ShortVector voxel, std::int32_t value) { m_Values.try_emplace(voxel, value); }

private:
  std::unordered_map<ShortVector, std::int32_t> m_Values;
};

/// A voxel position. Inside namespace `vesk`, write `::Point3D`.
class Point3D
{
public:
  explicit Point3D(ShortVector position) : m_Position(position) {}
  Point3D(std::int16_t x, std::int16_t y, std::int16_t z) : m_Position(x, y, z) {}

  ShortVector getPosition() const { return m_Position; }

private:
  ShortVector m_Position;
};

/// A voxel with the vector to the nearest background voxel, in the units of the spacing.
class DistancePoint3D : public Point3D
{
public:
  DistancePoint3D(ShortVector position, float dx, float dy, float dz);

  float getDx() const { return m_Dx; }
  float getDy() const { return m_Dy; }
  float getDz() const { return m_Dz; }
  float getDistance() const { return m_Distance; }
  float getSquaredDistance() const { return m_SquaredDistance; }

  void setDistanceVector(float dx, float dy, float dz);
  void setDx(float dx) { setDistanceVector(dx, m_Dy, m_Dz); }
  void setDy(float dy) { setDistanceVector(m_Dx, dy, m_Dz); }
  void setDz(float dz) { setDistanceVector(m_Dx, m_Dy, dz); }

  /// The setters call this themselves.
  void updateDistance();

private:
  float m_Dx, m_Dy, m_Dz;
  float m_Distance = 0;
  float m_SquaredDistance = 0;
};

/// Does not own its points.
using DistancePointList = std::vector<DistancePoint3D*>;

/// Finds points by their position. It does not own them.
///
/// Thinning looks up every face neighbour of the border in it, so it is a flat table with linear probing: one cache
/// line for most lookups, where a table of linked nodes takes two or three.
class BorderVoxelHashMap
{
public:
  struct Slot
  {
    std::uint64_t key = kEmpty;
    DistancePoint3D* point = nullptr;
  };
  /// A slot of the table, or null for none.
  using Position = const Slot*;

  /// Null when there is none.
  DistancePoint3D* getPoint(ShortVector voxel) const;
  /// end() when there is none.
  Position findPoint(ShortVector voxel) const;
  Position end() const { return nullptr; }

  /// Ignores null. A point at a position that the map holds replaces the one there.
  void insertPoint(DistancePoint3D* point);
  void erasePoint(ShortVector voxel) { erasePosition(findPoint(voxel)); }
  /// Ignores end().
  void erasePosition(Position position);
  /// For a caller that made the points with `new` and keeps them nowhere else.
  void clearAndDelete();

  /// Holds these points and no others. Points in the order of their positions' hashes fill the table from its start to
  /// its end, one cache line after the other.
  template <class Points, class PointOf = std::identity>
  void assign(const Points& points, PointOf pointOf = {})
  {
    reset(points.size());
    for (const auto& point : points)
      insertPoint(std::invoke(pointOf, point));
  }

  std::size_t size() const { return m_Size; }

  /// Asks the cache for the slot where a lookup of the voxel starts, so that the lookup itself does not wait.
  void prefetch(ShortVector voxel) const
  {
    if (!m_Slots.empty())
      __builtin_prefetch(&m_Slots[voxel.hash() >> m_HomeShift]);
  }

private:
  /// No position packs to 0: the packing sets a bit above the coordinates.
  static constexpr std::uint64_t kEmpty = 0;

  static std::uint64_t keyOf(ShortVector voxel);
  std::size_t home(std::uint64_t key) const;
  /// Empty, with room for that many points.
  void reset(std::size_t points);
  void grow();

  std::vector<Slot> m_Slots; ///< a power of two of them, at most half full
  int m_HomeShift = 64;      ///< a key's home is the top bits of its hash, as many as number the slots
  std::size_t m_Size = 0;
};

BorderVoxelHashMap createBorderVoxelHashMap(const DistancePointList& points);

/// Visits each element of a list of scattered points in order, which mostly means waiting for memory. So before each
/// visit it asks the cache for the point 16 elements on, and lets `prefetch` ask for what the visit of the point 8 on
/// will read, whose own memory has arrived by then. `pointOf` gives an element's point.
template <class List, class Prefetch, class Visit, class PointOf = std::identity>
void forEachAhead(List& list, Prefetch prefetch, Visit visit, PointOf pointOf = {})
{
  constexpr std::size_t kAhead = 16;
  const std::size_t size = list.size();
  for (std::size_t i = 0; i < size; ++i)
  {
    if (i + kAhead < size)
      __builtin_prefetch(&*std::invoke(pointOf, list[i + kAhead]));
    if (i + kAhead / 2 < size)
      prefetch(*std::invoke(pointOf, list[i + kAhead / 2]));
    visit(list[i]);
  }
}
