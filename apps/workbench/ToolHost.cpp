#include "apps/workbench/ToolHost.h"

#include "apps/workbench/Measures.h"
#include "apps/workbench/NodeKinds.h"
#include "liver/planning/DeformableSurface.h"
#include "liver/planning/ResectionPlaneTools.h"
#include "liver/planning/SegmentationCorrectionTool.h"
#include "liver/planning/VesselSegmentationTool.h"
#include "platform/common/Error.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/MaskSkin.h"
#include "platform/rendering/RenderingManager.h"
#include "tools/GACLevelSet2DTool.h"
#include "tools/InteractiveSurfaceTool.h"
#include "tools/LymphNode.h"
#include "tools/PlaceSphereTool.h"
#include "tools/PlaneVOITool.h"
#include "tools/SeedPointCorrectionTool.h"

#include <vtkPlaneSource.h>
#include <vtkPolyData.h>

namespace vesk
{
namespace
{

constexpr char kOrigin[] = "ToolHost";
constexpr std::string_view kCorrectedSuffix = " corrected";
constexpr Color kVesselColor{0.30f, 0.65f, 0.95f};
constexpr Color kRegionColor{0.95f, 0.80f, 0.30f};
constexpr Color kPlaneColor{0.45f, 0.85f, 0.55f};

/// Enough for the plane to bend smoothly.
constexpr int kPlaneCells = 40;

/// `name`, or else "name 2", "name 3" and so on.
std::string UnusedName(const std::string& name, const DataStorage& storage)
{
  std::string candidate = name;
  for (int number = 2; storage.GetNamedNode(candidate); ++number)
    candidate = VESK_TEXT(name << ' ' << number);
  return candidate;
}

std::string CorrectedName(const DataNode& original)
{
  const std::string name = original.GetName();
  return name.substr(0, name.find(kCorrectedSuffix)).append(kCorrectedSuffix);
}

/// The outline of a mask runs halfway between voxels, so what the user does not drag comes back voxel for voxel.
DeformableSurface::Pointer DeformableSurfaceOf(const DataNode& node)
{
  const auto* mask = node.GetDataAs<Image>();
  const auto polygons = mask ? MaskSkinOf(*mask) : node.GetDataAs<Surface>()->GetWorldPolyData();
  if (!polygons || polygons->GetNumberOfPoints() == 0)
    VESK_THROW_FROM(kOrigin, '"' << node.GetName() << "\" is empty.");

  const auto surface = DeformableSurface::New();
  surface->SetVtkPolyData(polygons);
  if (surface->HasRim())
    VESK_THROW_FROM(kOrigin, '"' << node.GetName() << "\" is not closed. Choose a mask or a closed surface.");
  return surface;
}

/// An upright square through the middle of the box. It is turned from the front towards the patient's right, as the
/// border between the halves of the liver is, and so shows its face in the first 3-D view.
Surface::Pointer PlaneThrough(const BoundingBox& box)
{
  const double side = box.GetDiagonalLength() * 0.6;
  const Vector3D across = MakeVector(side, side, 0) / std::sqrt(2.0);
  const Vector3D up = MakeVector(0, 0, side);
  const Point3D corner = box.GetCenter() - (across + up) / 2.0;

  vtkNew<vtkPlaneSource> source;
  source->SetOrigin(corner.GetDataPointer());
  source->SetPoint1((corner + across).GetDataPointer());
  source->SetPoint2((corner + up).GetDataPointer());
  source->SetResolution(kPlaneCells, kPlaneCells);
  source->Update();

  const auto plane = Surface::New();
  plane->SetVtkPolyData(source->GetOutput());
  return plane;
}

/// Around the object of a mask that has one, and otherwise around the scan.
BoundingBox BoxOfInterest(const DataNode* working, const DataNode& scan)
{
  const auto skin = working && IsMask(*working) ? MaskSkinOf(*working->GetDataAs<Image>()) : nullptr;
  if (!skin || skin->GetNumberOfPoints() == 0)
    return scan.GetData()->GetGeometry()->GetWorldBoundingBox();

  Bounds bounds;
  skin->GetBounds(bounds.data());
  return BoundingBox::FromBounds(bounds);
}

/// So that what lies inside can be seen.
void MakeTranslucentIn3D(DataNode& node)
{
  for (const BaseRenderer* renderer : RenderingManager::GetInstance()->GetRenderers())
    if (renderer->GetMapperID() == BaseRenderer::Standard3D)
      node.SetOpacity(0.2f, renderer);
}

bool HaveOneSize(const Image& first, const Image& second)
{
  return first.GetGeometry()->GetBoundingBox() == second.GetGeometry()->GetBoundingBox() &&
         first.GetTimeSteps() == second.GetTimeSteps();
}

/// The tumour correction shows each stroke in the lesion's own red, where a part that was cut off would seem to be
/// there still.
void KeepOutOfTheWay(DataNode* byProduct)
{
  const std::string name = byProduct->GetName();
  if (name == "diffImage")
    byProduct->SetVisibility(false);
  if (name == "diffImage" || name == "BoundingBox")
    byProduct->SetBoolProperty("helper object", true);
}

void RequireFirstTimeStep(const DataNode& node)
{
  if (node.GetData()->GetTimeSteps() > 1 && RenderingManager::GetInstance()->GetTimeStepper().GetPos() > 0)
    VESK_THROW_FROM(kOrigin, "This tool works only on the first time step.");
}

} // namespace

ToolHost::ToolHost(ToolManager& manager) : m_Manager(manager), m_Storage(*manager.GetDataStorage())
{
  m_Manager.AddTool(GACLevelSet2DTool::New());
  m_Manager.AddTool(PlaceSphereTool::New());
  m_Manager.ActiveToolChanged.AddListener(this, &ToolHost::FinishIfOff);
}

ToolHost::~ToolHost()
{
  SwitchOff();
  m_Manager.ActiveToolChanged.RemoveListeners(this);
}

void ToolHost::Activate(int toolId)
{
  SwitchOff();
  if (Tool* tool = m_Manager.GetToolById(toolId))
  {
    Prepare(*tool);
    m_Manager.ActivateTool(toolId);
  }
}

void ToolHost::Prepare(Tool& tool)
{
  if (auto* correction = dynamic_cast<SegmentationCorrectionTool*>(&tool))
    PrepareCorrection(*correction);
  else if (auto* vessels = dynamic_cast<VesselSegmentationTool*>(&tool))
    PrepareVessels(*vessels);
  else if (dynamic_cast<InteractiveSurfaceTool*>(&tool))
    PrepareLymphNode();
  else if (dynamic_cast<SeedPointCorrectionTool*>(&tool))
    PrepareLesionCorrection();
  else if (dynamic_cast<GACLevelSet2DTool*>(&tool))
    PrepareFastMarching();
  else if (dynamic_cast<PlaneVOITool*>(&tool))
    RequireVolumeRendering();
  else if (dynamic_cast<ResectionPlaneTool*>(&tool))
    PrepareResectionPlane();
  else
    RequireScan();
}

void ToolHost::FinishIfOff()
{
  if (m_Manager.GetActiveTool() || !m_Finish)
    return;
  try
  {
    std::exchange(m_Finish, {})();
  }
  catch (const std::exception& error)
  {
    m_Manager.ToolErrorMessage.Send("The tool's result cannot be stored: " + MessageOf(error));
  }
}

// The result is a node of its own, because there is no undo.
void ToolHost::PrepareCorrection(SegmentationCorrectionTool& tool)
{
  const DataNode::Pointer scan = &RequireScan();
  const DataNode::Pointer original = m_Manager.GetWorkingData(0);
  if (!original || !IsEditable(*original))
    VESK_THROW_FROM(kOrigin, "Choose the mask or the surface to correct as the working node.");
  RequireFirstTimeStep(*scan);
  RequireFirstTimeStep(*original);

  const Color color = IsMask(*original) ? MaskColorOf(*original) : original->GetColor();
  const DeformableSurface::Pointer surface = DeformableSurfaceOf(*original);
  const auto surfaceNode = DataNode::New();
  surfaceNode->SetData(surface);
  surfaceNode->SetName("correction surface");
  surfaceNode->SetColor(color);
  surfaceNode->SetBoolProperty("helper object", true);
  m_Storage.Add(surfaceNode, original);
  original->SetVisibility(false);
  m_Manager.SetWorkingData({original, surfaceNode});

  m_Finish = [=, this, &tool, untouched = vtkSmartPointer(surface->GetVtkPolyData())] {
    DataNode::Pointer result = original;
    if (surface->GetVtkPolyData() != untouched)
    {
      result = AddResultNode(CorrectedName(*original), color, *scan);
      result->SetBoolProperty("binary", true);
      m_Manager.SetWorkingData({result, surfaceNode});
      tool.CreateVolumeOutput();
    }
    result->SetVisibility(true);
    m_Manager.SetWorkingData(result);
    m_Storage.Remove(surfaceNode);
  };
}

void ToolHost::PrepareVessels(VesselSegmentationTool& tool)
{
  RequireFirstTimeStep(RequireScan());
  const DataNode::Pointer before = m_Manager.GetWorkingData(0);
  const DataNode::Pointer vessels = AddResultNode("Vessels", kVesselColor, RequireScan());
  vessels->SetBoolProperty("binary", true);
  m_Manager.SetWorkingData(vessels);

  m_Finish = [=, this, &tool] {
    const auto* mask = vessels->GetDataAs<Image>();
    if (!mask || MaskVolumeML(*mask, 0) == 0)
    {
      m_Manager.SetWorkingData(before);
      m_Storage.Remove(vessels);
    }
    else if (VesselTreeData* tree = tool.GetVesselTree())
    {
      AddResultNode("Vessel tree", kVesselColor, *vessels)->SetData(tree);
      MakeTranslucentIn3D(*vessels);
    }
    else
      VESK_THROW_FROM(kOrigin, "the grown region gives no vessel tree.");
  };
}

void ToolHost::PrepareLymphNode()
{
  DataNode* mask = m_Manager.GetWorkingData(0);
  if (!mask || !IsMask(*mask))
    VESK_THROW_FROM(kOrigin, "Choose the mask of the lymph node as the working node.");
  lymphnode::Prepare(*mask, m_Storage);
}

void ToolHost::PrepareLesionCorrection()
{
  const DataNode::Pointer lesion = m_Manager.GetWorkingData(0);
  if (!lesion || !IsLesion(*lesion))
    VESK_THROW_FROM(kOrigin, "Choose a lesion that Homogeneous Tumor has made as the working node.");

  m_Storage.AddNodeEvent.AddListener(this, KeepOutOfTheWay);
  m_Finish = [=, this] {
    m_Storage.AddNodeEvent.RemoveListeners(this);
    for (const DataNode* below : m_Storage.GetDerivations(lesion, /*onlyDirect=*/false))
      if (IsHelper(*below))
        m_Storage.Remove(below);
  };
}

void ToolHost::PrepareFastMarching()
{
  const Image& scan = *RequireScan().GetDataAs<Image>();
  const DataNode::Pointer before = m_Manager.GetWorkingData(0);
  if (before && IsMask(*before) && HaveOneSize(*before->GetDataAs<Image>(), scan))
    return;

  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), scan);
  const DataNode::Pointer region = AddResultNode("Region", kRegionColor, RequireScan());
  region->SetBoolProperty("binary", true);
  region->SetData(mask);
  m_Manager.SetWorkingData(region);

  m_Finish = [=, this, untouched = mask->GetMTime()] {
    if (mask->GetMTime() != untouched)
      return;
    m_Manager.SetWorkingData(before);
    m_Storage.Remove(region);
  };
}

void ToolHost::PrepareResectionPlane()
{
  const DataNode* working = m_Manager.GetWorkingData(0);
  if (working && working->GetDataAs<Surface>())
    return;

  const Surface::Pointer plane = PlaneThrough(BoxOfInterest(working, RequireScan()));
  const DataNode::Pointer node = AddResultNode("Resection plane", kPlaneColor, RequireScan());
  node->SetData(plane);
  m_Manager.SetWorkingData(node);
}

DataNode& ToolHost::RequireScan() const
{
  DataNode* scan = m_Manager.GetReferenceData(0);
  if (!scan)
    VESK_THROW_FROM(kOrigin, "This tool needs a scan. Open one from the File menu.");
  return *scan;
}

void ToolHost::RequireVolumeRendering() const
{
  if (!RequireScan().GetBoolProperty("volumerendering").value_or(false))
    VESK_THROW_FROM(kOrigin, "Select the scan in the Data Manager, and switch its Volume Rendering on first.");
}

DataNode::Pointer ToolHost::AddResultNode(const std::string& name, const Color& color, DataNode& parent) const
{
  const auto node = DataNode::New();
  node->SetName(UnusedName(name, m_Storage));
  node->SetColor(color);
  m_Storage.Add(node, &parent);
  return node;
}

} // namespace vesk
