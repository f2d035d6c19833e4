#pragma once

#include "mesh/TriangleMesh.h"

#include <itkImage.h>

#include <vector>

namespace itk
{

/// Label masks for sampling an image in regions that are stacked along a direction.
///
/// A mask is a cube of voxels, with an odd side, that holds a cylinder through its centre. The cylinder is cut into
/// slabs of equal thickness, labelled from 1 upward as one goes along the direction; the rest is 0.
class Directed3DRegionSampler
{
public:
  using MaskType = Image<unsigned char, 3>;

  /// The one sampler for these values; it lives as long as the process, and any thread may use it. An even `size` is
  /// rounded up. The directions are those of an icosahedron whose edges were halved `subdivisionDepth` times. Throws
  /// unless there are between 1 and `size` regions, and at most 255.
  static const Directed3DRegionSampler* GetInstance(int size, int regions, int subdivisionDepth);

  /// For the nearest of the sampler's directions; `direction` is in index axes and of any length.
  const MaskType* GetMask(const Vector<float, 3>& direction) const;

  int GetNumberOfRegions() const { return m_Regions; }
  Offset<3> GetCenter() const { return {{m_Radius, m_Radius, m_Radius}}; }

private:
  Directed3DRegionSampler(int size, int regions, int subdivisionDepth);

  MaskType::Pointer MakeMask(const vesk::Vector3D& axis) const;

  int m_Radius;
  int m_Regions;
  std::vector<vesk::Vector3D> m_Directions;
  std::vector<MaskType::Pointer> m_Masks;
};

} // namespace itk
