#pragma once

#include "platform/data/Space.h"
#include "platform/interaction/Event.h"

#include <QPointF>

class QKeyEvent;
class QMouseEvent;
class QWidget;

/// Turns a widget's mouse and keys into the toolkit's events, and offers them to the active tool and the interactors.
///
/// One button counts at a time. Its whole drag belongs to the toolkit if the press was of use there, and otherwise to
/// the view, for navigation. A press with shift held is never offered.
class QveskViewInput
{
public:
  /// Both must outlive this.
  QveskViewInput(const QWidget& widget, vesk::BaseRenderer& renderer);

  /// For a press, a double click, a move or a release. True when the view must leave the event alone.
  bool OfferMouse(const QMouseEvent& event);

  /// One step of the wheel; true when it was of use.
  bool OfferWheel(bool up, const QPointF& position);

  /// For a key's press or release.
  void OfferKey(const QKeyEvent& event);

  /// Whether a tool or an interactor is being dragged, during which the view must keep still.
  bool IsToolkitDragging() const { return m_Drag.button != Qt::NoButton && m_Drag.taken; }

  /// The display position of the middle of the pixel that Qt reports, whose y points down.
  vesk::Point2D ToDisplay(const QPointF& position) const;

private:
  struct Drag
  {
    Qt::MouseButton button = Qt::NoButton;
    bool offered = false;
    bool taken = false;
  };

  bool Press(const QMouseEvent& event);
  bool Move(const QMouseEvent& event);
  bool EndDrag(const QMouseEvent& event);
  bool Send(vesk::EventType type, Qt::MouseButton button, const QMouseEvent& event);

  const QWidget& m_Widget;
  vesk::BaseRenderer& m_Renderer;
  Drag m_Drag;
  vesk::Point2D m_Pointer = vesk::MakePoint(0, 0);
};
