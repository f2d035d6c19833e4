#include "tools/ShowSegmentationDiameter.h"

#include "platform/pipeline/ImageCast.h"
#include "tools/DiameterLine.h"
#include "tools/SliceDiameter.h"

namespace vesk
{
namespace
{

constexpr const char* kResultName = "segmentation diameter";
constexpr const char* kSyncVisibility = "Sync visibility";

bool IsOnOrAbsent(const NonBlockingAlgorithm* algorithm, std::string_view parameter)
{
  return !algorithm || !algorithm->HasParameter(parameter) || algorithm->GetParameter<bool>(parameter);
}

} // namespace

void ShowSegmentationDiameter::Initialize(const NonBlockingAlgorithm* other)
{
  Superclass::Initialize(other);
  SetParameter(kSyncVisibility, IsOnOrAbsent(other, kSyncVisibility));
}

bool ShowSegmentationDiameter::ThreadedUpdateFunction()
{
  const Image::Pointer mask = GetPointerParameter<Image>("Input");
  mask->Update();
  if (!CheckPixelType(*mask))
    return false;

  const std::optional<SliceDiameter> diameter = LargestSliceDiameter(*mask);
  const Geometry3D& grid = *mask->GetGeometry();
  m_Diameter = diameter ? static_cast<float>(diameter->length) : 0;
  m_PointSet =
    diameter ? MakeDiameterLine(grid.VoxelToWorld(diameter->from), grid.VoxelToWorld(diameter->to)) : PointSet::New();
  return true;
}

void ShowSegmentationDiameter::ThreadedUpdateSuccessful()
{
  DataNode* group = GetGroupNode();
  DataNode::Pointer result = LookForPointerTargetBelowGroupNode(kResultName);
  if (result)
    result->SetData(m_PointSet);
  else
  {
    result = MakeResultNode(group);
    InsertBelowGroupNode(result);
  }

  if (group)
  {
    group->SetProperty("diameter node", SmartPointerProperty::New(result));
    group->SetFloatProperty("diameter", m_Diameter);
  }
  Superclass::ThreadedUpdateSuccessful();
}

DataNode::Pointer ShowSegmentationDiameter::MakeResultNode(const DataNode* group) const
{
  const DataNode::Pointer node = MakeDiameterNode(kResultName);
  node->SetStringProperty("FILENAME", m_UIDGenerator.GetUID() + ".mps");
  node->SetData(m_PointSet);

  BaseProperty* groupVisibility = group ? group->GetProperty("visible") : nullptr;
  if (groupVisibility && IsOnOrAbsent(this, kSyncVisibility))
    node->ReplaceProperty("visible", groupVisibility);
  else
    node->SetVisibility(IsOnOrAbsent(this, "Show result"));
  return node;
}

} // namespace vesk
