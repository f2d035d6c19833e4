#include "tests/driver/ViewDriver.h"

#include "platform/interaction/GlobalInteraction.h"
#include "platform/interaction/ViewInput.h"
#include "platform/rendering/Renderer2D.h"

#include <ranges>

namespace vesk::test
{

namespace
{

Renderer2D::Pointer MakeSliceView(DataStorage* storage, const Geometry3D& scan, ViewDirection direction,
                                  const Point3D& through)
{
  SliceNavigator navigator;
  navigator.SetGeometry(scan);
  navigator.SetPosition(through);
  const PlaneGeometry::Pointer plane = navigator.GetPlane(direction);

  const auto renderer = Renderer2D::New("slice view", storage);
  renderer->SetPlane(*plane);
  renderer->GetDisplayGeometry().Show(plane->Map(through), 1.0);
  return renderer;
}

} // namespace

ViewDriver::ViewDriver(BaseRenderer* renderer) : m_Renderer(renderer)
{
  m_Renderer->UpdateRequested.AddListener(this, [this] { ++m_UpdateRequests; });
  m_Renderer->ImmediateUpdateRequested.AddListener(this, [this] { ++m_UpdateRequests; });
}

ViewDriver::ViewDriver(DataStorage* storage, const Geometry3D& scan, ViewDirection direction, const Point3D& through)
  : ViewDriver(MakeSliceView(storage, scan, direction, through))
{}

ViewDriver::~ViewDriver()
{
  m_Renderer->UpdateRequested.RemoveListeners(this);
  m_Renderer->ImmediateUpdateRequested.RemoveListeners(this);
}

bool ViewDriver::Press(const Place& place, Buttons buttons)
{
  m_Held = buttons;
  return Send({EventType::MousePress, m_Held.button, m_Held.control}, place);
}

bool ViewDriver::Move(const Place& place)
{
  return Send({EventType::MouseMove, m_Held.button, m_Held.control}, place);
}

bool ViewDriver::Release(const Place& place)
{
  const Buttons released = std::exchange(m_Held, {MouseButton::None, false});
  return Send({EventType::MouseRelease, released.button, released.control}, place);
}

bool ViewDriver::Drag(const std::vector<Point3D>& path, Buttons buttons)
{
  Press(path.front(), buttons);
  for (const Point3D& point : path | std::views::drop(1))
    Move(point);
  return Release(path.back());
}

bool ViewDriver::PressControlKey()
{
  return Send({.type = EventType::KeyPress, .control = true, .key = Key::Control}, MakePoint(0, 0));
}

bool ViewDriver::ReleaseControlKey()
{
  return Send({.type = EventType::KeyRelease, .key = Key::Control}, MakePoint(0, 0));
}

bool ViewDriver::Send(const Gesture& gesture, const Place& place)
{
  const Point3D* world = std::get_if<Point3D>(&place);
  const Point2D display = world ? m_Renderer->WorldToDisplay(*world) : std::get<Point2D>(place);
  if (world && m_Renderer->GetMapperID() == BaseRenderer::Standard2D)
    return GlobalInteraction::GetInstance()->HandleEvent(PositionEvent(m_Renderer, gesture, display, *world));
  return SendGesture(*m_Renderer, gesture, display);
}

} // namespace vesk::test
