#pragma once

#include "mesh/SurfaceDrag.h"
#include "platform/data/BoundingObject.h"
#include "platform/data/DataNode.h"
#include "platform/interaction/SegTool2D.h"

namespace vesk
{

class ShapeModelSegmentationFilterWrapper;

/// Repairs a liver segmentation: in a slice view the user drags the mesh, and the surroundings of the picked vertex
/// follow. The wheel changes how far they reach, which a ball around the pointer shows. Given the filter that found the
/// liver, the tool lets the shape model settle around the correction.
///
/// Working data 1, as it is at activation, holds the liver as a `DeformableSurface`. That surface's geometry must be
/// the identity, because the search and the volume output take the mesh's coordinates for world millimetres.
class SegmentationCorrectionTool : public SegTool2D
{
public:
  VESK_CLASS(SegmentationCorrectionTool, SegTool2D);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Liver Correction Tool"; }
  const char* GetGroup() const override { return "liverediting"; }

  /// Throws when the surface is not a manifold.
  void Activated() override;

  /// Searches once if there is a filter, and no search has followed the last correction.
  void Deactivated() override;

  /// Sets the filter up to relax the mesh, rather than replace it by the model's shape. A search is skipped, with a
  /// warning, unless the mesh has one point for each landmark of the filter's model. Null turns searching off.
  void SetSegmentationFilter(ShapeModelSegmentationFilterWrapper* filter);

  /// Whether each release marks the dragged landmarks as unreliable and searches once. Stays off without a filter.
  void SetUpdateAfterEachCorrection(bool update);

  /// How many rings of edges follow a drag, and the ball's radius in millimetres. Also holds for a drag under way.
  void SetInteractionRadius(int radius);

  /// Replaces the data of working data 0 by a mask on the grid of reference data 0: 1 inside the mesh of working data
  /// 1, and 0 outside it and in all time steps but the first. Logs why, and writes nothing, without a mesh or an image.
  /// Warns of a surface that is not closed, or whose geometry is not the identity.
  void CreateVolumeOutput();

protected:
  SegmentationCorrectionTool();
  ~SegmentationCorrectionTool() override;

  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseMoved(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;

  /// One step of the wheel. A drag under way keeps its radius.
  virtual bool OnRadiusChange(Action* action, const StateEvent* stateEvent);
  virtual bool OnMouseMoveIdle(Action* action, const StateEvent* stateEvent);

  /// Lets the correction under way go on with a new mesh of its surface's polygons. Warns when that cannot be made.
  void CreateInteractiveMesh();

  /// Runs one iteration of the filter from the mesh of the correction under way, and gives the surface the result.
  void OneMoreSearchIteration();

  /// Centres the ball on a world position.
  void UpdateToolVisualization(const Point3D& centre);

private:
  void ShowFeedback();
  void FollowPointer(const PositionEvent& event);
  bool CanSearch() const;
  void LowerReliabilities();
  void EndCorrection();

  DataNode::Pointer m_SurfaceNode;
  std::optional<SurfaceDrag> m_Correction; ///< from an accepted press to the search that follows it
  int m_InteractionRadius = 10;
  bool m_UpdateAfterEachCorrection = false;
  DataNode::Pointer m_FeedbackNode = DataNode::New();
  Ellipsoid::Pointer m_FeedbackEllipsoid;
  itk::SmartPointer<ShapeModelSegmentationFilterWrapper> m_SegmentationFilter;
};

using SegmentationCorrectionToolFactory =
  ToolFactory<SegmentationCorrectionTool, "SegmentationCorrectionTool", "Shapebased liver correction">;

} // namespace vesk
