#pragma once

#include "platform/data/BoundingObject.h"
#include "platform/data/ColorSequenceCycleH.h"
#include "platform/interaction/FeedbackContourTool.h"

namespace vesk
{

/// Base of the tools with which the user draws around a lesion in one slice, and gets it in 3-D.
///
/// On release the reference image, at the view's time step, is cut to a box around the outline and handed to the two
/// steps of the subclass. The result becomes the node "Lesion_k" below the reference node, with the properties of
/// `tools/Lesion.h`, and the working data; then the tool switches itself off. k is one more than the number of the
/// reference node's children, or the next number that none of them is named with. When a step fails, nothing is stored
/// and the tool stays active.
class TumorSegmentationContourTool : public FeedbackContourTool
{
public:
  VESK_CLASS(TumorSegmentationContourTool, FeedbackContourTool);

  const char* GetGroup() const override { return "tumor_segmentation"; }

protected:
  TumorSegmentationContourTool();

  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseMoved(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;

  /// The seeds on the grid of `reference` cut to `m_BoundingBox`. Null on failure, and always null here.
  virtual Image::Pointer CreateSeedsImage(const Image* reference, const Vector3D& maxDistanceVector);

  /// The lesion's mask on the grid of `cropped`. Null on failure, and always null here.
  virtual Image::Pointer CalculateSegmentation(const Image* cropped, const Image* seeds);

  // Measures of a contour that has at least one vertex, in millimetres.

  /// The mean of the vertices, which leans to where the user drew slowly.
  static Point3D CalculateCenterPoint(const Contour& contour);

  /// From the later to the earlier of the two vertices that lie farthest apart.
  static Vector3D CalculateMaxDistanceAsVector(const Contour& contour);
  static double CalculateMaxDistance(const Contour& contour) { return CalculateMaxDistanceAsVector(contour).GetNorm(); }

  /// The mean grey value inside the last outline; 0 when it holds no pixel, or there was none.
  double CalculateMean() const;

  /// See `lesion::BoxAround` and `lesion::CutToBox`.
  static BoundingObject::Pointer CalculateBoundingBox(const Point3D& center, double maxDistance);
  static Image::Pointer CropImage(const BoundingObject* box, const Image* image);

  /// Names and colours the node, stores it below `reference`, and makes it the working data.
  void AddSegmentationImageToNode(Image* segmentation, DataNode& node, DataNode* reference);

  static void AddBoundingBoxToSegmentationImage(BoundingObject* box, DataNode& node);
  static void AddCroppedImageToSegmentationImage(Image* cropped, DataNode& node);
  static void AddSeedsImageToSegmentationImage(Image* seeds, DataNode& node);

  // Of the last release.
  Image::Pointer m_ReferenceSlice;
  Image::Pointer m_ContourMaskSlice; ///< like `m_ReferenceSlice`, with 1 inside the outline and 0 outside
  int m_AffectedDimension = -1;
  int m_AffectedSlice = -1;
  BoundingObject::Pointer m_BoundingBox;
  Image::Pointer m_ReferenceVolume; ///< the time step of the reference image in which the outline was drawn

private:
  bool FillOutline(const PositionEvent& event, const Image& reference);
  bool SegmentLesion(DataNode& referenceNode, unsigned timeStep);

  ColorSequenceCycleH m_ColorSequence;
};

} // namespace vesk
