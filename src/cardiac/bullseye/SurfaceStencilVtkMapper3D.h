#pragma once

#include "platform/rendering/SurfaceVtkMapper3D.h"

namespace vesk
{

/// Draws a surface just as its base does, under a class name of its own.
class SurfaceStencilVtkMapper3D : public SurfaceVtkMapper3D
{
public:
  VESK_CLASS(SurfaceStencilVtkMapper3D, SurfaceVtkMapper3D);
  VESK_NEW();

protected:
  SurfaceStencilVtkMapper3D() = default;
};

} // namespace vesk
