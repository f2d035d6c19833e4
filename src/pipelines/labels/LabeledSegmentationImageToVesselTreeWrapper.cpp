#include "pipelines/labels/LabeledSegmentationImageToVesselTreeWrapper.h"

#include "platform/common/Error.h"
#include "platform/pipeline/PixelConversion.h"
#include "vessels/filters/PruneVesselTreeFilter.h"
#include "vessels/filters/SkeletonizationBasedImageToVesselTreeFilter.h"
#include "vessels/filters/VesselTreeToSmoothedVesselTreeFilter.h"

namespace vesk
{
namespace
{

using Wrapper = LabeledSegmentationImageToVesselTreeWrapper;

constexpr unsigned kCleaningIterations = 2;
constexpr unsigned kSmoothingIterations = 3;
constexpr float kRelevanceThreshold = 0.5f;

VesselTreeData::Pointer VesselTreeOf(const Image& mask, const Point3D& root)
{
  const Point3D rootIndex = mask.GetGeometry()->WorldToIndex(root);

  const auto extraction = SkeletonizationBasedImageToVesselTreeFilter::New();
  extraction->SetInput(&mask);
  extraction->SetSpacing(mask.GetGeometry()->GetSpacing());
  extraction->SetStartIndex({Clamped<int>(rootIndex[0]), Clamped<int>(rootIndex[1]), Clamped<int>(rootIndex[2])});
  extraction->SetCleaningIterations(kCleaningIterations);
  extraction->Update();

  const auto smoothing = VesselTreeToSmoothedVesselTreeFilter::New();
  smoothing->SetInput(extraction->GetOutput());
  smoothing->SetNumberOfIterations(kSmoothingIterations);

  const auto pruning = PruneVesselTreeFilter::New();
  pruning->SetInput(smoothing->GetOutput());
  pruning->SetRelevanceThreshold(kRelevanceThreshold);
  pruning->Update();

  const VesselTreeData::Pointer tree = pruning->GetOutput();
  tree->DisconnectPipeline();
  return tree;
}

} // namespace

void Wrapper::SetDataNodeNamesSetDataNodeNames(std::string labeledImage, std::string binaryImage, std::string surface,
                                               std::string vesselTree, std::string rootPointSet, std::string parent)
{
  Superclass::SetDataNodeNamesSetDataNodeNames(std::move(labeledImage), std::move(binaryImage), std::move(surface),
                                               std::move(parent));
  m_VesselTreeNodeName = std::move(vesselTree);
  m_RootPointSetNodeName = std::move(rootPointSet);
}

void Wrapper::GenerateData()
{
  CheckTreeInputs();
  RunSteps({{"Generating binary image", [this] { ProcessBinaryImage(); }},
            {"Closing binary image", [this] { ProcessClosingBinaryImage(); }},
            {"Dilating binary image", [this] { ProcessDilateBinaryImage(); }},
            {"Generating surface of bronchialtree", [this] { GenerateSurface(); }},
            {"Generating vesseltree representation", [this] { GenerateVesselTree(); }}});
}

void Wrapper::CheckTreeInputs() const
{
  const Image* labels = FindData<Image>(m_LabeledImageNodeName);
  const PointSet* rootPoints = FindData<PointSet>(m_RootPointSetNodeName);
  const std::optional<Point3D> root = rootPoints ? rootPoints->GetPointIfExists(0) : std::nullopt;
  // Without one of them the steps are skipped, and a reversed range has its own message.
  if (!labels || !root || m_LowerThreshold > m_UpperThreshold)
    return;

  if (!labels->GetGeometry()->IsInside(*root))
    VESK_THROW("The root point " << *root << " lies outside the labelled image.");
  if (!SelectsAnyVoxel(*labels))
    VESK_THROW("No voxel of the labelled image has a label from " << m_LowerThreshold << " to " << m_UpperThreshold
                                                                  << ".");
}

void Wrapper::GenerateVesselTree()
{
  const Image* mask = FindData<Image>(m_BinaryImageNodeName);
  const PointSet* rootPoints = FindData<PointSet>(m_RootPointSetNodeName);
  const std::optional<Point3D> root = rootPoints ? rootPoints->GetPointIfExists(0) : std::nullopt;
  if (!mask || !root)
    return;

  const auto node = DataNode::New();
  node->SetData(VesselTreeOf(*mask, *root));
  node->SetName(m_VesselTreeNodeName);
  node->SetStringProperty("VesselSegmentation", "VesselGraph");
  ReplaceResultNode(node);
  ReportProgress();
}

} // namespace vesk
