#include "platform/interaction/Event.h"

#include "platform/interaction/StatePatterns.h"
#include "platform/rendering/BaseRenderer.h"

namespace vesk
{

namespace
{

int IdOfPress(MouseButton button, bool control)
{
  switch (button)
  {
    case MouseButton::Left:
      return control ? EventId::kControlLeftPress : EventId::kLeftPress;
    case MouseButton::Middle:
      return control ? EventId::kControlMiddlePress : EventId::kNone;
    case MouseButton::Right:
      return control ? EventId::kControlRightPress : EventId::kNone;
    case MouseButton::None:
      break;
  }
  return EventId::kNone;
}

} // namespace

Event::Event(BaseRenderer* sender, const Gesture& gesture) : m_Sender(sender), m_Gesture(gesture) {}

DisplayPositionEvent::DisplayPositionEvent(BaseRenderer* sender, const Gesture& gesture, const Point2D& displayPosition)
  : Event(sender, gesture), m_DisplayPosition(displayPosition)
{}

const Point3D& DisplayPositionEvent::GetWorldPosition() const
{
  if (!m_WorldPosition)
    m_WorldPosition = GetSender() ? GetSender()->PickWorldPoint(m_DisplayPosition) : MakePoint(0, 0, 0);
  return *m_WorldPosition;
}

PositionEvent::PositionEvent(BaseRenderer* sender, const Gesture& gesture, const Point2D& displayPosition,
                             const Point3D& worldPosition)
  : DisplayPositionEvent(sender, gesture, displayPosition)
{
  m_WorldPosition = worldPosition;
}

int EventIdOf(const Gesture& gesture)
{
  // Only a press looks at the control key, so that letting go of the key cannot strand a drag.
  switch (gesture.type)
  {
    case EventType::MousePress:
      return IdOfPress(gesture.button, gesture.control);
    case EventType::MouseMove:
      return gesture.button == MouseButton::None ? EventId::kHover : EventId::kDrag;
    case EventType::MouseRelease:
      return EventId::kRelease;
    case EventType::WheelUp:
      return EventId::kWheelUp;
    case EventType::WheelDown:
      return EventId::kWheelDown;
    case EventType::KeyPress:
      return gesture.key == Key::Control ? EventId::kControlDown : EventId::kNone;
    case EventType::KeyRelease:
      return gesture.key == Key::Control ? EventId::kControlUp : EventId::kNone;
    case EventType::None:
      break;
  }
  return EventId::kNone;
}

} // namespace vesk
