#pragma once

#include "platform/data/BaseData.h"

#include <vector>

namespace vesk
{

/// A line through vertices, in the geometry's index coordinates: world millimetres until the geometry is moved. A new
/// contour is empty, closed, not selected and one pixel wide.
class Contour : public BaseData
{
public:
  VESK_CLASS(Contour, BaseData);
  VESK_NEW();

  const std::vector<Point3D>& GetVertices() const { return m_Vertices; }
  void SetVertices(std::vector<Point3D> vertices);
  void AddVertex(const Point3D& vertex);

  /// Whether the last vertex joins the first.
  itkGetConstMacro(Closed, bool);
  itkSetMacro(Closed, bool);

  itkGetConstMacro(Selected, bool);
  itkSetMacro(Selected, bool);

  /// Of the drawn line, in pixels.
  itkGetConstMacro(Width, float);
  itkSetMacro(Width, float);

  /// Keeps the flags and the width.
  void Clear() override;

  /// Also fits the bounds to the vertices.
  void UpdateOutputInformation() override;

protected:
  Contour() = default;

private:
  std::vector<Point3D> m_Vertices;
  bool m_Closed = true;
  bool m_Selected = false;
  float m_Width = 1;
};

} // namespace vesk
