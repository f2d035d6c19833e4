#pragma once

#include "platform/interaction/Event.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/SliceNavigator.h"

#include <variant>
#include <vector>

namespace vesk::test
{

/// A view of 512 × 512 pixels without a window, and a user's mouse in it. Its events take the same road as real ones:
/// through the global interaction to the active tool and to the interactors. Each call returns whether they had a use
/// for the event.
///
///     ViewDriver view(storage, *image->GetGeometry(), ViewDirection::Axial, center);
///     view.Drag({center, center + MakeVector(7, 0, 0)});
class ViewDriver
{
public:
  /// A display position, or a world position. A slice view passes the latter on exactly, even if it is off the plane.
  using Place = std::variant<Point2D, Point3D>;

  struct Buttons
  {
    MouseButton button;
    bool control;
  };

  static constexpr Buttons kLeft{MouseButton::Left, false};
  static constexpr Buttons kControlLeft{MouseButton::Left, true};
  static constexpr Buttons kControlMiddle{MouseButton::Middle, true};
  static constexpr Buttons kControlRight{MouseButton::Right, true};

  /// Any view, such as `Renderer3D::New("stdmulti.widget4", storage)`.
  explicit ViewDriver(BaseRenderer* renderer);

  /// The slice of a scan that holds the point `through`, as the workbench shows it, at one millimetre to the pixel.
  ViewDriver(DataStorage* storage, const Geometry3D& scan, ViewDirection direction, const Point3D& through);

  ViewDriver(const ViewDriver&) = delete;
  ViewDriver& operator=(const ViewDriver&) = delete;
  ~ViewDriver();

  BaseRenderer* Renderer() const { return m_Renderer; }

  /// How often the view was asked to redraw, at once or later.
  int UpdateRequests() const { return m_UpdateRequests; }

  bool Press(const Place& place, Buttons buttons = kLeft);

  /// A drag between a press and its release, and otherwise a move with no button.
  bool Move(const Place& place);
  bool Release(const Place& place);

  /// Presses at the first point, moves through the others, and releases at the last. Returns the release's result.
  bool Drag(const std::vector<Point3D>& path, Buttons buttons = kLeft);
  bool Click(const Point3D& place, Buttons buttons = kLeft) { return Drag({place}, buttons); }

  bool WheelUp(const Place& place) { return Send({.type = EventType::WheelUp}, place); }
  bool WheelDown(const Place& place) { return Send({.type = EventType::WheelDown}, place); }

  bool PressControlKey();
  bool ReleaseControlKey();

private:
  bool Send(const Gesture& gesture, const Place& place);

  BaseRenderer::Pointer m_Renderer;
  Buttons m_Held{MouseButton::None, false};
  int m_UpdateRequests = 0;
};

} // namespace vesk::test
