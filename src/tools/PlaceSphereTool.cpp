#include "tools/PlaceSphereTool.h"

#include "platform/data/DataStorage.h"
#include "platform/rendering/RenderingManager.h"
#include "tools/Icons.h"

namespace vesk
{

const char* const* PlaceSphereTool::GetXPM() const
{
  return icons::kSphereMarker;
}

bool PlaceSphereTool::OnMousePressed(Action* action, const StateEvent* stateEvent)
{
  m_Sphere = nullptr;
  if (!Superclass::OnMousePressed(action, stateEvent))
    return false;

  const auto& event = *EventAs<PositionEvent>(stateEvent);
  m_Sphere = Ellipsoid::New();
  m_Sphere->GetGeometry()->SetOrigin(event.GetWorldPosition());
  if (DataStorage* storage = GetDataStorage())
    storage->Add(MakeSphereNode(), GetReferenceNode());
  RequestUpdateOfSender(event);
  return true;
}

bool PlaceSphereTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  // A sphere of radius 0 would have a geometry that cannot be inverted.
  constexpr double kSmallestRadiusMM = 0.01;

  if (!m_Sphere || !Superclass::OnMouseMoved(action, stateEvent))
    return false;

  const auto& event = *EventAs<PositionEvent>(stateEvent);
  Geometry3D& geometry = *m_Sphere->GetGeometry();
  const double radius = std::max(event.GetWorldPosition().EuclideanDistanceTo(geometry.GetOrigin()), kSmallestRadiusMM);
  const double growth = radius - geometry.GetExtentInMM(0) / 2;
  PointOperation scaling(OpSCALE, MakePoint(growth, growth, growth));
  geometry.ExecuteOperation(&scaling);
  RequestUpdateOfSender(event);
  return true;
}

bool PlaceSphereTool::OnMouseReleased(Action*, const StateEvent*)
{
  if (!m_Sphere)
    return false;
  SwitchOff();
  RenderingManager::GetInstance()->RequestUpdateAll();
  return true;
}

DataNode::Pointer PlaceSphereTool::MakeSphereNode()
{
  const auto node = DataNode::New();
  node->SetData(m_Sphere);
  node->SetBoolProperty("segmentation marker", true);
  node->SetVisibility(true);
  node->SetName("Sphere");
  node->SetColor(m_ColorSequence.GetNextColor());
  node->SetIntProperty("layer", 10);
  node->SetStringProperty("FILENAME", m_UIDGenerator.GetUID() + ".vtp");
  return node;
}

} // namespace vesk
