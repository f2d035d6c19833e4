#include "platform/common/Error.h"
#include "platform/data/ImageSlice.h"
#include "platform/interaction/SegTool2D.h"
#include "platform/interaction/ToolManager.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/driver/ViewDriver.h"
#include "tests/support/Capture.h"

#include <numeric>

namespace vesk
{
namespace
{

using test::ViewDriver;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Notes the ids of the actions that it is asked for, and runs what a test has put under an id.
template <class TMachine>
class Scripted : public TMachine
{
public:
  template <class... TArguments>
  explicit Scripted(TArguments... arguments) : TMachine(arguments...)
  {}

  std::vector<int> actions;
  std::map<int, std::function<void(const StateEvent*)>> script;

  /// Makes an action raise these events, in order.
  void Answer(int actionId, const std::vector<int>& eventIds)
  {
    script[actionId] = [this, eventIds](const StateEvent* cause) {
      for (const int eventId : eventIds)
        this->RaiseEvent(eventId, cause);
    };
  }

  bool ExecuteAction(Action* action, const StateEvent* stateEvent) override
  {
    actions.push_back(action->GetActionId());
    if (script.contains(action->GetActionId()))
      script[action->GetActionId()](stateEvent);
    return true;
  }
};

class ScriptedTool : public Scripted<Tool>
{
public:
  using Scripted::Scripted;

  std::function<void()> onActivated = [] {};
  int deactivations = 0;

  const char* const* GetXPM() const override { return nullptr; }
  const char* GetName() const override { return "Scripted"; }
  void Activated() override { onActivated(); }
  void Deactivated() override { ++deactivations; }
};

class BiddingInteractor : public Scripted<Interactor>
{
public:
  using Scripted::Scripted;

  float bid = kPlainBid;

  float CanHandleEvent(const StateEvent*) const override { return bid; }
};

/// Keeps the reference slice under the last press that the base class accepted.
class SliceTool : public SegTool2D
{
public:
  VESK_CLASS(SliceTool, SegTool2D);
  VESK_NEW();

  Image::Pointer slice;

  const char* const* GetXPM() const override { return nullptr; }
  const char* GetName() const override { return "Slice"; }

protected:
  SliceTool() : SegTool2D(Pattern::kToolWithWheel) {}

  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override
  {
    if (!Superclass::OnMousePressed(action, stateEvent))
      return false;
    slice = GetAffectedReferenceSlice(EventAs<PositionEvent>(stateEvent));
    return true;
  }
};

const RegisterAtLoad<ToolFactory<SliceTool, "SliceTool", "A tool for tests">> kRegistration;

/// 4 × 5 × 6 voxels in two time steps, numbered through; turned, mirrored and anisotropic.
Image::Pointer MakeNumberedScan()
{
  const auto scan = Image::New();
  scan->Initialize(PixelType::Of<short>(), {4, 5, 6, 2});
  for (const unsigned step : {0u, 1u})
    std::iota(scan->GetVoxels<short>(step).begin(), scan->GetVoxels<short>(step).end(), step * 1000);

  const Geometry3D::Pointer geometry = scan->GetGeometry()->Clone();
  geometry->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(0, 0.7, 0), MakeVector(0, 0, -2), MakeVector(1.5, 0, 0)), MakeVector(10, -20, 30)});
  geometry->Compose(AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.3));
  scan->SetGeometry(geometry);
  return scan;
}

class Interaction : public testing::Test
{
protected:
  ~Interaction() override
  {
    for (Interactor* interactor : m_Interactors)
      GlobalInteraction::GetInstance()->RemoveInteractor(interactor);
  }

  ScriptedTool& AddTool(const char* pattern)
  {
    const auto tool = Adopt(new ScriptedTool(pattern));
    lastToolId = manager->AddTool(tool);
    return *tool;
  }

  ScriptedTool& Activate(const char* pattern)
  {
    ScriptedTool& tool = AddTool(pattern);
    manager->ActivateTool(lastToolId);
    return tool;
  }

  BiddingInteractor& AddInteractor(const char* pattern, DataNode* target)
  {
    const auto interactor = Adopt(new BiddingInteractor(pattern, target));
    m_Interactors.emplace_back(interactor.GetPointer());
    GlobalInteraction::GetInstance()->AddInteractor(interactor);
    return *interactor;
  }

  const Point3D a = MakePoint(0, 0, 0);
  const Point3D b = MakePoint(5, 0, 0);
  const DataStorage::Pointer storage = DataStorage::New();
  const DataNode::Pointer node = DataNode::New();
  const ToolManager::Pointer manager = ToolManager::New(storage);
  ViewDriver view{storage, *Geometry3D::New(), ViewDirection::Axial, a};
  int lastToolId = ToolManager::kNoTool;

private:
  std::vector<Interactor::Pointer> m_Interactors;
};

TEST_F(Interaction, PatternsTurnADragIntoTheirActions)
{
  struct Case
  {
    const char* pattern;
    ViewDriver::Buttons buttons;
    std::vector<int> answers; ///< to the pattern's check
    std::vector<int> actions;
  };
  const Case cases[] = {
    {"global", ViewDriver::kLeft, {}, {}},
    {"PressMoveRelease", ViewDriver::kLeft, {}, {80, 90, 42}},
    {"PressMoveRelease", ViewDriver::kControlLeft, {}, {}},
    {"ToolWithWheelInteraction", ViewDriver::kLeft, {}, {92, 80, 90, 42, 92}},
    {"SeedpointCorrection", ViewDriver::kLeft, {1004}, {5000, 5001, 92, 5002}},
    {"SeedpointCorrection", ViewDriver::kLeft, {1013}, {5000, 5003, 5004}},
    {"SeedpointCorrection", ViewDriver::kLeft, {1003}, {5000}},
    {"SeedpointCorrection", ViewDriver::kLeft, {}, {5000}},
    {"BoundingBox Interaction", ViewDriver::kLeft, {1004}, {5000, 110, 94, 11, 5}},
    {"BoundingBox Interaction", ViewDriver::kLeft, {1004, 1003}, {5000, 110, 94, 47}},
    {"BoundingBox Interaction", ViewDriver::kLeft, {1003}, {5000, 47}},
    {"CurveModelInteraction", ViewDriver::kLeft, {1004, 1003}, {21, 91, 43}},
    {"CurveModelInteraction", ViewDriver::kLeft, {1003}, {21}},
    {"AffineInteractor3D", ViewDriver::kLeft, {1004}, {21, 91}},
    {"AffineInteractions ctrl-drag", ViewDriver::kLeft, {}, {}},
    {"AffineInteractions ctrl-drag", ViewDriver::kControlLeft, {}, {ActionId::kBeginPlacing, ActionId::kTranslate}},
    {"AffineInteractions ctrl-drag", ViewDriver::kControlMiddle, {}, {ActionId::kBeginPlacing, ActionId::kRotate}},
    {"AffineInteractions ctrl-drag", ViewDriver::kControlRight, {}, {ActionId::kBeginPlacing, ActionId::kScale}},
  };
  for (const Case& row : cases)
  {
    SCOPED_TRACE(testing::Message() << row.pattern << ", row " << &row - cases);
    ScriptedTool& tool = Activate(row.pattern);
    tool.Answer(ActionId::kCheckPosition, row.answers);
    tool.Answer(ActionId::kPick, row.answers);

    view.Move(a);
    view.Drag({a, b}, row.buttons);
    view.Move(b);

    EXPECT_EQ(tool.actions, row.actions);
    EXPECT_TRUE(tool.IsInStartState());
  }
  EXPECT_THROW(AddTool("no such pattern"), std::invalid_argument);
}

TEST_F(Interaction, ARaisedEventCarriesTheUsersEvent)
{
  ScriptedTool& tool = Activate(Pattern::kSeedPointCorrection);
  tool.Answer(ActionId::kCheckPosition, {EventId::kYes});
  std::optional<Point3D> seen;
  tool.script[ActionId::kBeginStroke] = [&](const StateEvent* event) {
    seen = EventAs<PositionEvent>(event)->GetWorldPosition();
  };

  view.Press(view.Renderer()->WorldToDisplay(MakePoint(3, 4, 0)));

  ASSERT_TRUE(seen);
  EXPECT_NEAR((*seen)[0], 3, 1e-9);
  EXPECT_NEAR((*seen)[1], 4, 1e-9);
}

TEST_F(Interaction, InversionFollowsTheControlKeyEvenWhenItsEventsAreLost)
{
  constexpr int kInvert = ActionId::kInvertLogic;
  ScriptedTool& tool = Activate(Pattern::kPressMoveReleaseWithInversion);

  view.PressControlKey();
  view.Click(a, ViewDriver::kControlLeft);
  view.ReleaseControlKey();
  EXPECT_THAT(std::exchange(tool.actions, {}), ElementsAre(kInvert, 80, 42, kInvert));

  view.Click(a, ViewDriver::kControlLeft);
  view.Click(a);
  EXPECT_THAT(std::exchange(tool.actions, {}), ElementsAre(kInvert, 80, 42, kInvert, 80, 42));

  view.PressControlKey();
  manager->ActivateTool(ToolManager::kNoTool);
  EXPECT_THAT(tool.actions, ElementsAre(kInvert, kInvert));
}

TEST_F(Interaction, TheWheelIsLeftToTheViewByAToolThatHasNoUseForIt)
{
  ScriptedTool& tool = Activate(Pattern::kToolWithWheel);
  std::vector<int> eventIds;
  tool.script[105] = tool.script[106] = [&](const StateEvent* event) { eventIds.push_back(event->GetId()); };
  EXPECT_TRUE(view.WheelUp(a));
  EXPECT_TRUE(view.WheelDown(a));
  EXPECT_THAT(eventIds, ElementsAre(26, 27));

  manager->ActivateTool(manager->GetToolIdByToolType<SliceTool>());
  EXPECT_FALSE(view.WheelUp(a));
}

TEST_F(Interaction, AToolCanSwitchItselfOffFromAHandlerAndFromItsActivation)
{
  ScriptedTool& tool = Activate(Pattern::kPressMoveRelease);
  tool.script[ActionId::kPress] = [&](const StateEvent*) { manager->ActivateTool(-1); };
  view.Drag({a, b});
  EXPECT_THAT(tool.actions, ElementsAre(80));
  EXPECT_TRUE(tool.IsInStartState());

  tool.onActivated = [&] { manager->ActivateTool(-1); };
  EXPECT_TRUE(manager->ActivateTool(lastToolId));
  EXPECT_EQ(manager->GetActiveTool(), nullptr);
  EXPECT_EQ(tool.deactivations, 2);
}

TEST_F(Interaction, TheChangeOfToolIsAnnouncedBeforeTheActivation)
{
  const ScriptedTool& first = Activate(Pattern::kGlobal);
  ScriptedTool& second = AddTool(Pattern::kGlobal);
  std::vector<const Tool*> announced;
  manager->ActiveToolChanged.AddListener(this, [&] { announced.push_back(manager->GetActiveTool()); });
  second.onActivated = [&] { EXPECT_THAT(announced, ElementsAre(nullptr, &second)); };

  EXPECT_TRUE(manager->ActivateTool(lastToolId));
  EXPECT_FALSE(manager->ActivateTool(99));

  EXPECT_EQ(manager->GetActiveTool(), &second);
  EXPECT_EQ(first.deactivations, 1);
  manager->ActiveToolChanged.RemoveListeners(this);
}

TEST_F(Interaction, AnExceptionOfAToolIsLoggedAndReported)
{
  const test::LogCapture log;
  std::vector<std::string> reported;
  manager->ToolErrorMessage.AddListener(this, [&](const std::string& text) { reported.push_back(text); });

  ScriptedTool& tool = Activate(Pattern::kPressMoveRelease);
  tool.script[ActionId::kRelease] = [](const StateEvent*) { VESK_THROW_FROM("Filter", "no seeds"); };
  view.Click(a);
  EXPECT_EQ(manager->GetActiveTool(), &tool);

  AddTool(Pattern::kGlobal).onActivated = [] { throw std::runtime_error("no model"); };
  EXPECT_FALSE(manager->ActivateTool(lastToolId));
  EXPECT_EQ(manager->GetActiveTool(), nullptr);

  EXPECT_THAT(reported, ElementsAre(HasSubstr("no seeds"), HasSubstr("no model")));
  EXPECT_EQ(log.Messages(LogLevel::Error), reported);
}

TEST_F(Interaction, ANodeThatLeavesTheStorageIsNoLongerWorkedOn)
{
  const auto other = DataNode::New();
  storage->Add(node);
  storage->Add(other);
  manager->SetReferenceData(node);
  manager->SetWorkingData({node, other});

  storage->Remove(node);

  EXPECT_EQ(manager->GetReferenceData(0), nullptr);
  EXPECT_EQ(manager->GetWorkingData(0), nullptr);
  EXPECT_EQ(manager->GetWorkingData(1), other);
  EXPECT_EQ(manager->GetWorkingData(2), nullptr);
}

TEST_F(Interaction, OneEventReachesTheToolAndTheHighestBidderWhoKeepsTheGesture)
{
  const ScriptedTool& tool = Activate(Pattern::kPressMoveRelease);
  BiddingInteractor& winner = AddInteractor(Pattern::kPressMoveRelease, node);
  BiddingInteractor& loser = AddInteractor(Pattern::kPressMoveRelease, node);
  AddInteractor(Pattern::kAffineControlDrag, node).bid = 1;
  winner.bid = 0.8f;

  view.Press(a);
  winner.bid = 0;
  view.Move(b);
  view.Release(b);

  EXPECT_THAT(tool.actions, ElementsAre(80, 90, 42));
  EXPECT_THAT(winner.actions, ElementsAre(80, 90, 42));
  EXPECT_THAT(loser.actions, IsEmpty());
}

TEST_F(Interaction, AnInteractorMayRemoveItselfAndOutliveItsNode)
{
  auto* leaving = new BiddingInteractor(Pattern::kPressMoveRelease, node.GetPointer());
  GlobalInteraction::GetInstance()->AddInteractor(Adopt(leaving));
  leaving->script[ActionId::kPress] = [=](const StateEvent*) {
    GlobalInteraction::GetInstance()->RemoveInteractor(leaving);
  };
  EXPECT_TRUE(view.Press(a));
  EXPECT_FALSE(view.Release(a));

  const BiddingInteractor& orphan = AddInteractor(Pattern::kPressMoveRelease, DataNode::New());
  EXPECT_FALSE(view.Click(a));
  EXPECT_EQ(orphan.GetDataNode(), nullptr);
}

TEST_F(Interaction, ASliceToolGetsTheShownSliceInItsPlaceInTheWorld)
{
  const Image::Pointer scan = MakeNumberedScan();
  node->SetData(scan);
  manager->SetReferenceData(node);
  manager->ActivateTool(manager->GetToolIdByToolType<SliceTool>());
  const auto& tool = dynamic_cast<SliceTool&>(*manager->GetActiveTool());
  const Point3D clicked = scan->GetGeometry()->VoxelToWorld({1, 2, 3});

  const std::pair<ViewDirection, SliceIndex> cases[] = {
    {ViewDirection::Coronal, {0, 1}}, {ViewDirection::Axial, {1, 2}}, {ViewDirection::Sagittal, {2, 3}}};
  for (const auto& [direction, expected] : cases)
  {
    SCOPED_TRACE(expected.axis);
    ViewDriver slices(storage, *scan->GetGeometry(), direction, clicked);
    slices.Renderer()->SetTimeStep(1);
    slices.Click(clicked);

    ASSERT_TRUE(tool.slice);
    ASSERT_EQ(tool.slice->GetDimension(), 2u);
    ASSERT_EQ(tool.slice->GetNumberOfVoxels(), 120 / scan->GetDimension(expected.axis));
    for (long y = 0; y < tool.slice->GetDimension(1); ++y)
      for (long x = 0; x < tool.slice->GetDimension(0); ++x)
      {
        const Index3D voxel = scan->GetGeometry()->WorldToVoxel(tool.slice->GetGeometry()->VoxelToWorld({x, y, 0}));
        EXPECT_EQ(voxel[expected.axis], expected.index);
        EXPECT_EQ(tool.slice->GetPixelValue({x, y, 0}), 1000 + voxel[0] + 4 * voxel[1] + 20 * voxel[2]);
      }

    slices.Renderer()->SetTimeStep(2);
    slices.Click(clicked);
    EXPECT_FALSE(tool.slice);
  }

  ViewDriver scene(Renderer3D::New("scene", storage));
  EXPECT_FALSE(scene.Press(clicked));
}

TEST(SegTool2D, FindsNoSliceForAPlaneThatIsAskewOrOutside)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), {100, 100, 10});
  image->GetGeometry()->SetSpacing(MakeVector(1, 1, 2));

  const std::tuple<double, Vector3D, int> cases[] = {
    {6.9, MakeVector(0, 0, 1), 3},   {7.1, MakeVector(0, 0, -1), 4},  {-0.9, MakeVector(1e-6, 0, 1), 0},
    {-1.1, MakeVector(0, 0, 1), -1}, {19.1, MakeVector(0, 0, 1), -1}, {6, MakeVector(0.02, 0, 1), -1}};
  for (const auto& [z, normal, expected] : cases)
  {
    SCOPED_TRACE(z);
    const auto plane = PlaneGeometry::New();
    plane->InitializePlane(MakePoint(0, 0, z), normal);
    int dimension = -1;
    int slice = -1;
    EXPECT_EQ(SegTool2D::DetermineAffectedImageSlice(image, plane, dimension, slice), expected >= 0);
    EXPECT_EQ(dimension, expected >= 0 ? 2 : -1);
    EXPECT_EQ(slice, expected);
  }
}

} // namespace
} // namespace vesk
