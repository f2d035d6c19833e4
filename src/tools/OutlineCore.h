#pragma once

#include "platform/data/ImageSlice.h"

#include <vector>

namespace vesk::lesion
{

/// The part of space that can be taken for lesion on the strength of one outline: the outlined region less a rim, since
/// a hand draws around a lesion and not on its border, and narrowing at 45 degrees above and below its slice.
class OutlineCore
{
public:
  /// `outline` is a volume of unsigned char that is 0 but in the region, which lies in one slice across `axis`.
  OutlineCore(const Image& outline, unsigned axis);

  /// For a voxel of the outline's grid. Always false for an empty outline.
  bool Holds(const Index3D& voxel) const;

private:
  /// From the region's border, in millimetres. The border of the image is none.
  double DepthOf(const Index3D& voxel) const;
  void AddBorderAround(const Index3D& voxel);

  const Image& m_Outline;
  SliceIndex m_Slice;
  std::vector<Point3D> m_Border;
  double m_RimMM = 0;
};

} // namespace vesk::lesion
