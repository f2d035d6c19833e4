#include "cardiac/geometry/CubeSymmetry2.h"

namespace itk
{
namespace
{

std::array<double, 3> Moved(const Point<double, 3>& p, cube::Motion motion)
{
  const std::array<double, 3> images[] = {
    {p[0], -p[2], p[1]}, {p[2], p[1], -p[0]}, {-p[1], p[0], p[2]}, {-p[0], -p[1], -p[2]}};
  return images[motion];
}

} // namespace

CubeConfiguration2::CubeConfiguration2()
{
  m_Faces.fill(kNotSpecial);
  m_Edges.fill(kNotSpecial);
}

bool CubeConfiguration2::Contains(const CubeConfiguration2& other) const
{
  const auto covers = [](int own, int wanted) { return wanted == kNotSpecial || own == wanted; };
  return *this == other && std::ranges::equal(m_Faces, other.m_Faces, covers) &&
         std::ranges::equal(m_Edges, other.m_Edges, covers);
}

unsigned int CubeConfiguration2::Hash() const
{
  unsigned int key = 0;
  for (unsigned int corner = 0; corner < cube::kCorners; ++corner)
    if (m_Corners[corner] != 0)
      key |= 1u << corner;
  return key;
}

unsigned int CubeConfiguration2::GetSpecialFaces(unsigned int* faces) const
{
  unsigned int count = 0;
  for (unsigned int face = 0; face < cube::kFaces; ++face)
    if (m_Faces[face] != kNotSpecial)
      faces[count++] = face;
  return count;
}

void CubeConfiguration2::SetSpecial(const CubeConfiguration2& other)
{
  m_Faces = other.m_Faces;
  m_Edges = other.m_Edges;
}

bool CubeConfiguration2::IsSpecial() const
{
  const auto isSpecial = [](int value) { return value != kNotSpecial; };
  return std::ranges::any_of(m_Faces, isSpecial) || std::ranges::any_of(m_Edges, isSpecial);
}

void CubeConfiguration2::MoveMarks(cube::Motion motion)
{
  static constexpr std::array kEdgeSources{m_RotXMapEdges, m_RotYMapEdges, m_RotZMapEdges,
                                           cube::Table<cube::kEdges>{3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8}};
  static constexpr std::array kFaceSources{m_RotXMapFaces, m_RotYMapFaces, m_RotZMapFaces,
                                           cube::Table<cube::kFaces>{2, 3, 0, 1, 5, 4}};
  cube::Permute(m_Edges.data(), kEdgeSources[motion]);
  cube::Permute(m_Faces.data(), kFaceSources[motion]);
  for (auto& point : m_Points)
    point = Moved(point, motion).data();
}

CubeSymmetry2& CubeSymmetry2::MarkCorner(unsigned int corner, bool marked)
{
  m_Configuration[corner] = marked ? 1 : 0;
  return *this;
}

CubeSymmetry2& CubeSymmetry2::SetSpecialEdge(unsigned int edge, int value)
{
  m_Configuration(edge) = value;
  return *this;
}

unsigned char CubeSymmetry2::GetKey(const CubeConfiguration2& configuration)
{
  return static_cast<unsigned char>(configuration.Hash());
}

void CubeSymmetry2::GetSpecialEdges(const CubeConfiguration2& configuration, int* edges)
{
  for (unsigned int edge = 0; edge < cube::kEdges; ++edge)
    edges[edge] = configuration(edge);
}

void CubeSymmetry2::GetSymmetricConfigs(ConfigurationSet& images, const SymPredicate& predicate) const
{
  images.clear();
  ForEachImage([&](const CubeConfiguration2& image) { InternalInsertSymSet(images, predicate, image); });
}

void CubeSymmetry2::InternalInsertSymSet(ConfigurationSet& images, const SymPredicate& predicate,
                                         const CubeConfiguration2& candidate) const
{
  if (predicate.Accepts(m_Configuration, candidate))
    images.insert(candidate);
}

} // namespace itk
