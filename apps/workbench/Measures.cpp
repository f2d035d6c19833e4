#include "apps/workbench/Measures.h"

#include "apps/workbench/NodeKinds.h"
#include "mesh/Overlap.h"
#include "mesh/ScanEdge.h"
#include "platform/common/Numbers.h"
#include "shapemodel/LymphNodeShapeModelAlgorithm.h"
#include "tools/Lesion.h"
#include "tools/LymphNode.h"
#include "tools/ShowSegmentationDiameter.h"

namespace vesk
{
namespace
{

constexpr char kSliceDiameterNodeKey[] = "diameter node";

/// Null unless the node is a lymph node whose surface still describes its mask.
const LymphNodeShapeModelAlgorithm* CurrentLymphNodeMeasures(const DataNode& mask)
{
  const auto* algorithm = mask.GetPointerProperty<LymphNodeShapeModelAlgorithm>(lymphnode::kAlgorithmKey);
  return algorithm && algorithm->Describes(*mask.GetDataAs<Image>()) ? algorithm : nullptr;
}

bool HasCurrentSliceDiameter(const DataNode& mask)
{
  const auto* line = mask.GetPointerProperty<DataNode>(kSliceDiameterNodeKey);
  return line && line->GetData() && line->GetData()->GetMTime() > mask.GetData()->GetMTime();
}

void DropLine(DataNode& mask, const char* key, DataStorage& storage)
{
  if (const auto* line = mask.GetPointerProperty<DataNode>(key))
  {
    storage.Remove(line);
    mask.SetProperty(key, nullptr);
  }
}

void MeasureSliceDiameter(DataNode& mask, DataStorage& storage)
{
  const auto sink = ShowSegmentationDiameter::New();
  sink->SetDataStorage(&storage);
  sink->SetPointerParameter("Input", mask.GetData());
  sink->SetPointerParameter("Group node", &mask);
  sink->StartBlockingAlgorithm();
}

std::string DescribeLymphNode(const LymphNodeShapeModelAlgorithm& surface)
{
  // The tool may be set to measure only when it is put down, and the dragged surface is then all that is on show.
  return FormatFixed(surface.GetVolumeML(), 2) +
         " ml within its surface\nLargest diameter in 3-D: " + FormatFixed(surface.GetDiameter(), 1) + " mm" +
         (surface.LagsBehindSurface() ? "\nMeasured before the last drag: put the tool down to measure again." : "");
}

std::string DescribeMask(const DataNode& mask, double volumeML, unsigned timeStep)
{
  std::string text = FormatFixed(volumeML, 2) + " ml";
  if (mask.GetData()->GetTimeSteps() > 1)
    text += " at time step " + FormatNumber(timeStep);
  else if (const int outlined = mask.GetIntProperty(lesion::kTimeStepKey).value_or(0); outlined > 0)
    text += " at time step " + FormatNumber(outlined);

  const auto diameter = mask.GetFloatProperty("diameter");
  if (diameter && timeStep == 0 && HasCurrentSliceDiameter(mask))
    text += "\nLargest diameter in a slice: " + FormatFixed(*diameter, 1) + " mm";
  if (const auto faces = mask.GetStringProperty(lesion::kCutAtFacesKey); faces && !faces->empty())
    text += "\nOnly the part within its box, which cuts it off at the faces " + *faces + ".";
  return text;
}

} // namespace

double MaskVolumeML(const Image& mask, unsigned timeStep)
{
  std::size_t count = 0;
  mask.VisitVoxels(
    [&](const auto voxels) {
      count = std::ranges::count_if(voxels, [](auto value) { return std::abs(static_cast<double>(value)) > 0; });
    },
    timeStep);
  const double voxelVolume = std::abs(Determinant(mask.GetGeometry(timeStep)->GetIndexToWorldTransform().matrix));
  return static_cast<double>(count) * voxelVolume / kCubicMillimetresPerMillilitre;
}

void UpdateLesionDiameters(DataStorage& storage)
{
  for (DataNode* node : storage.GetAll())
  {
    if (!IsMask(*node))
      continue;

    if (CurrentLymphNodeMeasures(*node))
    {
      // Its own line runs through space. A second one, within a slice, would contradict the figure on show.
      DropLine(*node, kSliceDiameterNodeKey, storage);
      continue;
    }

    DropLine(*node, lymphnode::kDiameterNodeKey, storage);
    if (IsLesion(*node) && !HasCurrentSliceDiameter(*node))
      MeasureSliceDiameter(*node, storage);
  }
}

std::string MeasureCache::Describe(const DataNode* node, const DataNode* scan, unsigned timeStep)
{
  if (!node || !IsMask(*node))
    return "";

  Image& mask = *node->GetDataAs<Image>();
  const unsigned step = mask.GetTimeSteps() > 1 ? timeStep : 0;
  if (step >= mask.GetTimeSteps())
    return "";
  Update(mask, scan ? scan->GetDataAs<Image>() : nullptr, step);

  const LymphNodeShapeModelAlgorithm* surface = CurrentLymphNodeMeasures(*node);
  return node->GetName() + ": " + (surface ? DescribeLymphNode(*surface) : DescribeMask(*node, m_VolumeML, step)) +
         (m_ReachesEdge ? "\nWarning: it reaches the edge of the scan, so this may be only part of it." : "");
}

void MeasureCache::Update(Image& mask, Image* scan, unsigned timeStep)
{
  if (m_Mask == &mask && m_Scan == scan && m_Time == mask.GetMTime() && m_TimeStep == timeStep)
    return;

  m_VolumeML = MaskVolumeML(mask, timeStep);
  m_ReachesEdge = scan && ReachesEdgeOfScan(mask, *scan->GetGeometry(), timeStep);
  m_Mask = &mask;
  m_Scan = scan;
  m_Time = mask.GetMTime();
  m_TimeStep = timeStep;
}

} // namespace vesk
