#include "platform/interaction/StatePatterns.h"

#include <stdexcept>
#include <string>

namespace vesk
{

namespace
{

namespace On = EventId;
namespace Do = ActionId;

// clang-format off
constexpr Transition kPressMoveRelease[] = {
  {"idle",    On::kLeftPress, "pressed", {Do::kPress}},
  {"pressed", On::kDrag,      "pressed", {Do::kMove}},
  {"pressed", On::kRelease,   "idle",    {Do::kRelease}},
};

// The key can go down or up while another window has the focus, so each press checks it again.
constexpr Transition kPressMoveReleaseWithInversion[] = {
  {"idle",             On::kLeftPress,        "pressed",          {Do::kPress}},
  {"idle",             On::kControlLeftPress, "inverted pressed", {Do::kInvertLogic, Do::kPress}},
  {"idle",             On::kControlDown,      "inverted",         {Do::kInvertLogic}},
  {"pressed",          On::kDrag,             "pressed",          {Do::kMove}},
  {"pressed",          On::kRelease,          "idle",             {Do::kRelease}},
  {"pressed",          On::kControlDown,      "inverted pressed", {Do::kInvertLogic}},
  {"inverted",         On::kControlLeftPress, "inverted pressed", {Do::kPress}},
  {"inverted",         On::kLeftPress,        "pressed",          {Do::kInvertLogic, Do::kPress}},
  {"inverted",         On::kControlUp,        "idle",             {Do::kInvertLogic}},
  {"inverted",         On::kReset,            "idle",             {Do::kInvertLogic}},
  {"inverted pressed", On::kDrag,             "inverted pressed", {Do::kMove}},
  {"inverted pressed", On::kRelease,          "inverted",         {Do::kRelease}},
  {"inverted pressed", On::kControlUp,        "pressed",          {Do::kInvertLogic}},
  {"inverted pressed", On::kReset,            "idle",             {Do::kInvertLogic}},
};

constexpr Transition kToolWithWheel[] = {
  {"idle",    On::kHover,     "idle",    {Do::kHover}},
  {"idle",    On::kWheelUp,   "idle",    {Do::kWheelUp}},
  {"idle",    On::kWheelDown, "idle",    {Do::kWheelDown}},
  {"idle",    On::kLeftPress, "pressed", {Do::kPress}},
  {"pressed", On::kDrag,      "pressed", {Do::kMove}},
  {"pressed", On::kWheelUp,   "pressed", {Do::kWheelWhilePressed}},
  {"pressed", On::kWheelDown, "pressed", {Do::kWheelWhilePressed}},
  {"pressed", On::kRelease,   "idle",    {Do::kRelease}},
};

// Here and below, a check that gives no answer (to a press in the wrong kind of view, say) ends with the release.
constexpr Transition kSeedPointCorrection[] = {
  {"idle",     On::kLeftPress, "checking", {Do::kCheckPosition}},
  {"checking", On::kYes,       "drawing",  {Do::kBeginStroke}},
  {"checking", On::kOnBoxFace, "resizing", {Do::kBeginBoxChange}},
  {"checking", On::kNo,        "idle"},
  {"checking", On::kRelease,   "idle"},
  {"drawing",  On::kDrag,      "drawing",  {Do::kExtendStroke}},
  {"drawing",  On::kRelease,   "idle",     {Do::kEndStroke}},
  {"resizing", On::kRelease,   "idle",     {Do::kEndBoxChange}},
};

constexpr Transition kBoundingBox[] = {
  {"idle",     On::kLeftPress, "checking", {Do::kCheckPosition}},
  {"checking", On::kYes,       "resizing", {Do::kBeginResize, Do::kShowArrow}},
  {"checking", On::kNo,        "idle",     {Do::kNothingFound}},
  {"checking", On::kRelease,   "idle"},
  {"resizing", On::kDrag,      "resizing", {Do::kResize}},
  {"resizing", On::kNo,        "idle",     {Do::kNothingFound}},
  {"resizing", On::kRelease,   "idle",     {Do::kEndResize}},
};

// Picking the selected point answers yes and then no, so "dragging" must not react to a no. A refused pick keeps the
// selection.
constexpr Transition kCurveModel[] = {
  {"idle",     On::kLeftPress, "checking", {Do::kPick}},
  {"checking", On::kYes,       "dragging"},
  {"checking", On::kNo,        "idle"},
  {"checking", On::kRelease,   "idle"},
  {"dragging", On::kDrag,      "dragging", {Do::kDragPicked}},
  {"dragging", On::kRelease,   "idle",     {Do::kDropPicked}},
};

constexpr Transition kAffineControlDrag[] = {
  {"idle",        On::kControlLeftPress,   "translating", {Do::kBeginPlacing}},
  {"idle",        On::kControlMiddlePress, "rotating",    {Do::kBeginPlacing}},
  {"idle",        On::kControlRightPress,  "scaling",     {Do::kBeginPlacing}},
  {"translating", On::kDrag,               "translating", {Do::kTranslate}},
  {"rotating",    On::kDrag,               "rotating",    {Do::kRotate}},
  {"scaling",     On::kDrag,               "scaling",     {Do::kScale}},
  {"translating", On::kRelease,            "idle"},
  {"rotating",    On::kRelease,            "idle"},
  {"scaling",     On::kRelease,            "idle"},
};

constexpr Transition kAffine3D[] = {
  {"idle",     On::kLeftPress, "checking", {Do::kPick}},
  {"checking", On::kYes,       "dragging"},
  {"checking", On::kNo,        "idle"},
  {"checking", On::kRelease,   "idle"},
  {"dragging", On::kDrag,      "dragging", {Do::kDragPicked}},
  {"dragging", On::kRelease,   "idle"},
};
// clang-format on

struct NamedPattern
{
  std::string_view name;
  StatePattern transitions;
};

constexpr NamedPattern kPatterns[] = {
  {Pattern::kGlobal, {}},
  {Pattern::kPressMoveRelease, kPressMoveRelease},
  {Pattern::kPressMoveReleaseWithInversion, kPressMoveReleaseWithInversion},
  {Pattern::kToolWithWheel, kToolWithWheel},
  {Pattern::kSeedPointCorrection, kSeedPointCorrection},
  {Pattern::kBoundingBox, kBoundingBox},
  {Pattern::kCurveModel, kCurveModel},
  {Pattern::kAffineControlDrag, kAffineControlDrag},
  {Pattern::kAffine3D, kAffine3D},
};

} // namespace

StatePattern FindStatePattern(std::string_view name)
{
  for (const NamedPattern& pattern : kPatterns)
    if (pattern.name == name)
      return pattern.transitions;
  throw std::invalid_argument("There is no state pattern named \"" + std::string(name) + '"');
}

} // namespace vesk
