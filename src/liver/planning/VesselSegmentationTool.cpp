#include "liver/planning/VesselSegmentationTool.h"

#include "liver/planning/Icons.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/RenderingManager.h"
#include "vessels/filters/SkeletonizationBasedImageToVesselTreeFilter.h"
#include "vessels/filters/VesselTreeToSmoothedVesselTreeFilter.h"

#include <itkConnectedThresholdImageFilter.h>

namespace vesk
{
namespace
{

constexpr unsigned kSmoothingPasses = 3;

template <class TScan, class TPixel>
Image::Pointer Flood(const TScan* scan, const typename TScan::IndexType& seed, TPixel lower, TPixel upper,
                     const Geometry3D* geometry)
{
  using Mask = itk::Image<unsigned char, TScan::ImageDimension>;
  const auto filter = itk::ConnectedThresholdImageFilter<TScan, Mask>::New();
  filter->SetInput(scan);
  filter->SetLower(lower);
  filter->SetUpper(upper);
  filter->SetReplaceValue(1);
  filter->SetSeed(seed);
  return ITKImageImport(filter->GetOutput(), geometry);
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
  m_ReferenceImage = reference ? reference->GetDataAs<Image>() : nullptr;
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
  return Grow();
}

bool VesselSegmentationTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMouseMoved(action, stateEvent) || !m_ReferenceImage || !m_Seed)
    return false;

  m_LowerThreshold = kStartThreshold - Point3D(IndexOf(stateEvent)).EuclideanDistanceTo(Point3D(*m_Seed));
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
  try
  {
    if (const VesselTreeData::Pointer tree = ExtractTree(mask, m_Growth.seed))
      m_VesselTree = Smoothed(tree);
  }
  catch (const std::runtime_error& error)
  {
    VESK_ERROR << "The segmentation gives no vessel tree: " << MessageOf(error);
  }
}

template <class TPixel, unsigned Dimension>
void VesselSegmentationTool::RunRegionGrowing(const itk::Image<TPixel, Dimension>* scan)
{
  const auto [lower, upper] = std::minmax({Clamped<TPixel>(m_LowerThreshold), Clamped<TPixel>(kUpperThreshold)});
  VESK_INFO << "Lower threshold " << lower << ", upper threshold " << upper;

  Growth growth{.referenceTime = m_ReferenceImage->GetMTime(),
                .lower = static_cast<double>(lower),
                .upper = static_cast<double>(upper)};
  itk::Index<Dimension> seed;
  for (unsigned axis = 0; axis < Dimension; ++axis)
    seed[axis] = growth.seed[axis] = Clamped<int>(m_Seed.value()[axis]);
  VESK_INFO << "Seedpoint " << seed;

  if (!HasGrown(growth))
    KeepResult(growth, *Flood(scan, seed, lower, upper, m_ReferenceImage->GetGeometry()));
  VESK_INFO << "Segmentation finished! " << seed;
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

/// Many moves of a drag leave an integer threshold as it is, and need not flood the volume again.
bool VesselSegmentationTool::HasGrown(const Growth& growth) const
{
  return m_BinaryImage && growth == m_Growth && m_BinaryImage->GetMTime() < m_GrowthTime &&
         m_BinaryNode == GetWorkingNode();
}

void VesselSegmentationTool::KeepResult(const Growth& growth, const Image& mask)
{
  // Another node keeps the segmentation that it was given.
  DataNode* node = GetWorkingNode();
  if (!m_BinaryImage || m_BinaryNode != node)
    m_BinaryImage = Image::New();

  m_BinaryImage->Graft(&mask);
  m_BinaryNode = node;
  m_Growth = growth;
  m_GrowthTime.Modified();
}

#define VESK_INSTANTIATE(T)                                                                                            \
  template void VesselSegmentationTool::RunRegionGrowing(const itk::Image<T, 2>*);                                     \
  template void VesselSegmentationTool::RunRegionGrowing(const itk::Image<T, 3>*);
VESK_FOR_EACH_PIXEL_TYPE(VESK_INSTANTIATE)

} // namespace vesk
