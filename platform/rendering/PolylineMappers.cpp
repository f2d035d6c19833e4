#include "platform/rendering/PolylineMappers.h"

#include "platform/common/Numbers.h"
#include "platform/data/Contour.h"
#include "platform/data/PointSet.h"
#include "platform/rendering/BaseRenderer.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace vesk
{

namespace
{

constexpr double kMarkerSize = 7; // display units

struct Segment
{
  Point3D from, to;

  Point3D At(double share) const { return from + (to - from) * share; }
};

/// What there is to draw, in world millimetres.
struct Drawing
{
  std::vector<Point3D> markers;
  std::vector<Segment> segments;
  double lineWidth = 1;
};

std::vector<Segment> Join(const std::vector<Point3D>& points, bool closed)
{
  std::vector<Segment> segments;
  for (std::size_t end = 1; end < points.size(); ++end)
    segments.push_back({points[end - 1], points[end]});
  if (closed && points.size() > 2)
    segments.push_back({points.back(), points.front()});
  return segments;
}

Drawing DrawingOf(const Mapper& mapper, const BaseRenderer* renderer)
{
  Drawing drawing;
  if (const auto* contour = dynamic_cast<const Contour*>(mapper.GetData()))
  {
    std::vector<Point3D> vertices = contour->GetVertices();
    for (Point3D& vertex : vertices)
      vertex = contour->GetGeometry()->IndexToWorld(vertex);
    drawing.segments = Join(vertices, contour->GetClosed());
    drawing.lineWidth = contour->GetWidth();
  }
  else if (const auto* pointSet = dynamic_cast<const PointSet*>(mapper.GetData()))
  {
    const DataNode& node = *mapper.GetDataNode();
    const std::vector<Point3D> points = pointSet->GetWorldPoints(mapper.GetTimeStep());
    if (node.GetBoolProperty("show points", renderer).value_or(true))
      drawing.markers = points;
    if (node.GetBoolProperty("show contour", renderer).value_or(false))
      drawing.segments = Join(points, /*closed=*/false);
    drawing.lineWidth = node.GetIntProperty("line width", renderer).value_or(1);
  }
  return drawing;
}

/// The space that a slice stands for.
struct Slab
{
  const Geometry2D& plane;
  double halfThickness = plane.GetSpacing()[2] / 2;

  bool Holds(const Point3D& point) const { return plane.Distance(point) <= halfThickness; }

  std::optional<Segment> Clip(const Segment& segment) const
  {
    const double start = plane.SignedDistance(segment.from);
    const double climb = plane.SignedDistance(segment.to) - start;
    if (climb == 0)
      return Holds(segment.from) ? std::optional(segment) : std::nullopt;

    const auto [enters, leaves] = std::minmax({(-halfThickness - start) / climb, (halfThickness - start) / climb});
    if (enters > 1 || leaves < 0)
      return std::nullopt;
    return Segment{segment.At(std::max(enters, 0.0)), segment.At(std::min(leaves, 1.0))};
  }
};

void PaintCross(Painter& painter, const Point2D& center, double lineWidth, const Rgba& color)
{
  for (const Vector2D& arm : {MakeVector(kMarkerSize, 0), MakeVector(0, kMarkerSize)})
    painter.DrawLine(center - arm, center + arm, lineWidth, color);
}

/// Right of the middle, in the quarter that the line does not enter, so that the text never hides one of its ends.
void PaintLength(Painter& painter, const BaseRenderer& view, const Segment& segment, const Rgba& color)
{
  const Point2D from = view.WorldToDisplay(segment.from);
  const Vector2D step = view.WorldToDisplay(segment.to) - from;
  const Point2D middle = from + step * 0.5;
  const bool risesToTheRight = step[0] * step[1] > 0;
  const std::string length = FormatFixed(segment.from.EuclideanDistanceTo(segment.to), 1) + " mm";
  if (risesToTheRight)
    painter.DrawText(middle + MakeVector(kMarkerSize, -kMarkerSize), TextCorner::UpperLeft, length, color);
  else
    painter.DrawText(middle + MakeVector(kMarkerSize, kMarkerSize), TextCorner::LowerLeft, length, color);
}

vtkSmartPointer<vtkPolyData> ToPolyData(const Drawing& drawing)
{
  vtkNew<vtkPoints> points;
  const auto add = [&](const Point3D& point) { return points->InsertNextPoint(point.GetDataPointer()); };

  vtkNew<vtkCellArray> vertices;
  for (const Point3D& marker : drawing.markers)
    vertices->InsertNextCell({add(marker)});
  vtkNew<vtkCellArray> lines;
  for (const Segment& segment : drawing.segments)
    lines->InsertNextCell({add(segment.from), add(segment.to)});

  const auto polyData = vtkSmartPointer<vtkPolyData>::New();
  polyData->SetPoints(points);
  polyData->SetVerts(vertices);
  polyData->SetLines(lines);
  return polyData;
}

} // namespace

void PolylineMapper2D::Paint(BaseRenderer* renderer, Painter& painter)
{
  const DataNode& node = *GetDataNode();
  const Rgba color = WithOpacity(node.GetColor(renderer), node.GetOpacity(renderer));
  const bool showDistant = node.GetBoolProperty("show distant lines", renderer).value_or(false);
  const bool showLengths = node.GetBoolProperty("show distances", renderer).value_or(false);
  const Drawing drawing = DrawingOf(*this, renderer);
  const Slab slab{*renderer->GetCurrentWorldGeometry2D()};

  for (const Segment& segment : drawing.segments)
  {
    const bool whole = showDistant || (slab.Holds(segment.from) && slab.Holds(segment.to));
    if (const std::optional<Segment> part = whole ? segment : slab.Clip(segment))
      painter.DrawLine(renderer->WorldToDisplay(part->from), renderer->WorldToDisplay(part->to), drawing.lineWidth,
                       color);
    if (whole && showLengths)
      PaintLength(painter, *renderer, segment, color);
  }
  for (const Point3D& marker : drawing.markers)
    if (slab.Holds(marker))
      PaintCross(painter, renderer->WorldToDisplay(marker), drawing.lineWidth, color);
}

PolylineVtkMapper3D::PolylineVtkMapper3D()
{
  m_Actor->SetMapper(m_VtkMapper);
  m_Actor->GetProperty()->SetPointSize(kMarkerSize);
  m_Actor->GetProperty()->LightingOff();
}

PolylineVtkMapper3D::~PolylineVtkMapper3D() = default;

vtkProp* PolylineVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Actor;
}

void PolylineVtkMapper3D::GenerateData(BaseRenderer* renderer)
{
  const Drawing drawing = DrawingOf(*this, renderer);
  m_VtkMapper->SetInputData(ToPolyData(drawing));
  ApplyStyle(*m_Actor, renderer);
  m_Actor->GetProperty()->SetLineWidth(static_cast<float>(drawing.lineWidth));
}

} // namespace vesk
