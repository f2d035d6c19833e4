#include "tools/GACLevelSet2DTool.h"

#include "picture/ContourTracer.h"
#include "picture/ImagePicture.h"
#include "platform/common/Log.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"
#include "tools/Icons.h"

#include <iostream>

namespace vesk
{
namespace
{

constexpr Color kErasingColor{1, 0, 0};

// What a drag does, in display units.
constexpr double kVerticalDeadZone = 5;
constexpr double kTimePerUnit = 2.5;
constexpr double kShortestTime = 50;
constexpr double kHorizontalDeadZone = 20;
constexpr double kUnitsPerGradient = 10;
constexpr double kAlphaAtRest = -0.5;
constexpr double kBetaAtRest = 3.5;

double BeyondDeadZone(double offset, double deadZone)
{
  return offset - std::clamp(offset, -deadZone, deadZone);
}

/// Along pixel corners.
Contour::Pointer TraceFirstRegion(const Image& mask)
{
  const auto contour = Contour::New();
  const auto pixels = mask.GetVoxels<unsigned char>();
  const auto first = std::ranges::find_if(pixels, std::identity());
  if (first == pixels.end())
    return contour;

  const veskIpPicDescriptor picture = PictureOfSlice(mask);
  int count = 0;
  int capacity = 0;
  const std::unique_ptr<float[], decltype(&std::free)> corners(
    veskIpTraceContour8(&picture, static_cast<int>(first - pixels.begin()), &count, &capacity, nullptr), &std::free);
  for (int corner = 0; corner < count; ++corner)
    contour->AddVertex(MakePoint(corners[2 * corner], corners[2 * corner + 1], 0));
  return contour;
}

} // namespace

GACLevelSet2DTool::GACLevelSet2DTool(int paintingPixelValue)
  : FeedbackContourTool(Pattern::kPressMoveReleaseWithInversion), m_PaintingPixelValue(paintingPixelValue)
{}

const char* const* GACLevelSet2DTool::GetXPM() const
{
  return icons::kMarchingFront;
}

bool GACLevelSet2DTool::OnMousePressed(Action* action, const StateEvent* stateEvent)
{
  m_PressDisplayPosition.reset();
  if (!Superclass::OnMousePressed(action, stateEvent))
    return false;
  const auto& event = *EventAs<PositionEvent>(stateEvent);
  const Image::Pointer slice = GetAffectedReferenceSlice(&event);
  if (!slice)
    return false;

  Index3D seed = slice->GetGeometry()->WorldToVoxel(event.GetWorldPosition());
  seed[2] = 0;
  if (!slice->IsIndexInside(seed))
    return true;

  m_Region.SetSeed(*slice, seed);
  UpdateFeedbackContour(*m_Region.Compute(), event.GetSender()->GetRenderWindow());
  const Point2D& display = event.GetDisplayPosition();
  m_PressDisplayPosition = MakePoint(std::trunc(display[0]), std::trunc(display[1]));
  return true;
}

bool GACLevelSet2DTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  if (!m_PressDisplayPosition || !Superclass::OnMouseMoved(action, stateEvent))
    return false;

  const auto& event = *EventAs<PositionEvent>(stateEvent);
  TuneByDrag(event.GetDisplayPosition() - *m_PressDisplayPosition);
  UpdateFeedbackContour(*m_Region.Compute(), event.GetSender()->GetRenderWindow());
  return true;
}

void GACLevelSet2DTool::TuneByDrag(const Vector2D& displayUnits)
{
  const double extraTime = kTimePerUnit * BeyondDeadZone(displayUnits[1], kVerticalDeadZone);
  const double latestArrival = std::max(std::trunc(FastMarchingRegion::kStoppingTime + extraTime), kShortestTime);
  const double extraGradient = BeyondDeadZone(displayUnits[0], kHorizontalDeadZone) / kUnitsPerGradient;
  const double alpha = kAlphaAtRest - extraGradient;
  const double beta = kBetaAtRest + extraGradient;

  m_Region.SetLatestArrival(latestArrival);
  m_Region.SetSigmoid(alpha, beta);
  VESK_PRINT << "new parameters: iterations " << latestArrival << " alpha " << alpha << " beta " << beta;
}

void GACLevelSet2DTool::UpdateFeedbackContour(const Image& region, vtkRenderWindow* window)
{
  SetFeedbackContour(*BackProjectContourFrom2DSlice(region, *TraceFirstRegion(region), /*wholeCorners=*/true));
  SetFeedbackContourVisible(true);
  RenderingManager::GetInstance()->RequestUpdate(window);
}

bool GACLevelSet2DTool::OnMouseReleased(Action* action, const StateEvent* stateEvent)
{
  const PositionEvent* event = EndFeedbackContour(action, stateEvent);
  const PlaneGeometry* plane = GetPlaneOf(event);
  Image* working = DataOf<Image>(GetWorkingNode());
  if (!std::exchange(m_PressDisplayPosition, std::nullopt) || !plane || !working)
    return false;

  const std::optional<SliceIndex> place = FindSliceToEdit(*working, *plane);
  return !place || PaintContour(*event, *place, *working);
}

bool GACLevelSet2DTool::PaintContour(const PositionEvent& event, const SliceIndex& place, Image& working) const
{
  const Image::Pointer slice = GetAffectedImageSliceAs2DImage(&event, &working);
  if (!slice)
  {
    VESK_ERROR << "Unable to extract slice.";
    return false;
  }

  const Contour::Pointer projected = ProjectContourTo2DSlice(*slice, *GetFeedbackContour(), /*wholeCorners=*/true);
  if (!projected)
    return false;
  FillContourInSlice(*projected, *slice, m_PaintingPixelValue);
  WriteBackSlice(*slice, place, working, event.GetSender()->GetTimeStep(&working));
  RenderingManager::GetInstance()->RequestUpdateAll();
  return true;
}

bool GACLevelSet2DTool::OnInvertLogic(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnInvertLogic(action, stateEvent))
    return false;

  if (m_PaintingPixelValue == 1)
  {
    m_PaintingPixelValue = 0;
    SetFeedbackContourColor(kErasingColor);
  }
  else if (m_PaintingPixelValue == 0)
  {
    m_PaintingPixelValue = 1;
    SetFeedbackContourColorDefault();
  }
  return true;
}

} // namespace vesk
