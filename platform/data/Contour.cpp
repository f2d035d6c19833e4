#include "platform/data/Contour.h"

namespace vesk
{

void Contour::SetVertices(std::vector<Point3D> vertices)
{
  m_Vertices = std::move(vertices);
  Modified();
}

void Contour::AddVertex(const Point3D& vertex)
{
  m_Vertices.push_back(vertex);
  Modified();
}

void Contour::Clear()
{
  m_Vertices.clear();
  Superclass::Clear();
}

void Contour::UpdateOutputInformation()
{
  Superclass::UpdateOutputInformation();
  GetGeometry()->SetImageGeometry(false);
  GetGeometry()->SetBoundingBox(BoundingBox::Around(m_Vertices));
}

} // namespace vesk
