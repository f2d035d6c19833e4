#include "platform/qt/QveskViewInput.h"

#include "platform/interaction/ViewInput.h"
#include "platform/rendering/BaseRenderer.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace
{

vesk::MouseButton ToToolkit(Qt::MouseButton button)
{
  switch (button)
  {
    case Qt::LeftButton:
      return vesk::MouseButton::Left;
    case Qt::MiddleButton:
      return vesk::MouseButton::Middle;
    case Qt::RightButton:
      return vesk::MouseButton::Right;
    default:
      return vesk::MouseButton::None;
  }
}

} // namespace

QveskViewInput::QveskViewInput(const QWidget& widget, vesk::BaseRenderer& renderer)
  : m_Widget(widget), m_Renderer(renderer)
{}

bool QveskViewInput::OfferMouse(const QMouseEvent& event)
{
  if (event.type() == QEvent::MouseButtonRelease)
  {
    m_Pointer = ToDisplay(event.localPos());
    return event.button() == m_Drag.button ? EndDrag(event) : IsToolkitDragging();
  }

  // A dialog that opens during a drag swallows the release. The drag then ends where it was last seen.
  if (m_Drag.button != Qt::NoButton && (event.button() == m_Drag.button || !event.buttons().testFlag(m_Drag.button)))
    EndDrag(event);

  m_Pointer = ToDisplay(event.localPos());
  return event.type() == QEvent::MouseMove ? Move(event) : Press(event);
}

bool QveskViewInput::OfferWheel(bool up, const QPointF& position)
{
  return vesk::SendGesture(m_Renderer, {.type = up ? vesk::EventType::WheelUp : vesk::EventType::WheelDown},
                           ToDisplay(position));
}

void QveskViewInput::OfferKey(const QKeyEvent& event)
{
  if (event.key() != Qt::Key_Control || event.isAutoRepeat())
    return;
  const bool down = event.type() == QEvent::KeyPress;
  vesk::SendGesture(m_Renderer,
                    {.type = down ? vesk::EventType::KeyPress : vesk::EventType::KeyRelease,
                     .control = down,
                     .key = vesk::Key::Control},
                    m_Pointer);
}

vesk::Point2D QveskViewInput::ToDisplay(const QPointF& position) const
{
  const double devicePixelsPerQtUnit = m_Widget.devicePixelRatioF();
  const double halfPixel = 0.5 / devicePixelsPerQtUnit;
  const double scale = m_Renderer.GetMapperID() == vesk::BaseRenderer::Standard3D ? devicePixelsPerQtUnit : 1;
  return vesk::MakePoint((position.x() + halfPixel) * scale, (m_Widget.height() - position.y() - halfPixel) * scale);
}

bool QveskViewInput::Press(const QMouseEvent& event)
{
  if (m_Drag.button != Qt::NoButton)
    return m_Drag.taken;

  m_Drag = {.button = event.button(), .offered = !event.modifiers().testFlag(Qt::ShiftModifier)};
  const bool taken = m_Drag.offered && Send(vesk::EventType::MousePress, event.button(), event);
  m_Drag.taken = taken;
  return taken;
}

bool QveskViewInput::Move(const QMouseEvent& event)
{
  if (m_Drag.button == Qt::NoButton || m_Drag.offered)
    Send(vesk::EventType::MouseMove, m_Drag.button, event);
  return IsToolkitDragging();
}

bool QveskViewInput::EndDrag(const QMouseEvent& event)
{
  // Also after a press that was of no use, since the pattern of the tool that refused it waits for the release.
  const Drag ended = std::exchange(m_Drag, {});
  if (ended.offered)
    Send(vesk::EventType::MouseRelease, ended.button, event);
  return ended.taken;
}

bool QveskViewInput::Send(vesk::EventType type, Qt::MouseButton button, const QMouseEvent& event)
{
  return vesk::SendGesture(m_Renderer, {type, ToToolkit(button), event.modifiers().testFlag(Qt::ControlModifier)},
                           m_Pointer);
}
