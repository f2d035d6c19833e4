#include "platform/data/BoundingObject.h"
#include "platform/data/PointSet.h"
#include "platform/rendering/GLMapper2D.h"
#include "platform/rendering/Renderer2D.h"
#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/RenderingManager.h"
#include "platform/rendering/SliceNavigator.h"
#include "platform/rendering/SurfaceVtkMapper3D.h"
#include "tests/painter/RecordingPainter.h"
#include "tests/support/Capture.h"

#include <vtkPropCollection.h>
#include <vtkRenderer.h>

namespace vesk
{
namespace
{

using test::RecordingPainter;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

/// Paints its node's name, and counts its updates.
class NameMapper : public GLMapper2D
{
public:
  VESK_CLASS(NameMapper, GLMapper2D);
  VESK_NEW();

  int dataUpdates = 0;
  int renderUpdates = 0;

  void Paint(BaseRenderer*, Painter& painter) override
  {
    if (GetDataNode()->GetName() == "broken")
      throw std::runtime_error("out of paint");
    painter.DrawText(MakePoint(0, 0), TextCorner::LowerLeft, GetDataNode()->GetName(), {});
  }

protected:
  void GenerateData() override
  {
    ++dataUpdates;
    GetData()->Modified();
  }

  void GenerateData(BaseRenderer*) override { ++renderUpdates; }
};

template <class TMapper>
DataNode::Pointer MakeNode(BaseData* data, MapperSlotId slot)
{
  const auto node = DataNode::New();
  node->SetData(data);
  const auto mapper = TMapper::New();
  mapper->SetDataNode(node);
  node->SetMapper(slot, mapper);
  return node;
}

Geometry3D::Pointer MakeScanGeometry(const Vector3D& first, const Vector3D& second, const Vector3D& third)
{
  const auto geometry = Geometry3D::New();
  geometry->SetImageGeometry(true);
  geometry->SetBounds({0, 10, 0, 20, 0, 30});
  geometry->SetIndexToWorldTransform({MatrixFromColumns(first, second, third), MakeVector(5, -7, 11)});
  return geometry;
}

TEST(DisplayGeometry, FitsPansAndZoomsAboutThePointer)
{
  DisplayGeometry display;
  display.SetSizeInDisplayUnits(MakeVector(400, 200));
  display.Fit(MakeVector(100, 100));
  EXPECT_EQ(display.WorldToDisplay(MakePoint(0, 0)), MakePoint(100, 0));

  display.Pan(MakeVector(10, 20));
  display.Zoom(2, MakePoint(130, 20));
  EXPECT_EQ(display.GetScaleFactorMMPerDisplayUnit(), 0.25);
  EXPECT_EQ(display.DisplayToWorld(MakePoint(130, 20)), MakePoint(10, 0));
}

TEST(SliceNavigator, ShowsAScansOwnSlicesTheWayUpThatARadiologistExpects)
{
  const Geometry3D::Pointer oblique = MakeScanGeometry(MakeVector(0, 0, -1), MakeVector(2, 0, 0), MakeVector(0, 3, 0));
  oblique->Compose(AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 1, 1), 0.2));
  const Geometry3D::Pointer scans[] = {
    MakeScanGeometry(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1)),
    MakeScanGeometry(MakeVector(-1, 0, 0), MakeVector(0, -1, 0), MakeVector(0, 0, -2)),
    MakeScanGeometry(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0.4, 2)), oblique};
  const std::tuple<ViewDirection, std::string, std::string, std::string> views[] = {
    {ViewDirection::Axial, "L", "A", "S"},
    {ViewDirection::Sagittal, "P", "S", "L"},
    {ViewDirection::Coronal, "L", "S", "P"}};

  for (const Geometry3D::Pointer& scan : scans)
    for (const auto& [direction, right, up, forward] : views)
    {
      SCOPED_TRACE(testing::Message() << "scan " << &scan - scans << ", towards " << forward);
      SliceNavigator navigator;
      navigator.SetGeometry(*scan);
      navigator.SetPosition(scan->IndexToWorld(MakePoint(2.2, 2.9, 4.4)));
      ASSERT_EQ(navigator.GetVoxel(), (Index3D{2, 3, 4}));

      const PlaneGeometry::Pointer plane = navigator.GetPlane(direction);
      EXPECT_EQ(OrientationLetters(plane->GetAxisVector(0)), right);
      EXPECT_EQ(OrientationLetters(plane->GetAxisVector(1)), up);
      EXPECT_NEAR(plane->GetAxisVector(0) * plane->GetAxisVector(1), 0, 1e-9);
      for (Index3D voxel : {Index3D{0, 0, 0}, Index3D{9, 19, 29}, Index3D{9, 0, 29}, Index3D{0, 19, 29}})
      {
        voxel[navigator.GetAxis(direction)] = navigator.GetSlice(direction);
        EXPECT_NEAR(plane->Distance(scan->VoxelToWorld(voxel)), 0, 1e-9);
        for (const unsigned axis : {0, 1})
          EXPECT_NEAR(plane->WorldToIndex(scan->VoxelToWorld(voxel))[axis], 0.5, 0.5);
      }

      const Point3D before = navigator.GetPosition();
      navigator.Step(direction, 1);
      EXPECT_EQ(OrientationLetters(navigator.GetPosition() - before), forward);
      EXPECT_NEAR(plane->Distance(navigator.GetPosition()), plane->GetSpacing()[2], 1e-9);

      navigator.SetSlice(direction, 1000);
      EXPECT_EQ(navigator.GetSlice(direction), navigator.GetSliceCount(direction) - 1);
    }
  EXPECT_EQ(OrientationLetters(MakeVector(-0.5, 0.1, -1)), "IR");
}

TEST(Mapper, GeneratesDataOnlyForNewDataOrAnotherTimeStep)
{
  const auto older = PointSet::New();
  const auto points = PointSet::New();
  points->Expand(2);
  const DataNode::Pointer node = MakeNode<NameMapper>(points, 1);
  auto* mapper = node->GetMapper<NameMapper>(1);
  const auto view = Renderer2D::New("view", nullptr);

  const std::pair<std::function<void()>, bool> changes[] = {{[] {}, true},
                                                            {[] {}, false},
                                                            {[&] { node->SetOpacity(0.5f); }, false},
                                                            {[&] { points->Modified(); }, true},
                                                            {[&] { view->SetTimeStep(1); }, true},
                                                            {[&] { node->SetData(older); }, true},
                                                            {[&] { view->SetTimeStep(5); }, false}};
  for (const auto& [change, generates] : changes)
  {
    change();
    mapper->Update(view);
    EXPECT_EQ(std::exchange(mapper->dataUpdates, 0), generates) << "update " << mapper->renderUpdates;
  }
  EXPECT_EQ(mapper->renderUpdates, std::ssize(changes));
}

TEST(Mapper, AnInnerMapperTakesTheTimeStepOfTheOuterOne)
{
  const DataNode::Pointer outer = MakeNode<NameMapper>(PointSet::New(), 1);
  const DataNode::Pointer inner = MakeNode<NameMapper>(PointSet::New(), 1);
  outer->GetData()->Expand(4);
  inner->GetMapper(1)->SetOuterMapper(outer->GetMapper(1));
  const auto view = Renderer2D::New("view", nullptr);
  view->SetTimeStep(3);

  outer->GetMapper(1)->Update(view);
  inner->GetMapper(1)->Update(view);

  EXPECT_EQ(inner->GetMapper(1)->GetTimeStep(), 3u);
}

TEST(Renderer2D, PaintsTheVisibleNodesByLayerAndSurvivesABrokenOne)
{
  const auto storage = DataStorage::New();
  const auto view = Renderer2D::New("view", storage);
  for (const char* name : {"top", "broken", "first", "hidden here", "second"})
  {
    const DataNode::Pointer node = MakeNode<NameMapper>(PointSet::New(), 1);
    node->SetName(name);
    storage->Add(node);
  }
  storage->GetNamedNode("top")->SetIntProperty("layer", 10);
  storage->GetNamedNode("hidden here")->SetVisibility(false, BaseRenderer::GetByName("view"));

  const test::LogCapture log;
  RecordingPainter painter;
  view->Paint(painter);

  const auto text = [](const char* name) { return Field(&RecordingPainter::Text::text, name); };
  EXPECT_THAT(painter.All<RecordingPainter::Text>(), ElementsAre(text("first"), text("second"), text("top")));
  EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre(HasSubstr("out of paint")));
}

TEST(Renderer3D, PicksTheNearSideOfWhatIsVisible)
{
  const auto ball = Ellipsoid::New();
  ball->GetGeometry()->SetSpacing(MakeVector(20, 20, 20));
  ball->GetGeometry()->SetOrigin(MakePoint(30, 10, -40));
  const DataNode::Pointer node = MakeNode<SurfaceVtkMapper3D>(ball, 2);
  const auto storage = DataStorage::New();
  storage->Add(node);
  const auto view = Renderer3D::New("view", storage);

  const Point2D display = view->WorldToDisplay(MakePoint(42, 0, -40));
  EXPECT_GT(display[0], 256) << "the patient's left is on the right";
  EXPECT_LT(display[1], 256) << "the feet are below";
  EXPECT_LT(view->PickWorldPoint(display).EuclideanDistanceTo(MakePoint(42, -6, -40)), 0.2);

  node->SetVisibility(false);
  EXPECT_LT(view->PickWorldPoint(display).EuclideanDistanceTo(MakePoint(42, 0, -40)), 1e-6);
  EXPECT_EQ(view->GetVtkRenderer()->GetViewProps()->GetNumberOfItems(), 0);
}

TEST(RenderingManager, ReachesOneViewOrAllAndSharesItsTimeStep)
{
  RenderingManager* manager = RenderingManager::GetInstance();
  const auto first = Renderer2D::New("first", nullptr);
  const auto second = Renderer3D::New("second", nullptr);
  std::string requests;
  first->UpdateRequested.AddListener(this, [&] { requests += '1'; });
  second->UpdateRequested.AddListener(this, [&] { requests += '2'; });

  manager->RequestUpdate(second->GetRenderWindow());
  manager->RequestUpdate(nullptr);
  manager->GetTimeStepper().SetSteps(3);
  manager->GetTimeStepper().SetPos(7);

  EXPECT_EQ(requests, "21212");
  EXPECT_EQ(first->GetTimeStep(), 2u);
  EXPECT_EQ(Renderer2D::New("late", nullptr)->GetCurrentWorldGeometry()->GetTimeBounds(), (TimeBounds{2, 3}));
  EXPECT_EQ(BaseRenderer::GetByName("late"), nullptr);
  manager->GetTimeStepper().SetSteps(1);
}

} // namespace
} // namespace vesk
