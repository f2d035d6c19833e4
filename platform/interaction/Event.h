#pragma once

#include "platform/data/Space.h"

#include <optional>

namespace vesk
{

class BaseRenderer;

enum class EventType
{
  None, ///< made up by an action, not by the user
  MousePress,
  MouseMove,
  MouseRelease,
  WheelUp,
  WheelDown,
  KeyPress,
  KeyRelease
};

enum class MouseButton
{
  None,
  Left,
  Middle,
  Right
};

enum class Key
{
  None,
  Control
};

/// What the user did, apart from where.
struct Gesture
{
  EventType type = EventType::None;
  MouseButton button = MouseButton::None; ///< the button that went down, is being dragged, or came up
  bool control = false;                   ///< whether the control key was held
  Key key = Key::None;                    ///< the key that went down or came up
};

/// Something that the user did in a view. It lives only while it is being handled.
class Event
{
public:
  Event(BaseRenderer* sender, const Gesture& gesture);
  virtual ~Event() = default;

  BaseRenderer* GetSender() const { return m_Sender; }
  const Gesture& GetGesture() const { return m_Gesture; }

private:
  BaseRenderer* m_Sender;
  Gesture m_Gesture;
};

/// An event at a place in a view. This is what the 3-D view sends, where a pixel stands for a whole ray.
class DisplayPositionEvent : public Event
{
public:
  DisplayPositionEvent(BaseRenderer* sender, const Gesture& gesture, const Point2D& displayPosition);

  /// Pixels from the view's lower left corner.
  const Point2D& GetDisplayPosition() const { return m_DisplayPosition; }

  /// Millimetres. Unless it was given, the sender picks it (`BaseRenderer::PickWorldPoint`) when it is first asked for.
  const Point3D& GetWorldPosition() const;

protected:
  mutable std::optional<Point3D> m_WorldPosition;

private:
  Point2D m_DisplayPosition;
};

/// An event whose place in the world is known exactly. This is what the slice views send.
class PositionEvent : public DisplayPositionEvent
{
public:
  PositionEvent(BaseRenderer* sender, const Gesture& gesture, const Point2D& displayPosition,
                const Point3D& worldPosition);
};

/// An event as a state machine sees it: an id (see `EventId`), and the user's event behind it, if there is one.
class StateEvent
{
public:
  explicit StateEvent(int id, const Event* event = nullptr) : m_Id(id), m_Event(event) {}

  int GetId() const { return m_Id; }
  const Event* GetEvent() const { return m_Event; }

private:
  int m_Id;
  const Event* m_Event;
};

/// The user's event behind `stateEvent` if it is a `TEvent`, else null. Accepts null.
template <typename TEvent>
const TEvent* EventAs(const StateEvent* stateEvent)
{
  return stateEvent ? dynamic_cast<const TEvent*>(stateEvent->GetEvent()) : nullptr;
}

/// The `EventId` under which the state patterns know a gesture; `EventId::kNone` if none of them does.
int EventIdOf(const Gesture& gesture);

} // namespace vesk
