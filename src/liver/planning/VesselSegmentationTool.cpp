#include "liver/planning/VesselSegmentationTool.h"

#include "liver/planning/Icons.h"
#include "mesh/Overlap.h"
#include "platform/common/Error.h"
#include "platform/common/FloodFill.h"
#include "platform/common/Log.h"
#include "platform/data/Space.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/RenderingManager.h"
#include "vessels/filters/SkeletonizationBasedImageToVesselTreeFilter.h"
#include "vessels/filters/VesselTreeToSmoothedVesselTreeFilter.h"

namespace vesk
{
namespace
{

constexpr unsigned kSmoothingPasses = 3;

/// ITK's connected-threshold filter grows the same region, but clears two whole volumes each time. On a CT that is too
/// slow for a drag.
template <class TAdmits>
std::size_t Flood(Image& mask, const std::array<int, 3>& seed, unsigned char label, TAdmits admits,
                  std::size_t most = std::numeric_limits<std::size_t>::max())
{
  const std::size_t filled = volumes::FloodFill(mask.GetVoxels<unsigned char>(),
                                                {mask.GetDimension(0), mask.GetDimension(1), mask.GetDimension(2)},
                                                {seed[0], seed[1], seed[2]}, label, admits, most);
  mask.Modified();
  return filled;
}

/// In cubic millimetres, also on a grid whose axes are not at right angles.
double VolumeOfVoxel(const Image& image)
{
  return std::abs(Determinant(image.GetGeometry()->GetIndexToWorldTransform().matrix));
}

std::size_t CountInside(const Image& mask)
{
  const auto voxels = mask.GetVoxels<unsigned char>();
  return voxels.size() - static_cast<std::size_t>(std::ranges::count(voxels, 0));
}

/// Null when the mask is of a kind that has no tree.
VesselTreeData::Pointer ExtractTree(const Image* mask, const std::array<int, 3>& start)
{
  const auto extractor = SkeletonizationBasedImageToVesselTreeFilter::New();
  extractor->SetInput(mask);
  extractor->SetSpacing(mask->GetGeometry()->GetSpacing());
  extractor->SetStartIndex(start);
  extractor->SetSparseFirst(true);
  extractor->SetCleaningIterations(0);
  extractor->Update();

  const VesselTreeData::Pointer tree = extractor->GetOutput();
  tree->DisconnectPipeline();
  return VesselTreeTools::Root(tree->GetTree()) ? tree : nullptr;
}

VesselTreeData::Pointer Smoothed(const VesselTreeData* tree)
{
  const auto smoother = VesselTreeToSmoothedVesselTreeFilter::New();
  smoother->SetInput(tree);
  smoother->SetNumberOfIterations(kSmoothingPasses);
  smoother->Update();
  return smoother->GetOutput();
}

} // namespace

const char* const* VesselSegmentationTool::GetXPM() const
{
  return icons::kHand;
}

void VesselSegmentationTool::Activated()
{
  const DataNode* reference = GetReferenceNode();
  m_ReferenceImage = DataOf<Image>(reference);
  m_Seed.reset();
}

void VesselSegmentationTool::Deactivated()
{
  m_ReferenceImage = nullptr;
  if (m_BinaryImage)
    GenerateTree(m_BinaryImage);
}

bool VesselSegmentationTool::OnMousePressed(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMousePressed(action, stateEvent))
    return false;
  if (!m_ReferenceImage)
  {
    VESK_INFO << "No image set in VesselToolBox";
    return false;
  }

  m_Seed = IndexOf(stateEvent);
  m_SpreadingThreshold.reset();
  return Grow();
}

bool VesselSegmentationTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMouseMoved(action, stateEvent) || !m_ReferenceImage || !m_Seed)
    return false;

  const double lower = kStartThreshold - Point3D(IndexOf(stateEvent)).EuclideanDistanceTo(Point3D(*m_Seed));
  if (!m_SpreadingThreshold || lower > *m_SpreadingThreshold)
    m_LowerThreshold = lower;
  return Grow();
}

bool VesselSegmentationTool::OnMouseReleased(Action* action, const StateEvent* stateEvent)
{
  return Superclass::OnMouseMoved(action, stateEvent);
}

void VesselSegmentationTool::SetCurrentSegmentation(Image* segmentation)
{
  DataNode* node = GetWorkingNode();
  if (!segmentation || !node)
    return;
  node->SetData(segmentation);
  RenderingManager::GetInstance()->RequestUpdateAll();
}

void VesselSegmentationTool::GenerateTree(const Image* mask)
{
  m_VesselTree = nullptr;
  if (const std::size_t voxels = CountInside(*mask); voxels > kMostTreeVoxels)
  {
    const double millilitres = static_cast<double>(voxels) * VolumeOfVoxel(*mask) / kCubicMillimetresPerMillilitre;
    VESK_ERROR << "The segmentation gives no vessel tree: its " << std::lround(millilitres) << " ml are " << voxels
               << " voxels at this scan's voxel size, more than the " << kMostTreeVoxels
               << " that a tree can be made of without a long wait";
    return;
  }
  try
  {
    if (const VesselTreeData::Pointer tree = ExtractTree(mask, m_Growth.seed))
      m_VesselTree = Smoothed(tree);
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << "The segmentation gives no vessel tree: " << MessageOf(error);
  }
}

template <class TPixel, unsigned Dimension>
void VesselSegmentationTool::RunRegionGrowing(const itk::Image<TPixel, Dimension>* scan)
{
  static_assert(kStartThreshold <= kUpperThreshold); // a drag only lowers the threshold, and clamping keeps the order
  const auto lower = Clamped<TPixel>(m_LowerThreshold);
  const auto upper = Clamped<TPixel>(kUpperThreshold);
  VESK_INFO << "Lower threshold " << lower << ", upper threshold " << upper;

  Growth growth{.lower = static_cast<double>(lower), .upper = static_cast<double>(upper)};
  itk::Index<Dimension> seed;
  for (unsigned axis = 0; axis < Dimension; ++axis)
    seed[axis] = growth.seed[axis] = Clamped<int>(m_Seed.value()[axis]);
  VESK_INFO << "Seedpoint " << seed;

  // Many moves of a drag leave an integer threshold as it is.
  if (!HoldsLastGrowth() || growth != m_Growth)
  {
    const bool hasEarlier = HoldsLastGrowth() && m_Growth.seed == growth.seed;
    ClearBinaryImage();
    const TPixel* values = scan->GetBufferPointer();
    const auto fill = [&](const Growth& bounds, std::size_t most) {
      const auto low = static_cast<TPixel>(bounds.lower), high = static_cast<TPixel>(bounds.upper);
      return Flood(
        *m_BinaryImage, bounds.seed, /*label=*/1,
        [=](std::size_t voxel) { return low <= values[voxel] && values[voxel] <= high; }, most);
    };
    // A scan holds fewer voxels than its limit where they are tiny.
    const auto most = static_cast<std::size_t>(
      std::min(kMostVesselMillilitres * kCubicMillimetresPerMillilitre / VolumeOfVoxel(*m_ReferenceImage),
               static_cast<double>(m_BinaryImage->GetNumberOfVoxels())));
    if (fill(growth, most) <= most)
    {
      m_Growth = growth;
      m_GrowthTime.Modified();
    }
    else
      RefuseSpreading(growth, hasEarlier, fill);
  }
  VESK_INFO << "Segmentation finished! " << seed;
}

template <class TFill>
void VesselSegmentationTool::RefuseSpreading(const Growth& refused, bool hasEarlier, TFill fill)
{
  Flood(*m_BinaryImage, refused.seed, /*label=*/0, [](std::size_t) { return true; });
  m_SpreadingThreshold = m_LowerThreshold;
  m_LowerThreshold = hasEarlier ? m_Growth.lower : kStartThreshold;
  VESK_WARN << "At a lower threshold of " << refused.lower << ", the vessel would spread beyond "
            << kMostVesselMillilitres << " ml, into the tissue around it, so the threshold "
            << (hasEarlier ? "stays at " : "goes back to ") << m_LowerThreshold;
  if (hasEarlier)
  {
    fill(m_Growth, std::numeric_limits<std::size_t>::max());
    m_GrowthTime.Modified();
  }
}

/// Narrowing to float takes the rounding errors off a whole index. Left on, they could cut slice 12 down to 11.
itk::Point<float, 3> VesselSegmentationTool::IndexOf(const StateEvent* stateEvent) const
{
  return m_ReferenceImage->GetGeometry()->WorldToIndex(EventAs<PositionEvent>(stateEvent)->GetWorldPosition());
}

bool VesselSegmentationTool::Grow()
{
  const auto grow = [this](const auto* scan) { RunRegionGrowing(scan); };
  const bool grown = m_ReferenceImage->GetDimension() == 2 ? AccessByItk<2>(m_ReferenceImage, grow)
                                                           : AccessByItk<3>(m_ReferenceImage, grow);
  if (grown)
    SetCurrentSegmentation(m_BinaryImage);
  return grown;
}

/// Whether the binary image is as the last growing left it, and still belongs to this scan and this working node.
bool VesselSegmentationTool::HoldsLastGrowth() const
{
  return m_BinaryImage && m_BinaryImage->GetMTime() < m_GrowthTime && m_BinaryNode == GetWorkingNode() &&
         m_ScanTime == m_ReferenceImage->GetMTime();
}

void VesselSegmentationTool::ClearBinaryImage()
{
  // Erasing the last vessel costs no more than growing it did. Whoever shares its voxels keeps them, though.
  if (HoldsLastGrowth() && m_BinaryImage->GetSharedVolume().use_count() == 1)
  {
    Flood(*m_BinaryImage, m_Growth.seed, /*label=*/0, [](std::size_t) { return true; });
    return;
  }

  // Another node keeps the segmentation that it was given.
  DataNode* node = GetWorkingNode();
  const Image::Pointer image = m_BinaryImage && m_BinaryNode == node ? m_BinaryImage : Image::New();
  image->Initialize(PixelType::Of<unsigned char>(), *m_ReferenceImage->GetTimeStepImage(0));
  m_BinaryImage = image;
  m_BinaryNode = node;
  m_ScanTime = m_ReferenceImage->GetMTime();
}

#define VESK_INSTANTIATE(T)                                                                                            \
  template void VesselSegmentationTool::RunRegionGrowing(const itk::Image<T, 2>*);                                     \
  template void VesselSegmentationTool::RunRegionGrowing(const itk::Image<T, 3>*);
VESK_FOR_EACH_PIXEL_TYPE(VESK_INSTANTIATE)

} // namespace vesk
