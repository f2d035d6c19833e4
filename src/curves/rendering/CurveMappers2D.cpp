#include "curves/rendering/CurveMappers2D.h"

#include "curves/model/CurveModel.h"
#include "curves/rendering/CurveStyle.h"
#include "curves/rendering/CurveVisualization.h"
#include "platform/rendering/BaseRenderer.h"

#include <vtkLookupTable.h>

#include <algorithm>
#include <numeric>

namespace vesk
{
namespace
{

constexpr Color kLabelColors[] = {{1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 1, 1}};

constexpr Rgba kCrossingColor{0.2, 0.2, 1.0, 0.9};
constexpr double kCrossingReach = 4;

constexpr Rgba kOtherLevelColor{0.7, 0.7, 0.7};
constexpr double kCoarserLevelReach = 2.5;
constexpr double kFinerLevelReach = 1;

/// The selected point is shown in the slices that pass nearer than this.
constexpr double kSelectionDepthMM = 1;

/// A square that is lit from the upper left.
struct Button
{
  Rgba light, shadow, face;
};
constexpr Button kEditableButton{{0.8, 1, 0.8}, {0, 0.5, 0}, {0, 1, 0}};
constexpr Button kSelectedButton{{1, 0.8, 0.8}, {0.5, 0, 0}, {1, 0, 0}};

/// Where a point of some data appears in a slice view.
struct Projection
{
  Point2D display;
  double distance; ///< signed, in millimetres from the slice

  Projection(const CurvePoint& point, const BaseData& data, unsigned timeStep, const BaseRenderer& view)
  {
    const Point3D world = data.GetGeometry(timeStep)->IndexToWorld(Widen(point));
    display = view.WorldToDisplay(world);
    distance = view.GetCurrentWorldGeometry2D()->SignedDistance(world);
  }
};

struct Line
{
  Projection from, to;
  Color color;
  double distance;
};

void FillSquare(Painter& painter, const Point2D& centre, double reach, const Rgba& color)
{
  painter.FillRectangle(centre - Vector2D(reach), centre + Vector2D(reach), color);
}

void PaintButton(Painter& painter, const Point2D& centre, const Button& button)
{
  constexpr double kRim = 3.5, kFace = 2.5;
  FillSquare(painter, centre, kRim, button.light);
  painter.FillRectangle(centre - MakeVector(kFace, kRim), centre + MakeVector(kRim, kFace), button.shadow);
  FillSquare(painter, centre, kFace, button.face);
}

/// In the order of painting: the largest signed distance first.
std::vector<Line> LinesOf(const SubdivisionCurve& curve, const BaseData& owner, unsigned timeStep,
                          const BaseRenderer& view, vtkLookupTable& colors)
{
  std::vector<Projection> points;
  for (const CurvePoint& point : curve.GetCurvePoints(timeStep)->CastToSTLContainer())
    points.emplace_back(point, owner, timeStep, view);

  std::vector<Line> lines;
  for (std::size_t i = 0; i + (curve.GetClosed() ? 0 : 1) < points.size(); ++i)
  {
    double rgb[3];
    colors.GetColor(curve.GetCurveData(timeStep)->CastToSTLContainer()[i].scalar, rgb);
    const Color color{static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2])};
    const bool closes = i + 1 == points.size();
    lines.push_back({points[i], points[closes ? 0 : i + 1], color, points[closes ? i : i + 1].distance});
  }
  std::ranges::stable_sort(lines, std::greater{}, &Line::distance);
  return lines;
}

void PaintLine(Painter& painter, const Line& line, int mode)
{
  double width = 1;
  Rgba color;
  if (mode == CurveVisualization::kCrossings)
  {
    if (line.from.distance * line.to.distance < 0)
      FillSquare(painter, line.from.display + (line.to.display - line.from.display) / 2, kCrossingReach,
                 kCrossingColor);
    width = 5 * std::lerp(0.3, 1.0, std::exp(-std::abs(line.distance) / 2));
    color = WithOpacity(line.color, std::lerp(0.3, 1.0, std::exp(-std::abs(line.distance))));
  }
  else if (mode == CurveVisualization::kEditing)
  {
    // Only what lies in front of the slice fades; behind it, the painter clamps the opacity to 1.
    width = 2;
    color = WithOpacity(line.color, 0.8 * std::exp(-line.distance / 3) + 0.2);
  }
  painter.DrawLine(line.from.display, line.to.display, width, color);
}

void PaintSelectedPoint(Painter& painter, const CurveModel& model, unsigned timeStep, const BaseRenderer& view)
{
  if (!model.HasSelectedPoint(timeStep))
    return;
  const Projection point(model.GetSelectedPoint(timeStep), model, timeStep, view);
  if (std::abs(point.distance) < kSelectionDepthMM)
    PaintButton(painter, point.display, kSelectedButton);
}

void PaintEditablePoints(Painter& painter, const CurveModel& model, unsigned timeStep, const BaseRenderer& view)
{
  std::vector<int> ids(model.GetNumberOfPoints(timeStep));
  std::iota(ids.begin(), ids.end(), 0);
  std::erase_if(ids,
                [&](int id) { return !model.GetInteractable(id) || !model.HasPoint(model.GetInteractionCurve(), id); });
  std::ranges::stable_sort(ids, std::greater{}, [&](int id) {
    return view.GetCurrentWorldGeometry2D()->Distance(Widen(model.GetPoint(id, timeStep)));
  });

  for (const int id : ids)
  {
    const Point2D centre = Projection(model.GetPoint(id, timeStep), model, timeStep, view).display;
    const int level = model.GetCurveSegmentsContainer(timeStep)->GetPointLevel(id);
    if (model.GetInteractionMode() == 0 || level == model.GetInteractionLevel())
      PaintButton(painter, centre, id == model.GetSelectedPointId() ? kSelectedButton : kEditableButton);
    else
      FillSquare(painter, centre, level < model.GetInteractionLevel() ? kCoarserLevelReach : kFinerLevelReach,
                 kOtherLevelColor);
  }
}

bool IsSliceView(const BaseRenderer* renderer)
{
  return renderer && renderer->GetCurrentWorldGeometry2D();
}

} // namespace

SubdivisionCurveMapper2D::SubdivisionCurveMapper2D() : m_DefaultLookupTable(MakeCurveLookupTable(kLabelColors)) {}

SubdivisionCurveMapper2D::~SubdivisionCurveMapper2D() = default;

const SubdivisionCurve* SubdivisionCurveMapper2D::GetInput() const
{
  return GetDataAs<SubdivisionCurve>();
}

void SubdivisionCurveMapper2D::Paint(BaseRenderer* renderer, Painter& painter)
{
  if (GetData())
    PaintAsPartOf(*GetData(), renderer, painter);
}

void SubdivisionCurveMapper2D::PaintAsPartOf(const BaseData& owner, BaseRenderer* renderer, Painter& painter)
{
  const SubdivisionCurve* curve = GetInput();
  if (!IsVisible(renderer) || !IsSliceView(renderer) || !curve || !curve->GetCurvePointSet(GetTimeStep()))
    return;

  vtkLookupTable* colors = CurveLookupTable(*GetDataNode(), renderer, m_DefaultLookupTable);
  const int mode = CurveVisualization::ModeOf(*GetDataNode(), renderer);
  for (const Line& line : LinesOf(*curve, owner, GetTimeStep(), *renderer, *colors))
    PaintLine(painter, line, mode);
}

CurveModelMapper2D::CurveModelMapper2D()
{
  m_CurveMapper->SetDataNode(m_CurveNode);
  m_CurveMapper->SetOuterMapper(this);
}

const CurveModel* CurveModelMapper2D::GetInput() const
{
  return GetDataAs<CurveModel>();
}

void CurveModelMapper2D::Paint(BaseRenderer* renderer, Painter& painter)
{
  const CurveModel* model = GetInput();
  if (!IsVisible(renderer) || !IsSliceView(renderer) || !model)
    return;

  PaintCurves(*model, renderer, painter);
  const int mode = CurveVisualization::ModeOf(*GetDataNode(), renderer);
  if (mode == CurveVisualization::kCrossings)
    PaintSelectedPoint(painter, *model, GetTimeStep(), *renderer);
  else if (mode == CurveVisualization::kEditing)
    PaintEditablePoints(painter, *model, GetTimeStep(), *renderer);
}

void CurveModelMapper2D::PaintCurves(const CurveModel& model, BaseRenderer* renderer, Painter& painter)
{
  for (const auto& [curveId, root] : model.GetTemplateCurveSegmentsContainer()->GetCurves())
  {
    if (!root->GetVisibility() || !model.GetSubdivisionCurve(curveId))
      continue;
    m_CurveNode->SetData(model.GetSubdivisionCurve(curveId));
    ShareCurveStyle(*GetDataNode(), *m_CurveNode, renderer);
    m_CurveMapper->Update(renderer);
    m_CurveMapper->PaintAsPartOf(model, renderer, painter);
  }
}

} // namespace vesk
