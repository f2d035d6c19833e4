#pragma once

#include "platform/interaction/SurfaceInteractor3D.h"

namespace vesk
{

/// Moves or turns a surface as a whole. It changes the surface's geometry, and leaves the polygons as they are.
class AffineInteractor3D : public SurfaceInteractor3D
{
public:
  VESK_CLASS(AffineInteractor3D, SurfaceInteractor3D);

  /// For `Pattern::kAffine3D`. Starts in translation mode.
  static Pointer New(std::string_view patternName, DataNode* node) { return Adopt(new Self(patternName, node)); }

  /// The picked point stays under the pointer, at its depth.
  void SetInteractionModeToTranslation() { m_Mode = Mode::Translation; }

  /// The pointer rolls a ball that encloses the surface's bounds, about their centre.
  void SetInteractionModeToRotation() { m_Mode = Mode::Rotation; }

protected:
  using SurfaceInteractor3D::SurfaceInteractor3D;

  void BeginDrag(const Surface& surface, const Grip& grip) override;
  void Drag(Surface& surface, const Grip& grip, const Vector3D& motion) override;

private:
  enum class Mode
  {
    Translation,
    Rotation
  };

  Mode m_Mode = Mode::Translation;
  AffineTransform3D m_TransformAtPress;
};

} // namespace vesk
