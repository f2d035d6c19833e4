#pragma once

#include "pipelines/labels/LabeledSegmentationImageToSurfaceWrapper.h"

namespace vesk
{

/// For tubular structures: also dilates the mask, and adds its smoothed and pruned vessel tree below the binary node.
/// The surface and the tree's diameters are those of the *dilated* mask, which is a voxel wider on each side.
class LabeledSegmentationImageToVesselTreeWrapper : public LabeledSegmentationImageToSurfaceWrapper
{
public:
  VESK_CLASS(LabeledSegmentationImageToVesselTreeWrapper, LabeledSegmentationImageToSurfaceWrapper);
  VESK_NEW();

  /// The tree starts near point 0 of the point set in the node `rootPointSet`; without that point no tree is made.
  void SetDataNodeNamesSetDataNodeNames(std::string labeledImage, std::string binaryImage, std::string surface,
                                        std::string vesselTree, std::string rootPointSet, std::string parent);

  /// Throws `itk::ExceptionObject`, before any node has changed, for a root point outside the labelled image and for a
  /// range that holds no voxel's label. Also throws what the extraction does: `std::runtime_error` for a mask without
  /// a skeleton line.
  void GenerateData() override;

protected:
  LabeledSegmentationImageToVesselTreeWrapper() = default;

  /// For a mask that is not 3-D and of `unsigned char`, warns and gives the node an empty tree.
  void GenerateVesselTree();

private:
  void CheckTreeInputs() const;

  std::string m_VesselTreeNodeName;
  std::string m_RootPointSetNodeName;
};

} // namespace vesk
