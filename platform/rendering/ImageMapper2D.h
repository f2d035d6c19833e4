#pragma once

#include "platform/rendering/GLMapper2D.h"

namespace vesk
{

/// Paints the cut of an image with the view's plane, at whatever angle, in the node's `ImageStyle`.
///
/// Grey values are interpolated. Masks and tables are not, so the outline of a mask runs exactly along the borders of
/// its voxels. A mask's "opacity" is that of its filling.
class ImageMapper2D : public GLMapper2D
{
public:
  VESK_CLASS(ImageMapper2D, GLMapper2D);
  VESK_NEW();

  /// "binary" for what `LooksLikeMask`, and a "levelwindow" for the rest.
  static void SetDefaultProperties(DataNode* node, BaseRenderer* renderer = nullptr, bool overwrite = false);

  void Paint(BaseRenderer* renderer, Painter& painter) override;

protected:
  ImageMapper2D() = default;

  int GetDefaultLayer(const BaseRenderer* renderer) const override;
};

} // namespace vesk
