#include "platform/rendering/DisplayGeometry.h"

#include <algorithm>

namespace vesk
{

namespace
{

constexpr double kFinestMMPerUnit = 1e-3;
constexpr double kCoarsestMMPerUnit = 1e3;

} // namespace

void DisplayGeometry::SetSizeInDisplayUnits(const Vector2D& size)
{
  m_Size = MakeVector(std::max(size[0], 1.0), std::max(size[1], 1.0));
}

Point2D DisplayGeometry::WorldToDisplay(const Point2D& millimetres) const
{
  return GetMiddle() + (millimetres - m_Center) / m_MMPerUnit;
}

Point2D DisplayGeometry::DisplayToWorld(const Point2D& display) const
{
  return m_Center + (display - GetMiddle()) * m_MMPerUnit;
}

void DisplayGeometry::Show(const Point2D& center, double mmPerDisplayUnit)
{
  m_Center = center;
  m_MMPerUnit = std::clamp(mmPerDisplayUnit, kFinestMMPerUnit, kCoarsestMMPerUnit);
}

void DisplayGeometry::Fit(const Vector2D& extent)
{
  Show(MakePoint(extent[0] / 2, extent[1] / 2), std::max(extent[0] / m_Size[0], extent[1] / m_Size[1]));
}

void DisplayGeometry::Pan(const Vector2D& displayUnits)
{
  m_Center -= displayUnits * m_MMPerUnit;
}

void DisplayGeometry::Zoom(double factor, const Point2D& pivot)
{
  const Point2D atPivot = DisplayToWorld(pivot);
  Show(m_Center, m_MMPerUnit / factor);
  Pan(pivot - WorldToDisplay(atPivot));
}

} // namespace vesk
