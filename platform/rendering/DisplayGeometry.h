#pragma once

#include "platform/data/Space.h"

namespace vesk
{

/// Which part of its plane a slice view shows: the map between the plane's 2-D millimetres and display units.
///
/// Display units are pixels from the lower left corner of the view, so the first pixel has its centre at (0.5, 0.5). On
/// a dense screen each is made of several device pixels.
class DisplayGeometry
{
public:
  const Vector2D& GetSizeInDisplayUnits() const { return m_Size; }

  /// Keeps the scale, and what lies in the middle. A side is at least 1.
  void SetSizeInDisplayUnits(const Vector2D& size);

  double GetDevicePixelsPerDisplayUnit() const { return m_DevicePixelsPerUnit; }
  void SetDevicePixelsPerDisplayUnit(double ratio) { m_DevicePixelsPerUnit = ratio; }

  double GetScaleFactorMMPerDisplayUnit() const { return m_MMPerUnit; }

  Point2D WorldToDisplay(const Point2D& millimetres) const;
  Point2D DisplayToWorld(const Point2D& display) const;

  /// Puts `center` in the middle of the view. The scale is kept between a micrometre and a metre to the unit.
  void Show(const Point2D& center, double mmPerDisplayUnit);

  /// Shows all of the rectangle from (0, 0) to `extent`, as large as it fits.
  void Fit(const Vector2D& extent);

  /// Moves the picture across the view.
  void Pan(const Vector2D& displayUnits);

  /// Magnifies by `factor`. What lies at the display position `pivot` stays there.
  void Zoom(double factor, const Point2D& pivot);

  bool operator==(const DisplayGeometry&) const = default;

private:
  Point2D GetMiddle() const { return MakePoint(m_Size[0] / 2, m_Size[1] / 2); }

  Vector2D m_Size = MakeVector(512, 512);
  Point2D m_Center = MakePoint(0, 0);
  double m_MMPerUnit = 1;
  double m_DevicePixelsPerUnit = 1;
};

} // namespace vesk
