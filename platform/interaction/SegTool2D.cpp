#include "platform/interaction/SegTool2D.h"

#include "platform/common/Log.h"
#include "platform/data/ImageSlice.h"
#include "platform/rendering/BaseRenderer.h"

namespace vesk
{

namespace
{

bool IsPositionInSliceView(const StateEvent* stateEvent)
{
  const auto* event = EventAs<PositionEvent>(stateEvent);
  return event && event->GetSender() && event->GetSender()->GetMapperID() == BaseRenderer::Standard2D;
}

} // namespace

SegTool2D::SegTool2D(std::string_view patternName) : Tool(patternName)
{
  ConnectAction(ActionId::kPress, &SegTool2D::OnMousePressed);
  ConnectAction(ActionId::kMove, &SegTool2D::OnMouseMoved);
  ConnectAction(ActionId::kRelease, &SegTool2D::OnMouseReleased);
  ConnectAction(ActionId::kInvertLogic, &SegTool2D::OnInvertLogic);
}

bool SegTool2D::OnMousePressed(Action*, const StateEvent* stateEvent)
{
  return IsPositionInSliceView(stateEvent);
}

bool SegTool2D::OnMouseMoved(Action*, const StateEvent* stateEvent)
{
  return IsPositionInSliceView(stateEvent);
}

bool SegTool2D::OnMouseReleased(Action*, const StateEvent* stateEvent)
{
  return IsPositionInSliceView(stateEvent);
}

bool SegTool2D::OnInvertLogic(Action*, const StateEvent*)
{
  return true;
}

bool SegTool2D::DetermineAffectedImageSlice(const Image* image, const PlaneGeometry* plane, int& affectedDimension,
                                            int& affectedSlice)
{
  const std::optional<SliceIndex> slice = image && plane ? FindSlice(*image, *plane) : std::nullopt;
  if (!slice)
    return false;
  affectedDimension = static_cast<int>(slice->axis);
  affectedSlice = static_cast<int>(slice->index);
  return true;
}

Image::Pointer SegTool2D::GetAffectedImageSliceAs2DImage(const PositionEvent* event, const Image* image)
{
  const PlaneGeometry* plane = GetPlaneOf(event);
  if (!plane || !image)
    return nullptr;

  const unsigned timeStep = event->GetSender()->GetTimeStep(image);
  const std::optional<SliceIndex> slice = FindSlice(*image, *plane, timeStep);
  return slice ? ExtractSlice(*image, *slice, timeStep) : nullptr;
}

const PlaneGeometry* SegTool2D::GetPlaneOf(const Event* event)
{
  const BaseRenderer* sender = event ? event->GetSender() : nullptr;
  return sender ? dynamic_cast<const PlaneGeometry*>(sender->GetCurrentWorldGeometry2D()) : nullptr;
}

Image::Pointer SegTool2D::GetAffectedReferenceSlice(const PositionEvent* event) const
{
  const DataNode* reference = GetReferenceNode();
  return reference ? GetAffectedImageSliceAs2DImage(event, reference->GetDataAs<Image>()) : nullptr;
}

void SegTool2D::InteractiveSegmentationBugMessage(const std::string& message) const
{
  VESK_ERROR << message;
  ErrorMessage.Send(message);
}

} // namespace vesk
