#pragma once

// A figure is taken from the voxels as they are now, never from a property that another tool may have left behind.

#include "platform/data/DataStorage.h"
#include "platform/data/Image.h"
#include "platform/data/WeakPointer.h"

namespace vesk
{

/// Of the voxels other than 0, in millilitres.
double MaskVolumeML(const Image& mask, unsigned timeStep);

/// Gives every lesion the line and the property of its diameter, and renews them where the mask has changed since. A
/// lymph node loses its line once its mask is no longer the one that was measured.
void UpdateLesionDiameters(DataStorage& storage);

/// Puts a node's measures into words, and counts a mask's voxels only when they have changed.
class MeasureCache
{
public:
  /// Empty for null, for what is no mask, and for a time step that the mask lacks. Says so where the
  /// mask reaches the edge of the scan, which may be null.
  std::string Describe(const DataNode* node, const DataNode* scan, unsigned timeStep);

private:
  void Update(Image& mask, Image* scan, unsigned timeStep);

  WeakPointer<Image> m_Mask;
  WeakPointer<Image> m_Scan;
  itk::ModifiedTimeType m_Time = 0;
  unsigned m_TimeStep = 0;
  double m_VolumeML = 0;
  bool m_ReachesEdge = false;
};

} // namespace vesk
