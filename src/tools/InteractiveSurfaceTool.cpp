#include "tools/InteractiveSurfaceTool.h"

#include "mesh/SurfaceDrag.h"
#include "platform/common/Log.h"
#include "platform/rendering/RenderingManager.h"
#include "shapemodel/InteractiveSurface.h"
#include "shapemodel/LymphNodeShapeModelAlgorithm.h"
#include "tools/Icons.h"
#include "tools/LymphNode.h"

namespace vesk
{
namespace
{

bool HasPointerProperty(const DataNode& node, const char* key)
{
  return node.GetProperty<SmartPointerProperty>(key) != nullptr;
}

/// Shows either the surface or the mask, and returns the surface. Null, with an error in the log, when there is none.
InteractiveSurface* ShowSurfaceOf(DataNode& lymphNode, bool show)
{
  auto* surfaceNode = lymphNode.GetPointerProperty<DataNode>(lymphnode::kSurfaceNodeKey);
  auto* surface = DataOf<InteractiveSurface>(surfaceNode);
  if (!surface)
  {
    VESK_ERROR << (HasPointerProperty(lymphNode, lymphnode::kSurfaceNodeKey)
                     ? "Cannot get good pointer to surface object"
                     : "Cannot get pointer to surface object");
    return nullptr;
  }

  lymphNode.SetVisibility(!show);
  surfaceNode->SetVisibility(show);
  return surface;
}

void FollowSurface(DataNode& lymphNode, Surface* surface)
{
  auto* algorithm = lymphNode.GetPointerProperty<LymphNodeShapeModelAlgorithm>(lymphnode::kAlgorithmKey);
  if (!algorithm)
  {
    VESK_ERROR << (HasPointerProperty(lymphNode, lymphnode::kAlgorithmKey)
                     ? "Cannot get good pointer to shape model algorithm"
                     : "Cannot get pointer to shape model algorithm");
    return;
  }

  algorithm->UpdateInteractivelyDeformedMesh(surface);
  const Image::Pointer mask = algorithm->GetPointerParameter<Image>("Output");
  algorithm->SetPointerParameter("Input", mask); // the measures no longer describe the earlier mask
  lymphNode.SetData(mask);
  lymphnode::ShowMeasures(lymphNode, *algorithm);
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace

InteractiveSurfaceTool::InteractiveSurfaceTool() : SegTool2D(Pattern::kPressMoveRelease) {}

InteractiveSurfaceTool::~InteractiveSurfaceTool() = default;

const char* const* InteractiveSurfaceTool::GetXPM() const
{
  return icons::kDraggedSurface;
}

void InteractiveSurfaceTool::Deactivated()
{
  Superclass::Deactivated();
  LetGo();
}

void InteractiveSurfaceTool::SetInteractionRadius(int rings)
{
  m_InteractionRadius = rings;
  if (m_Drag)
    m_Drag->SetRadius(rings);
}

bool InteractiveSurfaceTool::OnMousePressed(Action* action, const StateEvent* stateEvent)
{
  m_Dragging = false;
  const DataNode::Pointer node = GetWorkingNode();
  if (!node || !Superclass::OnMousePressed(action, stateEvent))
    return false;
  InteractiveSurface* surface = ShowSurfaceOf(*node, true);
  if (!surface)
    return false;

  surface->CreateMesh();
  const Point3D& pointer = EventAs<PositionEvent>(stateEvent)->GetWorldPosition();
  const auto drag =
    SurfaceDrag::Begin(*surface, surface->GetMesh(), pointer, m_InteractionRadius, SurfaceDrag::Grip::Vertex);
  if (!drag)
    return false;

  if (node != m_WorkingNode)
    LetGo();
  m_WorkingNode = node;
  m_Drag = std::make_unique<SurfaceDrag>(*drag);
  m_Dragging = true;
  return true;
}

bool InteractiveSurfaceTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  if (!m_Dragging || !Superclass::OnMouseMoved(action, stateEvent))
    return false;

  const auto& event = *EventAs<PositionEvent>(stateEvent);
  m_Drag->MoveTo(event.GetWorldPosition(), MeanCurvatureAccessor);
  RequestUpdateOfSender(event);
  return true;
}

bool InteractiveSurfaceTool::OnMouseReleased(Action* action, const StateEvent* stateEvent)
{
  if (!std::exchange(m_Dragging, false) || !Superclass::OnMouseMoved(action, stateEvent) ||
      !m_UpdateAfterEachCorrection)
    return false;

  OneMoreSearchIteration();
  return ShowSurfaceOf(*m_WorkingNode, false) != nullptr;
}

void InteractiveSurfaceTool::OneMoreSearchIteration()
{
  if (m_Drag)
    FollowSurface(*m_WorkingNode, m_Drag->GetSurface());
}

// A surface that stayed held would, at the next deactivation, undo what other tools have done to the mask since.
void InteractiveSurfaceTool::LetGo()
{
  m_Dragging = false;
  const DataNode::Pointer node = std::exchange(m_WorkingNode, nullptr);
  if (const std::unique_ptr<SurfaceDrag> drag = std::move(m_Drag))
    FollowSurface(*node, drag->GetSurface());
}

} // namespace vesk
