#pragma once

#include "platform/data/DataStorage.h"
#include "platform/data/WeakPointer.h"
#include "platform/interaction/Tool.h"
#include "shapemodel/OrganModels.h"

namespace vesk
{

class AutomaticShapeModelInitializer;
class InteractiveSurface;
class ShapeBasedSegmentationGenerator;

/// Segments an organ of the reference image with a shape model. "organs/OrganTools.h" has a class for each organ.
///
/// Activation loads the model. An organ that is found automatically is then segmented at once, inside `Activated`. Any
/// other is shown for the user to place (see `AffineInteractor`), and waits for `RunSegmentation`; so is one whose
/// automatic placement failed, after an `ErrorMessage` that says why, until the next activation.
///
/// A run blocks the GUI thread, but shows its mesh and sends `GUIProcessEventsMessage` after every iteration. At its
/// end the tool stores the mask below the reference node, and deactivates itself. A further run on the same node
/// replaces that mask. An aborted run never does: its mask is stored beside it, named as aborted, and replaces only the
/// mask of an earlier aborted run. An exception of the run leaves `Activated` or `RunSegmentation`, and no result.
class ShapeModelTool : public AutoSegmentationTool
{
public:
  VESK_CLASS(ShapeModelTool, AutoSegmentationTool);

  const char* const* GetXPM() const override;
  const char* GetName() const override;
  const char* GetGroup() const override { return "organ_segmentation"; }

  /// Without a reference image this reports an error, and loads nothing. Does nothing during the tool's own run.
  void Activated() override;
  void Deactivated() override { StopSegmentation(); }

  /// Returns when the run is over. Does nothing during the tool's own run, and throws when no model is loaded.
  void RunSegmentation();

  /// Ends the run early. Its result is the mesh as far as it got, stored as "<organ> (aborted)".
  void AbortSegmentation();

  /// Removes the model and the mesh. A run that is under way ends without a result, and removes them when it returns.
  void StopSegmentation();

  /// Of the archive with the model's files. Complete from the first activation on.
  std::string GetShapeModelDownloadURL() const;

  /// The names of the model's files, which that archive holds.
  const OrganModel& GetShapeModelFiles() const;

  /// These two are handed on to the generator.
  void SetInitializer(AutomaticShapeModelInitializer* initializer);
  void CanDoAutomaticModelInitialization(bool automatic);

  /// The observers of the search's iterations, and of the generator's end.
  void OnProgressEvent(const itk::EventObject&);
  void OnSegmentationFinished(const itk::EventObject&);

  /// Sent when the result has been stored, before the tool deactivates itself.
  Message<> SegmentationFinishedMessage;

  /// Sent by an activation, just before its run.
  Message<> AutomaticSegmentationStartedMessage;

  /// Sent by an activation that could not load the model. The tool stays active, and may be activated again.
  Message<> ModelFilesMissingMessage;

  /// Sent when the automatic placement failed, and the model waits for the user to place it and to start the run.
  Message<> PlacementByHandMessage;

protected:
  explicit ShapeModelTool(ShapeBasedSegmentationGenerator* generator);
  ~ShapeModelTool() override;

  /// False, with the reason reported, when there is no image or no model.
  bool InitializeShapeModel();
  bool SetImageForSegmentation();
  void LoadFromExternSource() { ModelFilesMissingMessage.Send(); }

  void InitilizeModelNode();
  void AddModelNodeToDataStorage();
  void SetupInteractor();
  virtual void RegisterProgressObserver();
  virtual void RegisterFinishedSegmentationObserver();

  void AddMeshNodeToDataStorage();
  void UpdateSegmentationProgressInViews();
  void AddResultToDataStorage(bool aborted = false);

private:
  enum class RunState
  {
    None,
    Searching,
    Aborting,  ///< aborted by the user while searching
    Abandoned, ///< deactivated while searching
    Storing
  };

  void EndRun();
  void WaitForPlacementByHand(const std::string& reason);
  void LabelAsOrgan(DataNode& node) const;
  void AddBelowReference(DataNode* node);
  void RemoveHelperNode(DataNode* node);
  void OnNodeRemoved(DataNode* node);
  void CleanUp();

  itk::SmartPointer<ShapeBasedSegmentationGenerator> m_Generator;
  RunState m_RunState = RunState::None;
  bool m_PlacesAutomatically; ///< unless the user chose otherwise; the generator's choice holds for one activation

  // From an activation to the clean-up.
  DataStorage::Pointer m_DataStorage;
  DataNode::Pointer m_ReferenceNode;
  DataNode::Pointer m_ModelNode;
  DataNode::Pointer m_MeshNode;
  itk::SmartPointer<InteractiveSurface> m_MeshSurface;

  DataNode::Pointer m_ResultNode;
  WeakPointer<DataNode> m_ReferenceOfResult;
  DataNode::Pointer m_AbortedNode;
  WeakPointer<DataNode> m_ReferenceOfAborted;
};

} // namespace vesk
