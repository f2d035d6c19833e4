#pragma once

#include "platform/data/DataNode.h"
#include "platform/interaction/SegTool2D.h"
#include "vessels/data/VesselTreeData.h"

#include <optional>

namespace itk
{
template <typename TPixel, unsigned int VImageDimension>
class Image;
}

namespace vesk
{

/// Grows a vessel from a click in a slice view, and makes a vessel tree of it when the tool is put down.
///
/// The vessel is what can be reached from the seed through the faces of voxels with values from 190 to 255. A drag
/// lowers the 190 by its distance from the seed, counted in voxels, and the next click starts with that threshold. The
/// seed is the click's index with the fractions cut off, which can be a neighbour of the voxel under the pointer.
///
/// The scan is the first time step of reference data 0, as that is at activation. The mask replaces the data of working
/// data 0.
///
/// A growing that would fill more than kMostVesselMillilitres has left the vessels for the tissue around them, as a
/// drag far beyond them does. It is refused with a warning: the mask and the threshold stay as they were, and the drag
/// lowers the threshold no further until the next click. A mask of more than kMostTreeVoxels gets no tree, with an
/// error that says why, since making one would keep the workbench waiting.
class VesselSegmentationTool : public SegTool2D
{
public:
  VESK_CLASS(VesselSegmentationTool, SegTool2D);
  VESK_NEW();

  /// A liver's enhanced vessels, the portal vein and the hepatic veins with their branches, fill some tens of
  /// millilitres; a region that spreads into the liver tissue fills hundreds.
  static constexpr double kMostVesselMillilitres = 100;

  /// The tree of a region this large that has spread into the tissue around the vessels takes about a second, and its
  /// cost grows faster than its size. It is 128 ml at 0.8 × 0.8 × 2 mm, beyond the vessels' limit, but only 49 ml at
  /// 0.7 × 0.7 × 1 mm and 12.5 ml at 0.5 mm.
  static constexpr std::size_t kMostTreeVoxels = 100'000;

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Liver Vessel Segmentation Tool"; }
  const char* GetGroup() const override { return "livervesselediting"; }

  void Activated() override;

  /// Builds the tree anew, once there is a mask.
  void Deactivated() override;

  /// The smoothed tree of the last deactivation, in world millimetres and rooted near the seed. It is in no data
  /// storage. Null when the mask gave none, as an empty or a 2-D one does.
  VesselTreeData* GetVesselTree() const { return m_VesselTree; }

  /// 1 in the vessel and 0 elsewhere; null before the first click. It is refilled for as long as working data 0 stays
  /// the same node.
  Image* GetBinaryImage() const { return m_BinaryImage; }

protected:
  VesselSegmentationTool() : SegTool2D(Pattern::kToolWithWheel) {}

  bool OnMousePressed(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseMoved(Action* action, const StateEvent* stateEvent) override;
  bool OnMouseReleased(Action* action, const StateEvent* stateEvent) override;

  /// Makes the image the data of working data 0, if there are both.
  void SetCurrentSegmentation(Image* segmentation);

  /// Replaces the tree by that of the mask. A failure is logged, and leaves no tree.
  void GenerateTree(const Image* mask);

  /// Fills the binary image from a view of the reference image, with the seed of the last press. For the eight pixel
  /// types, in two or three dimensions.
  template <class TPixel, unsigned Dimension>
  void RunRegionGrowing(const itk::Image<TPixel, Dimension>* scan);

private:
  static constexpr double kStartThreshold = 190;
  static constexpr double kUpperThreshold = 255;

  using Voxel = std::array<int, 3>;

  /// All that a growing depends on, besides the scan.
  struct Growth
  {
    Voxel seed{};
    double lower = 0;
    double upper = 0;

    bool operator==(const Growth&) const = default;
  };

  /// Takes back the part of a growing that spread too far, and puts back the earlier one of the same seed, if any.
  template <class TFill>
  void RefuseSpreading(const Growth& refused, bool hasEarlier, TFill fill);

  itk::Point<float, 3> IndexOf(const StateEvent* stateEvent) const;
  bool Grow();
  bool HoldsLastGrowth() const;
  void ClearBinaryImage();

  Image::ConstPointer m_ReferenceImage;
  std::optional<itk::Point<float, 3>> m_Seed; ///< continuous index of this activation's last press
  double m_LowerThreshold = kStartThreshold;
  std::optional<double> m_SpreadingThreshold; ///< the highest lower threshold that was refused for this seed

  Image::Pointer m_BinaryImage;
  DataNode::Pointer m_BinaryNode;       ///< the working node for which the binary image was made
  itk::ModifiedTimeType m_ScanTime = 0; ///< of the scan for which it was made
  Growth m_Growth;                      ///< what filled it
  itk::TimeStamp m_GrowthTime;

  VesselTreeData::Pointer m_VesselTree;
};

using VesselSegmentationToolFactory =
  ToolFactory<VesselSegmentationTool, "VesselSegmentationTool", "Shapebased liver correction">;

} // namespace vesk
