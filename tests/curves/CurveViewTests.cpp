#include "curves/data/ParametricSpline.h"
#include "curves/interaction/CurveModelInteractor.h"
#include "curves/rendering/CurveMappers2D.h"
#include "curves/rendering/CurveMappers3D.h"
#include "curves/rendering/CurveVisualization.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/curves/CurveFixtures.h"
#include "tests/driver/ViewDriver.h"
#include "tests/painter/RecordingPainter.h"

#include <vtkActor.h>
#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>
#include <vtkLookupTable.h>
#include <vtkMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkUnsignedCharArray.h>

#include <set>

namespace vesk::test
{
namespace
{

using Rectangle = RecordingPainter::Rectangle;

class CurveView : public testing::Test
{
protected:
  CurveView()
  {
    m_Scan->SetOrigin(MakePoint(-49.7, -50, -50));
    m_Scan->SetBounds({0, 100, 0, 100, 0, 100});
    m_Scan->SetImageGeometry(true);
  }

  ViewDriver Slice(ViewDirection direction, const Point3D& through) { return {m_Storage, *m_Scan, direction, through}; }

  template <class TMapper>
  typename TMapper::Pointer MapperOf(BaseData* data)
  {
    m_Node->SetData(data);
    const auto mapper = TMapper::New();
    mapper->SetDataNode(m_Node);
    return mapper;
  }

  const Geometry3D::Pointer m_Scan = Geometry3D::New();
  const DataStorage::Pointer m_Storage = DataStorage::New();
  const DataNode::Pointer m_Node = DataNode::New();
};

RecordingPainter Painted(GLMapper2D* mapper, const ViewDriver& view)
{
  RecordingPainter painter;
  mapper->Update(view.Renderer());
  mapper->Paint(view.Renderer(), painter);
  return painter;
}

/// What the mapper's one actor would draw; null without an actor.
vtkDataSet* Drawn(VtkMapper3D* mapper, BaseRenderer* view = nullptr)
{
  mapper->Update(view);
  vtkProp* prop = mapper->GetVtkProp(view);
  prop->InitPathTraversal();
  vtkAssemblyPath* path = prop->GetNextPath();
  vtkActor* actor = path ? vtkActor::SafeDownCast(path->GetLastNode()->GetViewProp()) : nullptr;
  if (!actor)
    return nullptr;
  actor->GetMapper()->Update();
  return actor->GetMapper()->GetInput();
}

TEST_F(CurveView, ADraggedPointFollowsTheCursorAndKeepsItsDepth)
{
  for (const int mode : {CurveVisualization::kEditing, CurveVisualization::kCrossings})
  {
    SCOPED_TRACE(mode);
    const auto ring = PlacedRing(3);
    ring->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 2);
    const auto tube = MapperOf<CurveModelVtkMapper3D>(ring);
    m_Node->SetIntProperty(CurveVisualization::kProperty, mode);
    const double lowestY = Drawn(tube)->GetBounds()[2];
    if (mode == CurveVisualization::kCrossings)
      ring->SetSelectedPointId(2);

    const auto interactor = CurveModelInteractor::New(Pattern::kCurveModel, m_Node);
    GlobalInteraction::GetInstance()->AddInteractor(interactor);
    ViewDriver view = Slice(ViewDirection::Axial, MakePoint(0, 0, 0));
    view.Press(MakePoint(20.5, -5, 0));
    view.Move(MakePoint(20, -10, 0));
    EXPECT_THAT(ring->GetPoint(2, 0), IsAt(20, -10, 3));
    EXPECT_NEAR(Drawn(tube)->GetBounds()[2], lowestY - 5, 0.3);
    view.Release(MakePoint(20, -10, 0));
    EXPECT_THAT(ring->GetPoint(2, 1), IsAt(20, -7.5, 3));
    GlobalInteraction::GetInstance()->RemoveInteractor(interactor);
  }
}

TEST_F(CurveView, OnlyAdmittedPointsCanBePickedAndARefusedPickKeepsTheSelection)
{
  constexpr int kSelected = 5;
  struct Case
  {
    int id, curve;
    unsigned mode;
    int level;
    float bid;
    bool picked;
  };
  // Point 17 is not interactable, point 2 lies on curve 0 at level 1, and −1 is a press beside every point.
  for (const auto [id, curve, mode, level, bid, picked] :
       {Case{2, -1, 0, 0, 1, true}, Case{17, -1, 0, 0, 1, false}, Case{2, 1, 0, 0, 1, false}, Case{2, 0, 1, 1, 1, true},
        Case{2, 0, 1, 0, 1, false}, Case{-1, -1, 0, 0, 0.5, false}})
  {
    SCOPED_TRACE(testing::Message() << id << ' ' << curve << ' ' << mode << ' ' << level);
    const auto ring = PlacedRing();
    ring->SetInteractionCurve(curve);
    ring->SetInteractionMode(mode);
    ring->SetInteractionLevel(level);
    ring->SetSelectedPointId(kSelected);
    m_Node->SetData(ring);
    m_Node->SetIntProperty(CurveVisualization::kProperty, CurveVisualization::kEditing);
    const auto interactor = CurveModelInteractor::New(Pattern::kCurveModel, m_Node);
    ViewDriver view = Slice(ViewDirection::Axial, MakePoint(0, 0, 0));
    const Point3D place = id == -1 ? MakePoint(60, 60, 0) : Widen(ring->GetPoint(id, 0));

    const PositionEvent press(view.Renderer(), {.type = EventType::MousePress, .button = MouseButton::Left},
                              view.Renderer()->WorldToDisplay(place), place);
    const StateEvent pressed(EventId::kLeftPress, &press);
    EXPECT_EQ(interactor->CanHandleEvent(&pressed), bid);

    GlobalInteraction::GetInstance()->AddInteractor(interactor);
    view.Click(place);
    GlobalInteraction::GetInstance()->RemoveInteractor(interactor);
    EXPECT_EQ(ring->GetSelectedPointId(), picked ? id : kSelected);
  }
}

TEST_F(CurveView, ASliceShowsWhereTheRingCrossesIt)
{
  const auto mapper = MapperOf<CurveModelMapper2D>(PlacedRing());
  const ViewDriver view = Slice(ViewDirection::Sagittal, MakePoint(20.3, 0, 0));
  const RecordingPainter painter = Painted(mapper, view);

  EXPECT_EQ(painter.All<RecordingPainter::Line>().size(), 512u + 32 + 32);
  std::vector<Point3D> crossings;
  for (const Rectangle& square : painter.All<Rectangle>())
    crossings.push_back(view.Renderer()->PickWorldPoint(square.lowerLeft + MakeVector(4, 4)));
  EXPECT_THAT(crossings, testing::UnorderedElementsAre(IsNear(MakePoint(20.3, -5, 3), 0.05),
                                                       IsNear(MakePoint(20.3, 11, 3), 0.05)));
}

TEST_F(CurveView, AModelsGeometryMovesItsCurvesAlongWithItsPoints)
{
  const auto ring = PlacedRing(2);
  ring->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 1);
  ring->SetSelectedPointId(2);
  ring->GetGeometry(1)->SetOrigin(MakePoint(-30, 0, 0));

  const ViewDriver view = Slice(ViewDirection::Sagittal, MakePoint(-9.7, 0, 0));
  view.Renderer()->SetTimeStep(1);
  EXPECT_EQ(Painted(MapperOf<CurveModelMapper2D>(ring), view).All<Rectangle>().size(), 2u + 3)
    << "two crossings, and the selected point's marker";

  const auto tube = MapperOf<CurveModelVtkMapper3D>(ring);
  tube->Update(view.Renderer());
  tube->UpdateVtkTransform(view.Renderer());
  EXPECT_NEAR(tube->GetVtkProp(nullptr)->GetBounds()[0], 10 - 30 - 2.2, 0.2);
}

TEST_F(CurveView, APointIsGrabbedAndDraggedWhereTheModelsGeometryShowsIt)
{
  // Turned a quarter about z and shifted: the ring's point 2, (20, −5, 3), is shown at (−25, 20, 3).
  AffineTransform3D placement = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(0, 0, 1), 90 * kDegree);
  placement.offset = MakeVector(-30, 0, 0);
  const auto geometry = Geometry3D::New();
  geometry->SetIndexToWorldTransform(placement);

  for (const int mode : {CurveVisualization::kEditing, CurveVisualization::kCrossings})
  {
    SCOPED_TRACE(mode);
    const auto ring = PlacedRing(3);
    ring->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 2);
    ring->SetGeometry(geometry.GetPointer());
    m_Node->SetData(ring);
    m_Node->SetIntProperty(CurveVisualization::kProperty, mode);
    if (mode == CurveVisualization::kCrossings)
      ring->SetSelectedPointId(2);

    const auto interactor = CurveModelInteractor::New(Pattern::kCurveModel, m_Node);
    GlobalInteraction::GetInstance()->AddInteractor(interactor);
    ViewDriver view = Slice(ViewDirection::Axial, MakePoint(0, 0, 0));
    view.Press(MakePoint(-24.5, 20, 0));
    view.Move(MakePoint(-25, 25, 0));
    view.Release(MakePoint(-25, 25, 0));
    GlobalInteraction::GetInstance()->RemoveInteractor(interactor);
    EXPECT_EQ(ring->GetSelectedPointId(), 2);
    EXPECT_THAT(ring->GetPoint(2, 0), IsAt(25, -5, 3));
  }
}

TEST_F(CurveView, EditingShowsThePointsOfTheInteractionCurveByLevel)
{
  const auto ring = PlacedRing();
  const auto mapper = MapperOf<CurveModelMapper2D>(ring);
  const ViewDriver view = Slice(ViewDirection::Axial, MakePoint(0, 0, 0));
  m_Node->SetIntProperty(CurveVisualization::kProperty, CurveVisualization::kEditing);
  EXPECT_TRUE(Painted(mapper, view).All<Rectangle>().empty());

  ring->SetInteractionCurve(0);
  ring->SetInteractionMode(CurveModel::kHierarchicalInteraction);
  ring->SetInteractionLevel(1);
  ring->SetSelectedPointId(9);
  const auto rectangles = Painted(mapper, view).All<Rectangle>();
  const auto count = [&](double width, const Rgba& color) {
    return std::ranges::count_if(rectangles, [&](const Rectangle& r) {
      return r.color == color && std::abs(r.upperRight[0] - r.lowerLeft[0] - width) < 1e-9;
    });
  };
  EXPECT_EQ(count(5, {0.7, 0.7, 0.7}), 2);
  EXPECT_EQ(count(5, {0, 1, 0}), 1);
  EXPECT_EQ(count(5, {1, 0, 0}), 1);
  EXPECT_EQ(count(2, {0.7, 0.7, 0.7}), 12);
}

TEST_F(CurveView, ARenderOfTheTubeLeavesTheSliceViewsTheirColours)
{
  const auto byte = [](double level) { return std::lround(level * 255); };
  // The ring's labels run from 0 to 5; the slice views are to spread them over 0 to 10.
  const auto table = LookupTable::New();
  table->GetVtkLookupTable()->SetNumberOfTableValues(11);
  table->GetVtkLookupTable()->SetTableRange(0, 10);
  for (int entry = 0; entry <= 10; ++entry)
    table->GetVtkLookupTable()->SetTableValue(entry, entry / 10.0, 1 - entry / 10.0, 0.5);
  m_Node->SetPropertyValue("LookupTable", table);
  const auto ring = PlacedRing();
  m_Node->SetData(ring);
  const auto slices = CurveModelMapper2D::New();
  slices->SetDataNode(m_Node);
  m_Node->SetMapper(BaseRenderer::Standard2D, slices);
  const auto tube = CurveModelVtkMapper3D::New();
  tube->SetDataNode(m_Node);
  m_Node->SetMapper(BaseRenderer::Standard3D, tube);
  m_Storage->Add(m_Node);

  const ViewDriver slice = Slice(ViewDirection::Axial, MakePoint(0, 0, 3));
  const auto colours = [&] {
    std::set<std::array<long, 3>> seen;
    for (const auto& line : Painted(slices, slice).All<RecordingPainter::Line>())
      seen.insert({byte(line.color.red), byte(line.color.green), byte(line.color.blue)});
    return seen;
  };
  const auto before = colours();
  std::set<std::array<long, 3>> firstSixEntries;
  for (int entry = 0; entry <= 5; ++entry)
  {
    const double* rgba = table->GetVtkLookupTable()->GetTableValue(entry);
    firstSixEntries.insert({byte(rgba[0]), byte(rgba[1]), byte(rgba[2])});
  }
  EXPECT_EQ(before, firstSixEntries) << "labels 0 to 5 take the first half of the table";

  vtkNew<vtkRenderWindow> window;
  window->SetMultiSamples(0);
  const auto scene = Renderer3D::New("scene", m_Storage, window);
  scene->ResetCamera(BoundingBox::FromBounds({0, 40, -30, 30, -20, 20}));
  window->Render();
  vtkNew<vtkUnsignedCharArray> pixels;
  const int* size = window->GetSize();
  window->GetPixelData(0, 0, size[0] - 1, size[1] - 1, /*front=*/1, pixels);
  std::set<std::array<int, 3>> shades;
  for (vtkIdType i = 0; i < pixels->GetNumberOfTuples(); ++i)
    shades.insert({pixels->GetValue(3 * i), pixels->GetValue(3 * i + 1), pixels->GetValue(3 * i + 2)});
  EXPECT_GT(shades.size(), 1u) << "the tube is drawn";

  EXPECT_EQ(colours(), before);
  EXPECT_EQ(table->GetVtkLookupTable()->GetRange()[1], 10);
}

TEST_F(CurveView, TheTubeSurroundsTheCurve)
{
  const auto circle = FourPointSubdivisionCurve::New();
  circle->ClosedOn();
  AddCircle(*circle->GetControlPoints(), 16, 20);
  const auto mapper = MapperOf<SubdivisionCurveVtkMapper3D>(circle);

  vtkDataSet* tube = Drawn(mapper);
  ASSERT_EQ(tube->GetNumberOfPoints(), 513 * 8);
  for (vtkIdType i = 0; i < tube->GetNumberOfPoints(); ++i)
  {
    const Point3D vertex(tube->GetPoint(i));
    EXPECT_NEAR(std::hypot(std::hypot(vertex[0], vertex[1]) - 20, vertex[2]), 2.2, 0.02);
  }
}

TEST_F(CurveView, NoTubeWithoutAVisibleCurveAtThatStep)
{
  const auto ring = PlacedRing(2);
  const auto mapper = MapperOf<CurveModelVtkMapper3D>(ring);
  const ViewDriver view = Slice(ViewDirection::Axial, MakePoint(0, 0, 0));
  EXPECT_GT(Drawn(mapper, view.Renderer())->GetNumberOfPoints(), 0);
  view.Renderer()->SetTimeStep(1);
  EXPECT_EQ(Drawn(mapper, view.Renderer())->GetNumberOfPoints(), 0);
  ring->SetCurveVisibility(0, false);
  EXPECT_EQ(Drawn(mapper), nullptr);
}

TEST_F(CurveView, AGlyphPointsAlongItsVector)
{
  const auto line = FourPointSubdivisionCurve::New();
  line->SetNumberOfSubdivisions(1);
  line->GetControlPoints()->SetPoint(0, MakePoint(0, 0, 0));
  line->GetControlPoints()->SetPoint(1, MakePoint(0, 0, 1));
  const auto mapper = MapperOf<SubdivisionCurveVtkMapper3D>(line);
  m_Node->SetBoolProperty("display vectors", true);

  for (const float sense : {1.0f, -1.0f})
  {
    line->GetCurveData(0)->ElementAt(0) = {.controlPoint = 2, .scalar = 7, .vector = {sense, 0, 0}};
    const double* bounds = Drawn(mapper)->GetBounds();
    EXPECT_NEAR(bounds[0], std::min(0.0f, 7 * sense), 1e-4);
    EXPECT_NEAR(bounds[1], std::max(0.0f, 7 * sense), 1e-4);
  }
}

TEST_F(CurveView, ASplineIsColouredByDirectionOrByARamp)
{
  const auto spline = ParametricSpline::New();
  const auto mapper = MapperOf<ParametricCurveVtkMapper3D>(spline);
  for (unsigned i = 0; i < 3; ++i)
  {
    EXPECT_EQ(Drawn(mapper)->GetNumberOfPoints(), 0);
    spline->GetPointSet()->SetPoint(i, MakePoint(10 * i, 0, 0));
  }
  const auto colorOfSample = [&](int sample) {
    return Point3D(Drawn(mapper)->GetPointData()->GetScalars()->GetTuple3(8 * sample));
  };
  EXPECT_THAT(colorOfSample(10), IsAt(255, 0, 0));
  mapper->SetUseDirectionColors(false);
  EXPECT_THAT(colorOfSample(10), IsAt(123, 54, 35));
}

} // namespace
} // namespace vesk::test
