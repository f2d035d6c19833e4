#pragma once

#include "platform/interaction/FeedbackContourTool.h"
#include "tools/BoundingBoxInteractor.h"

namespace vesk
{

/// Corrects the working node, a lesion made by a `TumorSegmentationContourTool`, and segments it again. On any other
/// node the tool switches itself off.
///
/// - A stroke inside the lesion's box adds seeds in that slice: see `CorrectorAlgorithm` for what a stroke means.
/// - Dragging a face of the box cuts the reference image anew, which must be the scan that the lesion came from. The
///   seeds are then made from the lesion as it is, and those of earlier strokes are gone.
///
/// The new lesion has the scan's pixel type. A correction that fails leaves cut, seeds and lesion as they were. Each
/// activation leaves the nodes "SeedsImage" and "BoundingBox" below the lesion, and each stroke a "diffImage".
class SeedPointCorrectionTool : public FeedbackContourTool
{
public:
  VESK_CLASS(SeedPointCorrectionTool, FeedbackContourTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Tumor Correction"; }
  const char* GetGroup() const override { return "correction"; }

  void Activated() override;
  void Deactivated() override;

protected:
  SeedPointCorrectionTool();

  /// Answers a press with `EventId::kYes` for a stroke, `kOnBoxFace` for a change of the box, or `kNo`.
  virtual bool CheckPosition(Action* action, const StateEvent* stateEvent);

  virtual bool InitializeContour(Action* action, const StateEvent* stateEvent);

  /// Leaves out the points that are not `IsInsideSeedPointsArea`.
  virtual bool DrawContour(Action* action, const StateEvent* stateEvent);

  /// Also true, with nothing changed, when the view shows no slice of the lesion.
  virtual bool CalculateNewSegmentationForChangedSeedPoints(Action* action, const StateEvent* stateEvent);

  /// Only highlights the box, whose interactor has been at work since the activation.
  virtual bool AddBoundingBoxInteractor(Action* action, const StateEvent* stateEvent);

  /// Also true, with nothing changed, when the box still holds the same voxels.
  virtual bool CalculateNewSegmentationForChangedBoundingBox(Action* action, const StateEvent* stateEvent);

  /// With m a tenth of the box's mean half extent: farther than m inside, and from m inside to 5 m outside a face.
  bool IsInsideSeedPointsArea(const Point3D& point) const;
  bool IsInsideBoundingBoxArea(const Point3D& point) const;

  /// Takes the working node, and shows its seeds and its box below it. False when it is no lesion.
  bool AddWorkingDataToSegmentationImageNode();

  /// Takes those two nodes out of the storage again. Always true.
  bool RemoveWorkingDataFromSegmentationImageNode();

private:
  /// The images of a lesion, all on one grid.
  struct LesionImages
  {
    Image::Pointer mask, cut, seeds;
  };

  /// Empty when the node has been deleted, or is no lesion.
  std::optional<LesionImages> GetLesionImages() const;

  bool ApplyStroke(const PositionEvent& event, const SliceIndex& place, const LesionImages& images);
  Image::Pointer FindDifference(const Image& workingSlice) const;
  /// The time step of the reference image in which the lesion was outlined. Null when it is gone.
  Image::Pointer GetLesionScan() const;
  /// The box that the user drags. Null when its node is gone.
  const BoundingObject* GetBoxInHand() const;
  /// `scan` may be null; see `lesion::Segment`.
  bool SegmentAgain(Image& cut, const Image& seeds, const Image* scan);
  void AddBelowLesion(DataNode* node) const;

  DataNode::Pointer m_WorkingNode;
  DataNode::Pointer m_SeedsImageNode;
  DataNode::Pointer m_BoundingBoxNode;
  BoundingObject::Pointer m_BoundingBox;
  BoundingBoxInteractor::Pointer m_BoundingBoxInteractor;
};

using SeedPointCorrectionToolFactory =
  ToolFactory<SeedPointCorrectionTool, "SeedPointCorrectionTool", "Seed point correction">;

} // namespace vesk
