#include "cardiac/geometry/CubeSymmetry.h"

namespace itk
{

bool CubeConfiguration::operator==(const CubeConfiguration& other) const
{
  return (CubeSymmetry::GetKey(*this) & ~CubeSymmetry::GetKey(other)) == 0;
}

void CubeConfiguration::MoveMarks(cube::Motion motion)
{
  static constexpr std::array kEdgeTargets{m_RotXMapEdges, m_RotYMapEdges, m_RotZMapEdges,
                                           cube::Table<cube::kEdges>{6, 7, 4, 5, 2, 3, 0, 1, 10, 11, 8, 9}};
  for (int& edge : m_CutEdges)
    if (edge != kNoEdge)
      edge = static_cast<int>(kEdgeTargets[motion][edge]);
}

std::size_t CubeHashFunction::operator()(const CubeConfiguration& configuration) const
{
  return CubeSymmetry::GetKey(configuration);
}

void CubeSymmetry::ClearConfiguration()
{
  m_Configuration.Clear();
  m_EdgeCount = 0;
}

void CubeSymmetry::MarkCorner(unsigned int corner, bool marked)
{
  m_Configuration[corner] = marked ? CubeConfiguration::kMarked : CubeConfiguration::kUnmarked;
}

void CubeSymmetry::MarkTemplateCorner(unsigned int corner, bool marked)
{
  m_Configuration[corner] = marked ? CubeConfiguration::kTemplateCorner : CubeConfiguration::kUnmarked;
}

void CubeSymmetry::MarkEdge(unsigned int edge)
{
  if (edge < cube::kEdges && m_EdgeCount < CubeConfiguration::kCutEdgeSlots)
    m_Configuration(m_EdgeCount++) = static_cast<int>(edge);
}

unsigned char CubeSymmetry::GetKey(const CubeConfiguration& configuration)
{
  unsigned char key = 0;
  for (unsigned int corner = 0; corner < cube::kCorners; ++corner)
    if (configuration[corner] == CubeConfiguration::kMarked)
      key |= 1u << corner;
  return key;
}

void CubeSymmetry::GetCutEdges(const CubeConfiguration& configuration, int* edges)
{
  for (unsigned int slot = 0; slot < CubeConfiguration::kCutEdgeSlots; ++slot)
    edges[slot] = configuration(slot);
}

void CubeSymmetry::GetSymmetricConfigs(ConfigurationSet& images) const
{
  // All images have the same number of marked corners, so among them the one-sided comparison is an equality.
  images.clear();
  ForEachImage([&](const CubeConfiguration& image) { images.insert(image); });
}

} // namespace itk
