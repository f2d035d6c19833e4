#pragma once

#include "platform/data/Space.h"

namespace vesk
{

/// Data that keeps its place in the world in a pose of its own, so that moving its geometry would move only its
/// picture.
class Posable
{
public:
  /// Moves, turns or scales one time step in the world. Throws, and changes nothing, where that cannot be done.
  virtual void TransformModel(const AffineTransform3D& motion, unsigned int timeStep) = 0;

protected:
  ~Posable() = default;
};

} // namespace vesk
