#pragma once

#include "platform/data/Surface.h"

namespace vesk
{

/// A surface that changes while the user watches: a mesh that converges, or one that is being corrected.
class InteractiveSurface : public Surface
{
public:
  VESK_CLASS(InteractiveSurface, Surface);
  VESK_NEW();

protected:
  InteractiveSurface() = default;
};

} // namespace vesk
