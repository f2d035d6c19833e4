#pragma once

#include "mesh/ANNkdTree.h"

#include <itkImage.h>

#include <vector>

namespace itk
{

/// For any direction, a small cube of labels through whose centre a tube runs that way.
///
/// The masks are made once, for the vertices of a geodesic sphere, and a query gets that of the nearest vertex.
/// Samplers are shared by the whole process and live until it ends. They are for one thread only.
class Directed3DTubeSampler : public LightObject
{
public:
  VESK_CLASS(Directed3DTubeSampler, LightObject);

  using MaskType = Image<short, 3>;

  static constexpr short kOutsideLabel = 0;
  static constexpr short kRingLabel = 1;
  static constexpr short kCoreLabel = 2;

  /// The sampler with masks of `size` voxels along each axis, for 10 · 4^resolution + 2 directions. `regions` only
  /// tells samplers apart. Throws when the size is below 1 or the resolution below 0.
  static Directed3DTubeSampler* GetInstance(int size, int regions, int resolution);

  /// The sampler's own image, which must not be changed. The length of the direction does not matter. Throws for one
  /// that is zero or not finite.
  MaskType::Pointer GetMask(const Vector<float, 3>& direction) const;
  /// From the first voxel of a mask to its centre, rounded down.
  MaskType::OffsetType GetMaskOffset() const;
  int GetNumberOfRegions() const { return m_Regions; }

  /// These rebuild the sampler for all who share it.
  void ReInitialize(int size, int regions, int resolution);
  /// The tube is stretched about its centre by these factors before it is turned.
  void ReInitializeWithDifferentSpacing(Vector<double, 3> spacing);

protected:
  Directed3DTubeSampler() = default;

  void Initialize(int size, int regions, int resolution);
  /// The tube along z.
  MaskType::Pointer CreateTemplateImage(int size, int regions) const;

private:
  int m_Size = 0;
  int m_Regions = 0;
  int m_Resolution = 0;
  Vector<double, 3> m_Spacing{1.0};
  std::vector<MaskType::Pointer> m_Masks;
  ANNkdTree::Pointer m_Directions = ANNkdTree::New();
};

} // namespace itk
