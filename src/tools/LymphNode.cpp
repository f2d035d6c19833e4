#include "tools/LymphNode.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/rendering/MaskSkin.h"
#include "shapemodel/InteractiveSurface.h"
#include "shapemodel/LymphNodeShapeModelAlgorithm.h"
#include "tools/DiameterLine.h"

#include <vtkPolyData.h>

namespace vesk::lymphnode
{
namespace
{

float CutToTwoDecimals(double value)
{
  return static_cast<float>(std::trunc(value * 100) / 100);
}

DataNode::Pointer MakeSurfaceNode(const DataNode& lymphNode)
{
  const auto node = DataNode::New();
  node->SetData(InteractiveSurface::New());
  node->SetName(lymphNode.GetName() + " surface");
  node->SetColor(lymphNode.GetColor());
  node->SetVisibility(false);
  return node;
}

/// The node to which the property points, or else `fresh`. Either is a child afterwards, even if the user deleted it.
DataNode& LinkChild(DataNode& parent, const char* key, DataNode* fresh, DataStorage& storage)
{
  if (!parent.GetPointerProperty<DataNode>(key))
    parent.SetProperty(key, SmartPointerProperty::New(fresh));
  auto* child = parent.GetPointerProperty<DataNode>(key);
  if (!storage.Exists(child))
    storage.Add(child, &parent);
  return *child;
}

/// The surface stays the same object, since the tool may still hold it.
Surface* Refill(const DataNode& surfaceNode, vtkPolyData* worldPolygons)
{
  auto* surface = surfaceNode.GetDataAs<InteractiveSurface>();
  if (!surface)
    VESK_THROW_FROM("LymphNode", "The lymph node's surface has been replaced by other data.");
  surface->SetVtkPolyData(worldPolygons);
  surface->GetGeometry()->SetIdentity();
  return surface;
}

} // namespace

void Prepare(DataNode& node, DataStorage& storage)
{
  auto* mask = node.GetDataAs<Image>();
  if (!mask || !mask->IsInitialized() || mask->GetTimeSteps() > 1 || !storage.Exists(&node))
    VESK_THROW_FROM("LymphNode", "A lymph node needs a stored mask with one time step.");

  LymphNodeShapeModelAlgorithm::Pointer algorithm =
    node.GetPointerProperty<LymphNodeShapeModelAlgorithm>(kAlgorithmKey);
  const vtkSmartPointer<vtkPolyData> skin = algorithm && algorithm->Describes(*mask) ? nullptr : MaskSkinOf(*mask);
  if (skin && skin->GetNumberOfPolys() == 0)
    VESK_THROW_FROM("LymphNode", "The mask is empty.");

  const DataNode& surfaceNode = LinkChild(node, kSurfaceNodeKey, MakeSurfaceNode(node), storage);
  LinkChild(node, kDiameterNodeKey, MakeDiameterNode(node.GetName() + " diameter"), storage);
  if (skin)
  {
    algorithm = LymphNodeShapeModelAlgorithm::New();
    algorithm->SetPointerParameter("Input", mask);
    algorithm->UpdateInteractivelyDeformedMesh(Refill(surfaceNode, skin));
    node.SetProperty(kAlgorithmKey, SmartPointerProperty::New(algorithm));
  }
  ShowMeasures(node, *algorithm);
}

void ShowMeasures(DataNode& node, const LymphNodeShapeModelAlgorithm& algorithm)
{
  node.SetFloatProperty("volume", CutToTwoDecimals(algorithm.GetVolumeML()));
  node.SetFloatProperty("diameter", CutToTwoDecimals(algorithm.GetDiameter()));

  if (!node.GetProperty<SmartPointerProperty>(kDiameterNodeKey))
    VESK_ERROR << "Cannot get pointer to diameter node";
  else if (auto* diameterNode = node.GetPointerProperty<DataNode>(kDiameterNodeKey))
    diameterNode->SetData(MakeDiameterLine(algorithm.GetDiameterPoint1(), algorithm.GetDiameterPoint2()));
}

} // namespace vesk::lymphnode
