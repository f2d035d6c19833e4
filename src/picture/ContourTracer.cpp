#include "picture/ContourTracer.h"

#include "picture/ElementType.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>

namespace
{

constexpr int kInitialCapacity = 2048;
constexpr int kLeastGrowth = 16;

struct Pixel
{
  std::int64_t x, y;

  Pixel operator+(Pixel other) const { return {x + other.x, y + other.y}; }
  bool operator==(const Pixel&) const = default;
};

struct Heading
{
  Pixel ahead;
  Pixel side;   ///< where the background lies
  Pixel corner; ///< the end of the pixel's edge on that side
};

enum Direction
{
  kAlongX,
  kAgainstY,
  kAgainstX,
  kAlongY,
};

constexpr std::array kDirections{kAlongX, kAgainstY, kAgainstX, kAlongY};

constexpr std::array<Heading, 4> kHeadings{{
  {.ahead = {1, 0}, .side = {0, 1}, .corner = {1, 1}},
  {.ahead = {0, -1}, .side = {1, 0}, .corner = {1, 0}},
  {.ahead = {-1, 0}, .side = {0, -1}, .corner = {0, 0}},
  {.ahead = {0, 1}, .side = {-1, 0}, .corner = {0, 1}},
}};

/// The edge between a foreground pixel and the background at its side. A contour may pass a corner twice, but passes
/// each crack once.
struct Crack
{
  Pixel pixel;
  Direction direction;

  Pixel End() const { return pixel + kHeadings[direction].corner; }
  bool operator==(const Crack&) const = default;
};

using ElementTest = bool (*)(const void* data, std::int64_t index);

template <class T>
bool IsNonZero(const void* data, std::int64_t index)
{
  return static_cast<const T*>(data)[index] != 0;
}

struct Slice
{
  const void* data;
  std::int64_t width, height;
  ElementTest isNonZero;

  bool IsForeground(Pixel p) const
  {
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height && isNonZero(data, p.x + width * p.y);
  }
};

std::optional<Crack> FirstCrack(const Slice& slice, Pixel start)
{
  if (!slice.IsForeground(start))
    return std::nullopt;

  // The background below a pixel whose lower left neighbour is foreground may be a hole; that above it is not.
  if (!slice.IsForeground(start + Pixel{0, 1}) && !slice.IsForeground(start + Pixel{0, -1}) &&
      slice.IsForeground(start + Pixel{-1, 1}))
    return Crack{start, kAgainstX};

  for (const Direction direction : kDirections)
    if (!slice.IsForeground(start + kHeadings[direction].side))
      return Crack{start, direction};

  for (const Direction direction : kDirections)
  {
    const Pixel ahead = start + kHeadings[direction].ahead;
    if (!slice.IsForeground(ahead + kHeadings[direction].side))
      return Crack{ahead, direction};
  }
  return std::nullopt;
}

Crack NextCrack(const Slice& slice, Crack crack)
{
  const Pixel ahead = crack.pixel + kHeadings[crack.direction].ahead;
  const Pixel diagonal = ahead + kHeadings[crack.direction].side;
  if (slice.IsForeground(diagonal))
    return {diagonal, kDirections[(crack.direction + 3) % 4]};
  if (slice.IsForeground(ahead))
    return {ahead, crack.direction};
  return {crack.pixel, kDirections[(crack.direction + 1) % 4]};
}

/// The caller's block of points, kept with room for one more.
struct PointBuffer
{
  float* points;
  int& count;
  int& capacity;

  bool MakeRoom()
  {
    if (!points)
      return Resize(kInitialCapacity);
    const std::int64_t present = std::max(capacity, 0);
    return count < present || Resize(present + present / 2 + kLeastGrowth);
  }

  bool Append(Pixel corner)
  {
    float* point = points + 2 * std::ptrdiff_t{count++};
    point[0] = static_cast<float>(corner.x);
    point[1] = static_cast<float>(corner.y);
    return MakeRoom();
  }

  bool Resize(std::int64_t size)
  {
    void* moved = size <= INT_MAX ? std::realloc(points, size * 2 * sizeof(float)) : nullptr;
    if (!moved)
    {
      std::free(points);
      count = 0;
    }
    points = static_cast<float*>(moved);
    capacity = moved ? static_cast<int>(size) : 0;
    return moved != nullptr;
  }
};

bool Trace(const Slice& slice, Crack first, PointBuffer& contour)
{
  Crack crack = first;
  do
  {
    if (!contour.Append(crack.End()))
      return false;
    crack = NextCrack(slice, crack);
  } while (crack != first);
  return contour.Append(first.End());
}

} // namespace

float* veskIpTraceContour8(const veskIpPicDescriptor* pic, int start, int* count, int* capacity, float* buffer)
{
  Slice slice{pic->data, pic->n[0], pic->dim > 1 ? pic->n[1] : 1, nullptr};
  const auto chooseTest = [&]<class T>() { slice.isNonZero = &IsNonZero<T>; };
  if (!vesk::VisitElementType(pic->type, pic->bpe, chooseTest))
    return nullptr;

  *count = 0;
  if (!slice.data || slice.width == 0)
    return buffer;
  const std::optional<Crack> first = FirstCrack(slice, {start % slice.width, start / slice.width});
  if (!first)
    return buffer;

  PointBuffer contour{buffer, *count, *capacity};
  return contour.MakeRoom() && Trace(slice, *first, contour) ? contour.points : nullptr;
}
