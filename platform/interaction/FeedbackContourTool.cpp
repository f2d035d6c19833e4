#include "platform/interaction/FeedbackContourTool.h"

#include "platform/pipeline/OverwriteSliceImageFilter.h"
#include "platform/pipeline/PixelConversion.h"

namespace vesk
{
namespace
{

constexpr Color kDefaultColor{0, 1, 0};
constexpr int kAboveAllLayer = 1000;

/// Where the centre of pixel (0, 0) lies.
double FirstCenter(bool wholeCorners)
{
  return wholeCorners ? 0.5 : 0.0;
}

/// The x at which the polygon's edges cross the line at height `y`, in ascending order. Their number is even.
std::vector<double> Crossings(const std::vector<Point3D>& polygon, double y)
{
  std::vector<double> crossings;
  for (std::size_t i = 0; i < polygon.size(); ++i)
  {
    const Point3D& from = polygon[i];
    const Point3D& to = polygon[(i + 1) % polygon.size()];
    if ((from[1] <= y) != (to[1] <= y))
      crossings.push_back(std::lerp(from[0], to[0], (y - from[1]) / (to[1] - from[1])));
  }
  std::ranges::sort(crossings);
  return crossings;
}

} // namespace

FeedbackContourTool::FeedbackContourTool(std::string_view patternName) : SegTool2D(patternName)
{
  m_FeedbackNode->SetData(m_FeedbackContour);
  m_FeedbackNode->SetName("Feedback contour");
  m_FeedbackNode->SetBoolProperty("helper object", true);
  m_FeedbackNode->SetIntProperty("layer", kAboveAllLayer);
  SetFeedbackContourColorDefault();
}

void FeedbackContourTool::Deactivated()
{
  SetFeedbackContourVisible(false);
  Superclass::Deactivated();
}

Contour::Pointer FeedbackContourTool::ProjectContourTo2DSlice(const Image& slice, const Contour& contour,
                                                              bool wholeCorners)
{
  if (contour.GetVertices().empty())
    return nullptr;

  const double shift = FirstCenter(wholeCorners);
  const auto projected = Contour::New();
  for (const Point3D& vertex : contour.GetVertices())
  {
    const Point3D index = slice.GetGeometry()->WorldToIndex(contour.GetGeometry()->IndexToWorld(vertex));
    projected->AddVertex(MakePoint(index[0] + shift, index[1] + shift, 0));
  }
  return projected;
}

Contour::Pointer FeedbackContourTool::BackProjectContourFrom2DSlice(const Image& slice, const Contour& contour,
                                                                    bool wholeCorners)
{
  const double shift = FirstCenter(wholeCorners);
  const auto inWorld = Contour::New();
  for (const Point3D& vertex : contour.GetVertices())
    inWorld->AddVertex(slice.GetGeometry()->IndexToWorld(MakePoint(vertex[0] - shift, vertex[1] - shift, 0)));
  return inWorld;
}

void FeedbackContourTool::FillContourInSlice(const Contour& projected, Image& slice, int value)
{
  const double center = FirstCenter(/*wholeCorners=*/true);
  const unsigned width = slice.GetDimension(0);
  const auto pixelsLeftOf = [&](double x) { return std::min(Clamped<unsigned>(std::ceil(x - center)), width); };

  slice.VisitVoxels([&]<class T>(std::span<T> pixels) {
    for (std::size_t y = 0; y < slice.GetDimension(1); ++y)
    {
      const auto row = pixels.begin() + y * width;
      const std::vector<double> crossings = Crossings(projected.GetVertices(), y + center);
      for (std::size_t i = 0; i < crossings.size(); i += 2)
        std::fill(row + pixelsLeftOf(crossings[i]), row + pixelsLeftOf(crossings[i + 1]), Clamped<T>(value));
    }
  });
  slice.Modified();
}

void FeedbackContourTool::SetFeedbackContourVisible(bool visible)
{
  SetFeedbackNodeShown(m_FeedbackNode, visible);
}

void FeedbackContourTool::SetFeedbackContourColorDefault()
{
  SetFeedbackContourColor(kDefaultColor);
}

void FeedbackContourTool::BeginFeedbackContour(const PositionEvent& event)
{
  m_FeedbackContour->Clear();
  SetFeedbackContourVisible(true);
  ExtendFeedbackContour(event);
}

void FeedbackContourTool::ExtendFeedbackContour(const PositionEvent& event)
{
  m_FeedbackContour->AddVertex(event.GetWorldPosition());
  RequestUpdateOfSender(event);
}

const PositionEvent* FeedbackContourTool::EndFeedbackContour(Action* action, const StateEvent* stateEvent)
{
  SetFeedbackContourVisible(false);
  if (!SegTool2D::OnMouseReleased(action, stateEvent))
    return nullptr;

  const auto* event = EventAs<PositionEvent>(stateEvent);
  RequestUpdateOfSender(*event);
  return event;
}

std::optional<SliceIndex> FeedbackContourTool::FindSliceToEdit(const Image& image, const PlaneGeometry& plane) const
{
  const std::optional<SliceIndex> slice = FindSlice(image, plane);
  if (!slice)
    InteractiveSegmentationBugMessage(
      "FeedbackContourTool could not determine which slice of the image you are drawing on.");
  return slice;
}

void FeedbackContourTool::WriteBackSlice(const Image& slice, const SliceIndex& place, Image& volume, unsigned timeStep)
{
  const auto writer = OverwriteSliceImageFilter::New();
  writer->SetInput(&volume);
  writer->SetSliceImage(&slice);
  writer->SetSliceDimension(place.axis);
  writer->SetSliceIndex(place.index);
  writer->SetTimeStep(timeStep);
  writer->Update();
}

} // namespace vesk
