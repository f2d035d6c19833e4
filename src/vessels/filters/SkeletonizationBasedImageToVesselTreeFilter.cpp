#include "vessels/filters/SkeletonizationBasedImageToVesselTreeFilter.h"

#include "picture/ImagePicture.h"
#include "vessels/filters/TransformVesselTreeFilter.h"
#include "vessels/skeleton/Skeletonizer.h"
#include "vessels/skeleton/TreeExtractor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vesk
{
namespace
{

::Point3D ToVoxel(const std::array<int, 3>& index)
{
  if (!std::ranges::all_of(index, std::in_range<std::int16_t, int>))
    throw std::runtime_error("The start index of the vessel tree does not fit 16 bits.");
  return ::Point3D(ShortVector(index[0], index[1], index[2]));
}

bool IsMask(const Image& image)
{
  return image.GetDimension() == 3 && image.GetPixelType() == typeid(unsigned char);
}

bool HasSpacing(const Image& image, const std::array<float, 3>& spacing)
{
  constexpr double kRelativeTolerance = 1e-3;
  const Vector3D actual = image.GetGeometry()->GetSpacing();
  return std::ranges::equal(spacing, actual,
                            [](double given, double own) { return std::abs(given - own) <= kRelativeTolerance * own; });
}

} // namespace

void SkeletonizationBasedImageToVesselTreeFilter::SetStartIndex(const StartIndex& index)
{
  if (std::exchange(m_StartIndex, index) != index)
    Modified();
}

void SkeletonizationBasedImageToVesselTreeFilter::SetSpacing(const Spacing& spacing)
{
  if (std::exchange(m_Spacing, spacing) != spacing)
    Modified();
}

void SkeletonizationBasedImageToVesselTreeFilter::SetSpacing(const Vector3D& spacing)
{
  SetSpacing(Spacing{static_cast<float>(spacing[0]), static_cast<float>(spacing[1]), static_cast<float>(spacing[2])});
}

void SkeletonizationBasedImageToVesselTreeFilter::Update()
{
  // Replacing an output marks the filter modified. Done during the run, it would make each filter downstream start the
  // whole extraction again.
  for (unsigned i = 0; GetOutput(i); ++i)
    if (GetOutput(i)->IsInitialized())
      SetNthOutput(i, MakeOutput(i));
  Superclass::Update();
}

void SkeletonizationBasedImageToVesselTreeFilter::GenerateData()
{
  for (unsigned i = 0; i < CountInputs(); ++i)
    GetOutput(i)->Clear();

  for (unsigned i = 0; i < CountInputs(); ++i)
  {
    if (!GetInput(i))
    {
      itkWarningMacro(<< i << "'th input image is null!");
      return;
    }
    if (!IsMask(*GetInput(i)))
    {
      itkWarningMacro("Strange: pic file has wrong type...");
      return;
    }
    if (!HasSpacing(*GetInput(i), m_Spacing))
      itkWarningMacro("The spacing that was set is not that of image " << i << ": diameters are not in millimetres!");
    GetOutput(i)->SetTree(ExtractTree(*GetInput(i)));
  }
}

ArVesselTree SkeletonizationBasedImageToVesselTreeFilter::ExtractTree(const Image& mask) const
{
  const ::Point3D start = ToVoxel(m_StartIndex);
  const veskIpPicDescriptor voxels = PictureOfVolume(mask);
  const PicturePointer copy(veskIpPicClone(&voxels));
  if (!copy)
    throw std::bad_alloc();

  CleaningSelleSkeletonizer skeletonizer(copy.get(), /*crowdedFirst=*/!m_SparseFirst, m_CleaningIterations,
                                         /*withoutDistancePicture=*/true);
  skeletonizer.setSpacingX(m_Spacing[0]);
  skeletonizer.setSpacingY(m_Spacing[1]);
  skeletonizer.setSpacingZ(m_Spacing[2]);
  skeletonizer.skeletonize();

  ArVesselTree tree;
  BreadthFirstTreeExtractor().getTree(tree, skeletonizer.getSkeletonVolume(), skeletonizer.getSkeletalVoxels(), &start);

  // The extractor has scaled the indices by our spacing, whatever the image's is.
  const Vector3D scale = MakeVector(m_Spacing[0], m_Spacing[1], m_Spacing[2]);
  TransformVesselTree(tree, WithoutSpacing(mask.GetGeometry()->GetIndexToWorldTransform(), scale));
  return tree;
}

} // namespace vesk
