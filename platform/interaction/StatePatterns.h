#pragma once

#include <array>
#include <span>
#include <string_view>

namespace vesk
{

/// What can happen to a state machine.
namespace EventId
{
constexpr int kNone = 0;

// From the user. A view follows one button at a time, so a drag and a release belong to the last press.
constexpr int kLeftPress = 1;
constexpr int kControlLeftPress = 2;
constexpr int kControlMiddlePress = 3;
constexpr int kControlRightPress = 4;
constexpr int kDrag = 5;
constexpr int kRelease = 6;
constexpr int kHover = 7; ///< a move with no button held
constexpr int kControlDown = 8;
constexpr int kControlUp = 9;
constexpr int kWheelUp = 26;
constexpr int kWheelDown = 27;

// Raised by an action, as its answer to a check.
constexpr int kNo = 1003;
constexpr int kYes = 1004;
constexpr int kOnBoxFace = 1013;

/// Raised by `StateMachine::ResetToStartState`, for a pattern that has something to take back.
constexpr int kReset = 2000;
} // namespace EventId

/// What a pattern can ask its machine to do.
namespace ActionId
{
constexpr int kNothing = 0;

// Tools that press, move and release.
constexpr int kPress = 80;
constexpr int kMove = 90;
constexpr int kRelease = 42;
constexpr int kInvertLogic = 49014;
constexpr int kHover = 92;
constexpr int kWheelUp = 105;
constexpr int kWheelDown = 106;
constexpr int kWheelWhilePressed = 107;

// Correcting a lesion by a stroke or by its box.
constexpr int kCheckPosition = 5000;
constexpr int kBeginStroke = 5001;
constexpr int kExtendStroke = 92;
constexpr int kEndStroke = 5002;
constexpr int kBeginBoxChange = 5003;
constexpr int kEndBoxChange = 5004;

// Dragging a face of a box.
constexpr int kBeginResize = 110;
constexpr int kShowArrow = 94;
constexpr int kResize = 11;
constexpr int kEndResize = 5;
constexpr int kNothingFound = 47;

// Picking something and dragging it.
constexpr int kPick = 21;
constexpr int kDragPicked = 91;
constexpr int kDropPicked = 43;
constexpr int kUnselect = 72;

// Placing a whole object.
constexpr int kBeginPlacing = 1000;
constexpr int kTranslate = 1001;
constexpr int kRotate = 1002;
constexpr int kScale = 1005;
} // namespace ActionId

/// The names of the patterns. Their tables, in `StatePatterns.cpp`, are the reference for what each does.
namespace Pattern
{
constexpr const char* kGlobal = "global"; ///< reacts to nothing
constexpr const char* kPressMoveRelease = "PressMoveRelease";
constexpr const char* kPressMoveReleaseWithInversion = "PressMoveReleaseWithCTRLInversion";
constexpr const char* kToolWithWheel = "ToolWithWheelInteraction";
constexpr const char* kSeedPointCorrection = "SeedpointCorrection";
constexpr const char* kBoundingBox = "BoundingBox Interaction";
constexpr const char* kCurveModel = "CurveModelInteraction";
constexpr const char* kAffineControlDrag = "AffineInteractions ctrl-drag";
constexpr const char* kAffine3D = "AffineInteractor3D";
} // namespace Pattern

/// The state in which every pattern starts.
constexpr std::string_view kStartState = "idle";

/// In the state `from`, the event leads to the state `to`, and then the actions run in order.
struct Transition
{
  std::string_view from;
  int eventId;
  std::string_view to;
  std::array<int, 2> actionIds{ActionId::kNothing, ActionId::kNothing};
};

using StatePattern = std::span<const Transition>;

/// Throws `std::invalid_argument` for a name that is not one of `Pattern`.
StatePattern FindStatePattern(std::string_view name);

} // namespace vesk
