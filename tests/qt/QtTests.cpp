#include "platform/data/BoundingObject.h"
#include "platform/data/Image.h"
#include "platform/interaction/ToolManager.h"
#include "platform/pipeline/GuiThread.h"
#include "platform/pipeline/StatusBar.h"
#include "platform/qt/QveskGuiThread.h"
#include "platform/qt/QveskSceneView.h"
#include "platform/qt/QveskSliceView.h"
#include "platform/qt/QveskStdMultiWidget.h"
#include "platform/qt/QveskToolGUI.h"
#include "platform/rendering/RenderingManager.h"
#include "tests/support/Capture.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <thread>

namespace vesk
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

class WithApplication : public testing::Environment
{
  void SetUp() override { m_Application.emplace(m_ArgumentCount, nullptr); }
  void TearDown() override { m_Application.reset(); }

  int m_ArgumentCount = 0;
  std::optional<QApplication> m_Application;
};

const auto* const kApplication = testing::AddGlobalTestEnvironment(new WithApplication);

class ProbeTool : public Tool
{
public:
  VESK_CLASS(ProbeTool, Tool);
  VESK_NEW();

  std::vector<int> actions;
  Point3D position;

  const char* const* GetXPM() const override { return nullptr; }
  const char* GetName() const override { return "Probe"; }

protected:
  ProbeTool() : Tool(Pattern::kPressMoveReleaseWithInversion) {}

  bool ExecuteAction(Action* action, const StateEvent* stateEvent) override
  {
    actions.push_back(action->GetActionId());
    if (const auto* event = EventAs<DisplayPositionEvent>(stateEvent))
      position = event->GetWorldPosition();
    return true;
  }
};

class ProbePanel : public QveskToolGUI
{
public:
  VESK_CLASS(ProbePanel, QveskToolGUI);
  VESK_NEW();
};

const RegisterAtLoad<QveskToolGUIFactoryFor<ProbePanel, "QveskProbeToolGUI">> kRegistration;

void SendMouse(QWidget* view, QEvent::Type type, const QPoint& position, Qt::MouseButton button, Qt::MouseButtons held,
               Qt::KeyboardModifiers modifiers = {})
{
  QMouseEvent event(type, position, button, held, modifiers);
  QApplication::sendEvent(view, &event);
}

void Drag(QWidget* view, Qt::MouseButton button, const QPoint& from, const QPoint& to,
          Qt::KeyboardModifiers modifiers = {})
{
  SendMouse(view, QEvent::MouseButtonPress, from, button, button, modifiers);
  SendMouse(view, QEvent::MouseMove, to, Qt::NoButton, button, modifiers);
  SendMouse(view, QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
}

void TurnWheel(QWidget* view, const QPoint& position, int angle, Qt::KeyboardModifiers modifiers = {})
{
  QWheelEvent event(position, position, {}, {0, angle}, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &event);
}

constexpr Color kMagenta{1, 0, 1};
constexpr Color kGreen{0, 1, 0};

/// The middle of what has the pure colour on the screen, as magenta and green, which nothing of the views' own is.
std::optional<QPoint> FindColor(const QImage& screen, const Color& color)
{
  const auto matches = [&](int value, float share) { return share > 0 ? value > 60 : value < 10; };
  QPointF sum;
  int count = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x)
      if (const QRgb pixel = screen.pixel(x, y);
          matches(qRed(pixel), color.red) && matches(qGreen(pixel), color.green) && matches(qBlue(pixel), color.blue))
      {
        sum += QPointF(x, y);
        ++count;
      }
  return count > 0 ? std::optional((sum / count / screen.devicePixelRatio()).toPoint()) : std::nullopt;
}

std::optional<QPoint> FindMagenta(const QImage& screen)
{
  return FindColor(screen, kMagenta);
}

/// The editor with a mirrored, oblique, anisotropic scan that is black but for one voxel, at the patient's upper left
/// front.
class Editor : public testing::Test
{
protected:
  static constexpr Index3D kMark{6, 4, 5};

  void SetUp() override
  {
    const auto scan = Image::New();
    scan->Initialize(PixelType::Of<short>(), {24, 30, 20});
    scan->GetVoxels<short>()[scan->ComputeOffset(kMark)] = 700;
    const AffineTransform3D stored{MatrixFromColumns(MakeVector(0, 2, 0), MakeVector(-1.5, 0, 0), MakeVector(0, 0, -3)),
                                   MakeVector(-20, 30, 100)};
    indexToWorld = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.3) * stored;
    scan->GetGeometry()->SetIndexToWorldTransform(indexToWorld);
    mark = indexToWorld.TransformPoint(MakePoint(6, 4, 5));

    scanNode->SetData(scan);
    scanNode->SetColor(kMagenta);
    storage->Add(scanNode);
    tools->AddTool(tool);
    StatusBar::GetInstance()->TextChanged.AddListener(this, [&](const std::string& text) { status = text; });

    editor.resize(700, 560);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
  }

  void TearDown() override { StatusBar::GetInstance()->TextChanged.RemoveListeners(this); }

  void ActivateTool() { tools->ActivateTool(tools->GetToolIdByToolType<ProbeTool>()); }

  const DataStorage::Pointer storage = DataStorage::New();
  const DataNode::Pointer scanNode = DataNode::New();
  const ToolManager::Pointer tools = ToolManager::New(storage);
  const ProbeTool::Pointer tool = ProbeTool::New();
  QveskStdMultiWidget editor{storage};
  SliceNavigator& navigator = *editor.GetSliceNavigator();
  QveskSliceView* const axial = editor.GetSliceView(ViewDirection::Axial);
  AffineTransform3D indexToWorld;
  Point3D mark;
  std::string status;
};

TEST_F(Editor, AMarkedVoxelAppearsAtItsWorldPositionAndAClickThereReturnsIt)
{
  ASSERT_LT(Determinant(scanNode->GetData()->GetGeometry()->GetDirection()), 0);

  const std::pair<ViewDirection, bool> onTheRight[] = {
    {ViewDirection::Axial, true}, {ViewDirection::Sagittal, false}, {ViewDirection::Coronal, true}};
  for (const auto& [direction, right] : onTheRight)
  {
    SCOPED_TRACE(static_cast<int>(direction));
    QveskSliceView* view = editor.GetSliceView(direction);
    navigator.SetPosition(navigator.GetGeometry().GetCenter());
    EXPECT_FALSE(FindMagenta(view->grab().toImage()));

    navigator.SetSlice(direction, static_cast<int>(kMark[navigator.GetAxis(direction)]));
    const std::optional<QPoint> seen = FindMagenta(view->grab().toImage());
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->x() > view->width() / 2, right);
    EXPECT_LT(seen->y(), view->height() / 2);

    ActivateTool();
    QTest::mouseClick(view, Qt::LeftButton, {}, *seen);
    EXPECT_LT(tool->position.EuclideanDistanceTo(mark),
              view->GetRenderer()->GetDisplayGeometry().GetScaleFactorMMPerDisplayUnit());
    EXPECT_NE(navigator.GetVoxel(), kMark) << "the click was the tool's";

    tools->ActivateTool(ToolManager::kNoTool);
    QTest::mouseClick(view, Qt::LeftButton, {}, *seen);
    EXPECT_EQ(navigator.GetVoxel(), kMark);
    EXPECT_THAT(status, HasSubstr("Voxel (6, 4, 5)   Value 700"));
  }
}

TEST_F(Editor, AOneVoxelMaskOfALaterTimeStepLiesOverItsVoxelInAllThreeViews)
{
  const auto makeSeries = [&](PixelType type) {
    const auto image = Image::New();
    image->Initialize(type, {24, 30, 20, 2});
    for (const unsigned step : {0, 1})
      image->GetGeometry(step)->SetIndexToWorldTransform(indexToWorld);
    return image;
  };
  const Image::Pointer series = makeSeries(PixelType::Of<short>());
  series->GetVoxels<short>(1)[series->ComputeOffset(kMark)] = 700;
  const Image::Pointer mask = makeSeries(PixelType::Of<unsigned char>());
  mask->GetVoxels<unsigned char>(1)[mask->ComputeOffset(kMark)] = 1;

  storage->Remove(scanNode);
  scanNode->SetData(series);
  storage->Add(scanNode);
  const auto maskNode = DataNode::New();
  maskNode->SetData(mask);
  maskNode->SetColor(kGreen);
  storage->Add(maskNode);
  editor.SetReferenceNode(scanNode);
  ASSERT_EQ(maskNode->GetBoolProperty("binary"), true);
  Stepper& time = RenderingManager::GetInstance()->GetTimeStepper();
  ASSERT_EQ(time.GetSteps(), 2u);

  navigator.SetPosition(mark);
  ASSERT_EQ(navigator.GetVoxel(), kMark);
  for (const ViewDirection direction : kViewDirections)
  {
    SCOPED_TRACE(static_cast<int>(direction));
    QveskSliceView* view = editor.GetSliceView(direction);
    time.SetPos(0);
    EXPECT_FALSE(FindColor(view->grab().toImage(), kGreen)) << "the mask is not drawn on the wrong time step";

    time.SetPos(1);
    maskNode->SetVisibility(false);
    const std::optional<QPoint> voxel = FindMagenta(view->grab().toImage());
    maskNode->SetVisibility(true);
    scanNode->SetVisibility(false);
    const std::optional<QPoint> drawn = FindColor(view->grab().toImage(), kGreen);
    scanNode->SetVisibility(true);
    ASSERT_TRUE(voxel && drawn);
    EXPECT_LE((*drawn - *voxel).manhattanLength(), 1) << "the scan's own voxel is where a click finds it (see above)";
    QTest::mouseClick(view, Qt::LeftButton, {}, *drawn);
    EXPECT_EQ(navigator.GetVoxel(), kMark);
    EXPECT_THAT(status, HasSubstr("Voxel (6, 4, 5)   Value 700")) << "the value of the step shown";
  }
  time.SetPos(0);
}

TEST_F(Editor, TheMouseStepsPansZoomsAndChangesTheWindow)
{
  const int middle = navigator.GetSlice(ViewDirection::Axial);
  for (const int angle : {120, 60, 60, 60})
    TurnWheel(axial, {50, 50}, angle);
  EXPECT_EQ(navigator.GetSlice(ViewDirection::Axial), middle - 2) << "the slices are stored from the head down";

  navigator.SetPosition(mark);
  const QPoint fitted = FindMagenta(axial->grab().toImage()).value();
  Drag(axial, Qt::MiddleButton, {100, 100}, {60, 130});
  const QPoint panned = FindMagenta(axial->grab().toImage()).value();
  EXPECT_EQ(panned - fitted, QPoint(-40, 30));

  TurnWheel(axial, panned - QPoint(50, 0), 120, Qt::ControlModifier);
  EXPECT_NEAR(FindMagenta(axial->grab().toImage()).value().x(), panned.x() + 10, 1);

  QTest::keyClick(axial, Qt::Key_Home);
  EXPECT_EQ(FindMagenta(axial->grab().toImage()), fitted);

  Drag(axial, Qt::RightButton, {200, 100}, {50, 70});
  const LevelWindow window = scanNode->GetPropertyValue<LevelWindow>("levelwindow").value();
  EXPECT_DOUBLE_EQ(window.window, 350);
  EXPECT_DOUBLE_EQ(window.level, 420);
}

TEST_F(Editor, AToolGetsOneWholeDragAtATimeOnOneSlice)
{
  constexpr int kInvert = ActionId::kInvertLogic;
  ActivateTool();
  const Index3D voxel = navigator.GetVoxel();

  SendMouse(axial, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
  TurnWheel(axial, {100, 100}, 120);
  SendMouse(axial, QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  SendMouse(axial, QEvent::MouseButtonRelease, {100, 100}, Qt::RightButton, Qt::LeftButton);
  QTest::keyClick(axial, Qt::Key_Control);
  SendMouse(axial, QEvent::MouseMove, {110, 100}, Qt::NoButton, Qt::LeftButton);
  EXPECT_THAT(std::exchange(tool->actions, {}), ElementsAre(80, kInvert, kInvert, 90));

  const Point3D lastSeen = tool->position;
  SendMouse(axial, QEvent::MouseMove, {200, 100}, Qt::NoButton, Qt::NoButton);
  Drag(axial, Qt::LeftButton, {100, 100}, {120, 100}, Qt::ShiftModifier);
  EXPECT_THAT(tool->actions, ElementsAre(42)) << "the lost release is made up for, and shift pans";
  EXPECT_EQ(tool->position, lastSeen);
  EXPECT_EQ(navigator.GetVoxel(), voxel);
}

TEST_F(Editor, The3DViewShowsANewNodeAndTurnsUnlessAToolTakesTheDrag)
{
  constexpr double kRadius = 5;
  const auto ball = Ellipsoid::New();
  ball->GetGeometry()->SetSpacing(Vector3D(kRadius));
  ball->GetGeometry()->SetOrigin(mark);
  const auto node = DataNode::New();
  node->SetData(ball);
  node->SetColor(kMagenta);
  storage->Add(node);

  QveskSceneView* scene = editor.GetSceneView();
  ASSERT_EQ(BaseRenderer::GetByName("stdmulti.widget4"), scene->GetRenderer());
  std::optional<QPoint> seen;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (seen = FindMagenta(scene->grabFramebuffer())).has_value(); }));

  vtkCamera* camera = scene->GetRenderer()->GetVtkRenderer()->GetActiveCamera();
  ActivateTool();
  Drag(scene, Qt::LeftButton, {100, 100}, *seen);
  EXPECT_LT(tool->position.EuclideanDistanceTo(mark - MakeVector(0, kRadius, 0)), 0.5);
  EXPECT_NEAR(camera->GetDirectionOfProjection()[1], 1, 1e-9);

  tools->ActivateTool(ToolManager::kNoTool);
  Drag(scene, Qt::LeftButton, {100, 100}, {180, 100});
  EXPECT_LT(camera->GetDirectionOfProjection()[1], 0.9);
}

TEST_F(Editor, TheSlicesAndTheTimeStepsFollowTheReference)
{
  const auto series = Image::New();
  series->Initialize(PixelType::Of<float>(), {4, 4, 7, 3});
  const auto seriesNode = DataNode::New();
  seriesNode->SetData(series);
  const Stepper& time = RenderingManager::GetInstance()->GetTimeStepper();

  storage->Add(seriesNode);
  EXPECT_EQ(navigator.GetSliceCount(ViewDirection::Axial), 20);
  EXPECT_EQ(time.GetSteps(), 3u);

  editor.SetReferenceNode(seriesNode);
  EXPECT_EQ(navigator.GetSliceCount(ViewDirection::Axial), 7);

  storage->RemoveNodeEvent.AddListener(this, [&](DataNode*) { editor.SetReferenceNode(nullptr); });
  storage->Remove(seriesNode);
  EXPECT_EQ(editor.GetReferenceNode(), scanNode);
  EXPECT_EQ(time.GetSteps(), 1u);

  storage->Remove(scanNode);
  EXPECT_FALSE(navigator.HasScan());
}

TEST(ToolPanel, IsFoundByItsToolsNameAndLetsEventsThroughDuringItsWork)
{
  const auto tool = ProbeTool::New();
  QPointer<QveskToolGUI> panel;
  bool clicked = false;
  {
    QWidget parent;
    panel = QveskToolGUI::CreateFor(tool, parent);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->GetTool(), tool);

    QTimer::singleShot(0, [&] { clicked = true; });
    tool->GUIProcessEventsMessage.Send();
    EXPECT_TRUE(clicked);
  }
  EXPECT_FALSE(panel) << "it belonged to its parent";
  EXPECT_FALSE(tool->GUIProcessEventsMessage.HasListeners());

  panel = ProbePanel::New();
  EXPECT_FALSE(panel) << "it belonged to its counted pointer";
}

TEST(GuiThread, RunsAWorkersTasksInTheEventLoopAndLogsTheirExceptions)
{
  const test::LogCapture log;
  const QveskGuiThread guiThread;
  std::optional<std::thread::id> ranOn;
  std::thread([&] {
    RunOnGuiThread([] { throw std::runtime_error("no result"); });
    RunOnGuiThread([&] { ranOn = std::this_thread::get_id(); });
  }).join();
  EXPECT_FALSE(ranOn);

  QApplication::processEvents();

  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre(HasSubstr("no result")));
}

} // namespace
} // namespace vesk
