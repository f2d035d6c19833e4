#pragma once

#include "platform/interaction/ToolManager.h"

#include <functional>

namespace vesk
{

class SegmentationCorrectionTool;
class VesselSegmentationTool;

/// Does what some tools leave to their host: it gives each the nodes that it needs before it is switched on, and stores
/// what it has made once it is off.
///
/// | tool | is given | leaves |
/// |---|---|---|
/// | liver correction | a deformable surface of the working mask or surface | a new mask, if the surface was dragged |
/// | vessel segmentation | a new node | that node's mask and its tree, if anything was grown |
/// | lymph node correction | the working mask, made a lymph node | |
/// | tumour correction | the working lesion | none of its box, seeds and strokes |
/// | fast marching | the working mask if it is as large as the scan, or else a new one | a new one only if painted |
/// | resection plane | the working surface, or else a new plane | |
class ToolHost
{
public:
  /// The manager has a data storage, and outlives this. It is given the two tools that have no factory.
  explicit ToolHost(ToolManager& manager);
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;
  ~ToolHost();

  /// Switches the active tool off, and that one on. Throws, with a text for the user, when what the tool needs has not
  /// been chosen; no tool is active then.
  void Activate(int toolId);

  /// Never throws: a result that cannot be stored is sent as the manager's `ToolErrorMessage`.
  void SwitchOff() { m_Manager.ActivateTool(ToolManager::kNoTool); }

private:
  void Prepare(Tool& tool);
  void PrepareCorrection(SegmentationCorrectionTool& tool);
  void PrepareVessels(VesselSegmentationTool& tool);
  void PrepareLymphNode();
  void PrepareLesionCorrection();
  void PrepareFastMarching();
  void PrepareResectionPlane();
  void FinishIfOff();

  DataNode& RequireScan() const;
  void RequireVolumeRendering() const;
  DataNode::Pointer AddResultNode(const std::string& name, const Color& color, DataNode& parent) const;

  ToolManager& m_Manager;
  DataStorage& m_Storage;
  std::function<void()> m_Finish; ///< for the tool that was prepared last
};

} // namespace vesk
