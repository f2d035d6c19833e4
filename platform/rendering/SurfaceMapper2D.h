#pragma once

#include "platform/rendering/GLMapper2D.h"

namespace vesk
{

/// Paints the lines along which the view's plane cuts a surface, a cuboid or an ellipsoid, in the node's "color",
/// "opacity" and "line width".
class SurfaceMapper2D : public GLMapper2D
{
public:
  VESK_CLASS(SurfaceMapper2D, GLMapper2D);
  VESK_NEW();

  void Paint(BaseRenderer* renderer, Painter& painter) override;

protected:
  SurfaceMapper2D() = default;
};

} // namespace vesk
