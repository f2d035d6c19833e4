#pragma once

#include "platform/rendering/Mapper.h"
#include "platform/rendering/Painter.h"

namespace vesk
{

/// Draws its node in slice views. One mapper serves all of them.
class GLMapper2D : public Mapper
{
public:
  VESK_CLASS(GLMapper2D, Mapper);

  /// A view calls this for a visible node, straight after `Update`.
  virtual void Paint(BaseRenderer* renderer, Painter& painter) = 0;

  /// Higher layers are painted later: the node's "layer", or else that of its kind of data.
  int GetLayer(const BaseRenderer* renderer) const
  {
    return GetDataNode()->GetIntProperty("layer", renderer).value_or(GetDefaultLayer(renderer));
  }

protected:
  static constexpr int kScanLayer = 0;
  static constexpr int kOverlayLayer = 1;
  static constexpr int kDrawingLayer = 2;

  GLMapper2D() = default;

  virtual int GetDefaultLayer(const BaseRenderer*) const { return kDrawingLayer; }
};

} // namespace vesk
