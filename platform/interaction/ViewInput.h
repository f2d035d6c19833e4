#pragma once

#include "platform/interaction/Event.h"

namespace vesk
{

/// Sends what the user did at a display position to the `GlobalInteraction`: as a `PositionEvent` from a slice view, as
/// a `DisplayPositionEvent` from a 3-D view. True when a tool or an interactor had a use for it.
bool SendGesture(BaseRenderer& view, const Gesture& gesture, const Point2D& displayPosition);

} // namespace vesk
