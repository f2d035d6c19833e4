#include "platform/interaction/ViewInput.h"

#include "platform/interaction/GlobalInteraction.h"
#include "platform/rendering/BaseRenderer.h"

namespace vesk
{

bool SendGesture(BaseRenderer& view, const Gesture& gesture, const Point2D& displayPosition)
{
  GlobalInteraction* interaction = GlobalInteraction::GetInstance();
  if (view.GetMapperID() == BaseRenderer::Standard2D)
    return interaction->HandleEvent(
      PositionEvent(&view, gesture, displayPosition, view.PickWorldPoint(displayPosition)));
  return interaction->HandleEvent(DisplayPositionEvent(&view, gesture, displayPosition));
}

} // namespace vesk
