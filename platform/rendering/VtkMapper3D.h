#pragma once

#include "platform/rendering/Mapper.h"

class vtkActor;
class vtkProp;

namespace vesk
{

/// Shows its node in 3-D views. For a visible node, each render calls `Update`, `UpdateVtkTransform` and `GetVtkProp`.
class VtkMapper3D : public Mapper
{
public:
  VESK_CLASS(VtkMapper3D, Mapper);

  /// Null when there is nothing to show.
  virtual vtkProp* GetVtkProp(BaseRenderer* renderer) = 0;

  /// Makes the node's transform for the time step the user transform of the prop, if that is a `vtkProp3D`. The prop is
  /// therefore built in the index coordinates of the data's geometry.
  virtual void UpdateVtkTransform(BaseRenderer* renderer);

protected:
  VtkMapper3D() = default;

  /// Gives the actor the node's "color", "opacity" and "line width".
  void ApplyStyle(vtkActor& actor, const BaseRenderer* renderer) const;
};

} // namespace vesk
