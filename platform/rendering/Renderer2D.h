#pragma once

#include "platform/rendering/BaseRenderer.h"

namespace vesk
{

class Painter;

/// A slice view: one plane of the world, drawn by the nodes' 2-D mappers.
class Renderer2D : public BaseRenderer
{
public:
  VESK_CLASS(Renderer2D, BaseRenderer);

  /// Starts on the plane z = 0, at one millimetre to the display unit. The storage may be null.
  static Pointer New(std::string name, DataStorage* storage);

  MapperSlotId GetMapperID() const override { return Standard2D; }
  const PlaneGeometry* GetCurrentWorldGeometry2D() const override { return m_Plane; }

  /// Takes a copy. The plane's first two axes point right and up on the screen, and must be at right angles. Its
  /// third spacing is the thickness of the slice, within which points and lines are drawn.
  void SetPlane(const PlaneGeometry& plane) { m_Plane = plane.Clone(); }

  /// Shows all of the plane's rectangle.
  void FitPlane();

  Point2D WorldToDisplay(const Point3D& world) const override;
  Point3D PickWorldPoint(const Point2D& display) override;

  /// Updates and paints the visible nodes, from the lowest layer up.
  void Paint(Painter& painter);

protected:
  Renderer2D(std::string name, DataStorage* storage);

private:
  PlaneGeometry::Pointer m_Plane = PlaneGeometry::New();
};

} // namespace vesk
