#pragma once

#include "platform/common/Factory.h"
#include "platform/data/Message.h"
#include "platform/interaction/StateMachine.h"

#include <string>

namespace vesk
{

class DataNode;
class DataStorage;
class ToolManager;

/// Something that the user picks from the tool box. While it is active, its manager hands it the events of all views.
class Tool : public StateMachine
{
public:
  VESK_CLASS(Tool, StateMachine);

  /// The icon, as the lines of an XPM picture.
  virtual const char* const* GetXPM() const = 0;

  /// For the user.
  virtual const char* GetName() const = 0;
  virtual const char* GetGroup() const { return "default"; }

  /// The manager calls these. They do nothing here, so a tool gets its events whether or not it calls them in turn.
  virtual void Activated() {}
  virtual void Deactivated() {}

  /// Null before the tool is added to a manager, and after that manager has died.
  ToolManager* GetToolManager() const { return m_ToolManager; }
  virtual void SetToolManager(ToolManager* manager) { m_ToolManager = manager; }

  /// Sent during long work on the GUI thread. The tool's panel then lets the GUI handle its pending events.
  Message<> GUIProcessEventsMessage;

  /// A text for the user about something that went wrong.
  Message<const std::string&> ErrorMessage;

protected:
  explicit Tool(std::string_view patternName) : StateMachine(patternName) {}

  /// The manager's storage, reference data 0 and working data 0. Each is null when there is none, or no manager.
  DataStorage* GetDataStorage() const;
  DataNode* GetReferenceNode() const;
  DataNode* GetWorkingNode() const;

  /// Puts a node at the top level of the storage, or takes it out. Does nothing if that is so already, or without one.
  void SetFeedbackNodeShown(DataNode* node, bool shown) const;

  /// Asks the manager to activate no tool.
  void SwitchOff();

  static void RequestUpdateOfSender(const Event& event);

  ToolManager* m_ToolManager = nullptr;
};

/// A tool that is worked from its panel, not with the mouse.
class AutoSegmentationTool : public Tool
{
public:
  VESK_CLASS(AutoSegmentationTool, Tool);

  const char* GetGroup() const override { return "autoSegmentation"; }

protected:
  AutoSegmentationTool() : Tool(Pattern::kGlobal) {}
};

/// The key under which ITK's object factory offers tools.
inline constexpr Literal kToolKey = "veskTool";

/// `using PlaneVOIToolFactory = ToolFactory<PlaneVOITool, "PlaneVOITool", "Plane VOI tool">;`
template <class TTool, Literal ClassName, Literal Description>
using ToolFactory = OverrideFactory<TTool, ClassName + Literal("Factory"), kToolKey, ClassName, Description>;

} // namespace vesk
