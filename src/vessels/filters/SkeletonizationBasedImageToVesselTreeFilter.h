#pragma once

#include "vessels/filters/VesselTreeSource.h"

namespace vesk
{

/// Extracts the vessel tree of a segmentation: a 3-D image of `unsigned char` whose object voxels are not 0.
///
/// The tree covers the one component at the start index. Its points are voxel centres in world millimetres. Diameters
/// are estimates: typically a voxel short of the truth, and at a single point of a thick or slanted vessel up to about
/// three voxels off either way. A cavity in the mask gives a burst of small vessels round it.
///
/// Output i belongs to input i. A missing input, or one of another kind, gives a warning and ends the run. The update
/// throws `std::runtime_error` when the mask has no skeleton line to start on, when an extent or the start index does
/// not fit 16 bits, or when a spacing is not finite and positive.
class SkeletonizationBasedImageToVesselTreeFilter : public ImageToVesselTreeFilter
{
public:
  VESK_CLASS(SkeletonizationBasedImageToVesselTreeFilter, ImageToVesselTreeFilter);
  VESK_NEW();

  using StartIndex = std::array<int, 3>;
  using Spacing = std::array<float, 3>;

  /// The root begins at the skeleton line nearest to this voxel.
  void SetStartIndex(const StartIndex& index);
  const StartIndex& GetStartIndex() const { return m_StartIndex; }

  /// Millimetres per voxel, with which thinning and diameters reckon. It is 1 until set. Any other than the image's
  /// gives a warning: the points still lie on its voxels, but the diameters are wrong.
  void SetSpacing(const Spacing& spacing);
  void SetSpacing(const Vector3D& spacing);
  const Spacing& GetSpacing() const { return m_Spacing; }

  /// Whether thinning deletes the voxels with the fewest object neighbours first.
  itkSetMacro(SparseFirst, bool);
  itkGetConstMacro(SparseFirst, bool);
  itkBooleanMacro(SparseFirst);

  /// The number of outer layers from which protrusions are removed. They give fewer spurs, and shorter tips.
  itkSetMacro(CleaningIterations, unsigned);
  itkGetConstMacro(CleaningIterations, unsigned);

  /// Leaves earlier results to those who hold them, and makes new outputs: fetch them afterwards.
  void Update() override;

protected:
  SkeletonizationBasedImageToVesselTreeFilter() = default;

  void VerifyPreconditions() const override {}
  void GenerateOutputInformation() override { ResizeOutputs(CountInputs()); }
  void GenerateData() override;

private:
  ArVesselTree ExtractTree(const Image& mask) const;

  StartIndex m_StartIndex{0, 0, 0};
  Spacing m_Spacing{1, 1, 1};
  bool m_SparseFirst = true;
  unsigned m_CleaningIterations = 0;
};

} // namespace vesk
