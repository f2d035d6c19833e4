#include "platform/pipeline/CorrectorAlgorithm.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>

namespace vesk
{
namespace
{

constexpr const char* kContourInput = "Contour";

/// Pixels, as their offsets in a `Canvas`.
using Pixels = std::vector<std::ptrdiff_t>;

/// The object and the background must not both connect across corners, or each would leak through the other.
enum class Connectivity
{
  Edges = 4,
  EdgesAndCorners = 8
};

/// The mask in a frame of background. A stroke that leaves the slice runs along the frame's inner ring, the ring around
/// that is the open space which nothing can enclose, and the outermost one is a wall that spares all bounds checks.
class Canvas
{
public:
  enum Value : char
  {
    kBackground,
    kObject,
    kWall
  };

  explicit Canvas(const Image& mask)
    : m_Width(mask.GetDimension(0)), m_Height(mask.GetDimension(1)), m_Stride(m_Width + 2 * kFrame),
      m_Values(m_Stride * (m_Height + 2 * kFrame), kWall)
  {
    for (long y = 1 - kFrame; y < m_Height + kFrame - 1; ++y)
      std::fill_n(&m_Values[PixelAt(1 - kFrame, y)], m_Stride - 2, kBackground);
    mask.VisitVoxels([&](auto pixels) {
      for (long y = 0; y < m_Height; ++y)
        for (long x = 0; x < m_Width; ++x)
          m_Values[PixelAt(x, y)] = pixels[x + y * m_Width] > 0 ? kObject : kBackground;
    });
  }

  Value operator[](std::ptrdiff_t pixel) const { return m_Values[pixel]; }

  /// The slice's pixel (x, y), or the nearest one of the frame's inner ring.
  std::ptrdiff_t NearestPixel(long x, long y) const
  {
    return PixelAt(std::clamp(x, -1L, m_Width), std::clamp(y, -1L, m_Height));
  }

  bool IsOpen(const Pixels& region) const { return std::ranges::count(region, PixelAt(1 - kFrame, 1 - kFrame)) > 0; }

  /// The connected regions beside a line that have the value of its pixels, with the line itself as a wall.
  std::vector<Pixels> RegionsBeside(const Pixels& line, Connectivity connectivity) const
  {
    const std::array<std::ptrdiff_t, 8> allSteps{
      1, -1, m_Stride, -m_Stride, m_Stride + 1, m_Stride - 1, 1 - m_Stride, -1 - m_Stride};
    const std::span steps(allSteps.data(), static_cast<std::size_t>(connectivity));

    std::vector<Value> unvisited = m_Values;
    for (const std::ptrdiff_t pixel : line)
      unvisited[pixel] = kWall;

    std::vector<Pixels> regions;
    for (const std::ptrdiff_t pixel : line)
      for (const std::ptrdiff_t step : steps)
        if (unvisited[pixel + step] == m_Values[pixel])
          regions.push_back(Flood(unvisited, pixel + step, steps));
    return regions;
  }

  /// Skips the pixels of the frame.
  void Mark(const Pixels& pixels, short value, std::span<short> slice) const
  {
    for (const std::ptrdiff_t pixel : pixels)
      if (const long x = pixel % m_Stride - kFrame, y = pixel / m_Stride - kFrame;
          x >= 0 && x < m_Width && y >= 0 && y < m_Height)
        slice[x + y * m_Width] = value;
  }

private:
  static constexpr long kFrame = 3;

  std::ptrdiff_t PixelAt(long x, long y) const { return x + kFrame + (y + kFrame) * m_Stride; }

  /// Turns the region into wall.
  static Pixels Flood(std::vector<Value>& values, std::ptrdiff_t start, std::span<const std::ptrdiff_t> steps)
  {
    const Value value = std::exchange(values[start], kWall);
    Pixels region{start};
    for (std::size_t next = 0; next < region.size(); ++next)
      for (const std::ptrdiff_t step : steps)
        if (const std::ptrdiff_t neighbour = region[next] + step; values[neighbour] == value)
        {
          values[neighbour] = kWall;
          region.push_back(neighbour);
        }
    return region;
  }

  long m_Width, m_Height, m_Stride;
  std::vector<Value> m_Values;
};

std::vector<Index3D> VerticesAsPixels(const Contour& stroke, const Geometry3D& slice)
{
  constexpr long kFarthestPixel = 1'000'000;

  std::vector<Index3D> pixels;
  for (const Point3D& vertex : stroke.GetVertices())
  {
    const Index3D pixel = slice.WorldToVoxel(stroke.GetGeometry()->IndexToWorld(vertex));
    if (std::max(std::abs(pixel[0]), std::abs(pixel[1])) > kFarthestPixel)
      VESK_THROW_FROM("CorrectorAlgorithm", "The stroke's vertex " << vertex << " lies nowhere near the slice.");
    pixels.push_back(pixel);
  }
  return pixels;
}

/// Takes no diagonal step, so that it can neither slip through the object's border nor let the object slip through it.
Pixels Rasterise(const std::vector<Index3D>& vertices, const Canvas& canvas)
{
  Pixels line;
  for (std::size_t end = 1; end < vertices.size(); ++end)
  {
    const Index3D& from = vertices[end - 1];
    const auto way = vertices[end] - from;
    const long across = std::abs(way[0]);
    const long down = std::abs(way[1]);
    for (long x = 0, y = 0; x + y <= across + down;)
    {
      line.push_back(canvas.NearestPixel(from[0] + (way[0] < 0 ? -x : x), from[1] + (way[1] < 0 ? -y : y)));
      const bool meetsColumnFirst = (2 * x + 1) * down < (2 * y + 1) * across;
      ++(meetsColumnFirst ? x : y);
    }
  }
  return line;
}

/// Without the stretch before the first crossing and the one after the last.
std::vector<Pixels> PiecesBetweenCrossings(const Pixels& line, const Canvas& canvas)
{
  std::vector<Pixels> pieces;
  for (std::size_t i = 1; i < line.size(); ++i)
  {
    if (canvas[line[i]] != canvas[line[i - 1]])
      pieces.emplace_back();
    if (!pieces.empty())
      pieces.back().push_back(line[i]);
  }
  if (!pieces.empty())
    pieces.pop_back();
  return pieces;
}

std::vector<Pixels> EnclosedBackground(const Pixels& piece, const Canvas& canvas)
{
  std::vector<Pixels> regions = canvas.RegionsBeside(piece, Connectivity::Edges);
  std::erase_if(regions, [&](const Pixels& region) { return canvas.IsOpen(region); });
  return regions;
}

std::vector<Pixels> PartsCutOff(const Pixels& piece, const Canvas& canvas)
{
  std::vector<Pixels> parts = canvas.RegionsBeside(piece, Connectivity::EdgesAndCorners);
  if (!parts.empty())
    parts.erase(std::ranges::max_element(parts, {}, &Pixels::size));
  return parts;
}

} // namespace

CorrectorAlgorithm::CorrectorAlgorithm()
{
  AddRequiredInputName(kContourInput);
}

void CorrectorAlgorithm::SetContour(const Contour* stroke)
{
  itk::ProcessObject::SetInput(kContourInput, const_cast<Contour*>(stroke));
}

void CorrectorAlgorithm::GenerateData()
{
  Image& difference = *GetOutput();
  difference.Clear();
  const Image& mask = *GetInput();
  if (mask.GetDimension(2) > 1)
    VESK_THROW("The mask must be a single slice.");

  const Canvas canvas(mask);
  const auto& stroke = static_cast<const Contour&>(*itk::ProcessObject::GetInput(kContourInput));
  const Pixels line = Rasterise(VerticesAsPixels(stroke, *mask.GetGeometry()), canvas);

  difference.Initialize(PixelType::Of<short>(), mask);
  for (const Pixels& piece : PiecesBetweenCrossings(line, canvas))
  {
    const bool adds = canvas[piece.front()] == Canvas::kBackground;
    std::vector<Pixels> changed = adds ? EnclosedBackground(piece, canvas) : PartsCutOff(piece, canvas);
    if (!changed.empty())
      changed.push_back(piece);
    for (const Pixels& region : changed)
      canvas.Mark(region, adds ? kAdded : kRemoved, difference.GetVoxels<short>());
  }
}

} // namespace vesk
