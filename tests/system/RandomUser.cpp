#include "tests/system/RandomUser.h"

#include "liver/planning/DeformableSurface.h"
#include "liver/planning/ResectionPlaneTools.h"
#include "liver/planning/SegmentationCorrectionTool.h"
#include "liver/planning/VesselSegmentationTool.h"
#include "organs/ShapeModelTool.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/rendering/MaskSkin.h"
#include "platform/rendering/Renderer2D.h"
#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/RenderingManager.h"
#include "platform/rendering/VolumeDataVtkMapper3D.h"
#include "tests/painter/RecordingPainter.h"
#include "tools/GACLevelSet2DTool.h"
#include "tools/HomogeneousTumorSegmentationContourTool.h"
#include "tools/InteractiveSurfaceTool.h"
#include "tools/Lesion.h"
#include "tools/LymphNode.h"
#include "tools/PlaceSphereTool.h"
#include "tools/PlaneVOITool.h"
#include "tools/SeedPointCorrectionTool.h"

#include <vtkPlaneSource.h>
#include <vtkPolyData.h>

#include <numbers>
#include <ranges>

namespace vesk::test
{
namespace
{

constexpr std::array kButtons{ViewDriver::kLeft,         ViewDriver::kLeft,
                              ViewDriver::kControlLeft,  ViewDriver::kControlMiddle,
                              ViewDriver::kControlRight, ViewDriver::Buttons{MouseButton::Right, false}};

template <class TTool>
bool Is(const Tool* tool)
{
  return dynamic_cast<const TTool*>(tool);
}

/// For the calls whose documented refusals a host has to catch.
void Attempt(const std::function<void()>& call)
{
  try
  {
    call();
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_WARN << "Refused: " << MessageOf(error);
  }
}

Surface::Pointer CoronalPlaneAround(const Point3D& center)
{
  vtkNew<vtkPlaneSource> source;
  source->SetOrigin((center + MakeVector(-60, 0, -60)).GetDataPointer());
  source->SetPoint1((center + MakeVector(60, 0, -60)).GetDataPointer());
  source->SetPoint2((center + MakeVector(-60, 0, 60)).GetDataPointer());
  source->SetResolution(20, 20);
  source->Update();

  const auto plane = Surface::New();
  plane->SetVtkPolyData(source->GetOutput());
  return plane;
}

} // namespace

RandomUser::RandomUser(ToolManager& manager, patient::ScanKind scanKind, unsigned seed, double strayChance)
  : m_Manager(manager), m_Storage(*manager.GetDataStorage()), m_ScanKind(scanKind), m_Random(seed),
    m_StrayChance(strayChance)
{
  for (const char* name : {"stdmulti.widget1", "stdmulti.widget2", "stdmulti.widget3"})
    m_Views.emplace_back(Renderer2D::New(name, &m_Storage));
  m_Views.emplace_back(Renderer3D::New("stdmulti.widget4", &m_Storage));
  for (Tool* tool : m_Manager.GetTools())
    if (auto* organ = dynamic_cast<ShapeModelTool*>(tool))
      organ->GUIProcessEventsMessage.AddListener(this, [this, organ] { WatchIteration(*organ); });
  OpenScan();
}

RandomUser::~RandomUser()
{
  for (Tool* tool : m_Manager.GetTools())
    tool->GUIProcessEventsMessage.RemoveListeners(this);
  RenderingManager::GetInstance()->GetTimeStepper().SetSteps(1);
}

bool RandomUser::Use(int toolId)
{
  static constexpr std::pair<bool (*)(const Tool*), void (RandomUser::*)(int)> kUses[] = {
    {Is<ShapeModelTool>, &RandomUser::SegmentOrgan},
    {Is<TumorSegmentationContourTool>, &RandomUser::OutlineLesion},
    {Is<SeedPointCorrectionTool>, &RandomUser::CorrectLesion},
    {Is<InteractiveSurfaceTool>, &RandomUser::CorrectLymphNode},
    {Is<SegmentationCorrectionTool>, &RandomUser::CorrectLiver},
    {Is<VesselSegmentationTool>, &RandomUser::GrowVessel},
    {Is<ResectionPlaneTool>, &RandomUser::EditResectionPlane},
    {Is<PlaneVOITool>, &RandomUser::CutVolume},
    {Is<PlaceSphereTool>, &RandomUser::PlaceSphere},
    {Is<GACLevelSet2DTool>, &RandomUser::PaintRegion},
  };

  if (!m_Storage.Exists(m_Scan))
    OpenScan();
  m_Manager.SetReferenceData(m_Scan);
  LookAt(LesionCenter());
  for (const auto& [suits, use] : kUses)
    if (suits(m_Manager.GetToolById(toolId)))
      (this->*use)(toolId);

  Draw(m_Views[Below(m_Views.size())]);
  return LatestResultTime() > m_ActivationTime;
}

bool RandomUser::IsMouseTaken()
{
  bool taken = false;
  for (ViewDriver& view : m_Views)
    for (const ViewDriver::Buttons buttons : kButtons)
    {
      const Point3D place = AnyPlaceOn(AnyNode());
      taken |= view.Press(place, buttons);
      taken |= view.Release(place);
    }
  return taken;
}

Vector3D RandomUser::Jitter(double millimetres)
{
  Vector3D jitter;
  for (double& component : jitter)
    component = Between(-millimetres, millimetres);
  return jitter;
}

/// Null for an empty storage. The young nodes are those that the tools are at work on, and are preferred.
DataNode::Pointer RandomUser::AnyNode()
{
  const DataStorage::Nodes nodes = m_Storage.GetAll();
  if (nodes.empty())
    return nullptr;
  const std::size_t choice = Chance(0.6) ? std::min<std::size_t>(nodes.size(), 4) : nodes.size();
  return nodes.rbegin()[Below(choice)];
}

/// A vertex of a surface, and for other data a place in or near their box.
Point3D RandomUser::AnyPlaceOn(const DataNode* node)
{
  BaseData* data = node ? node->GetData() : nullptr;
  if (!data)
    return LesionCenter() + Jitter(500);

  const auto* surface = dynamic_cast<Surface*>(data);
  if (const auto polygons = surface ? surface->GetWorldPolyData() : nullptr; polygons && polygons->GetNumberOfPoints())
    return Point3D(polygons->GetPoint(Below(polygons->GetNumberOfPoints())));
  return data->GetGeometry()->GetCenter() + Jitter(data->GetGeometry()->GetWorldBoundingBox().GetDiagonalLength() / 3);
}

/// Organ tools are slow and much alike, so they are picked more rarely.
int RandomUser::AnyToolId()
{
  const int toolId = Below(m_Manager.GetTools().size());
  return Is<ShapeModelTool>(m_Manager.GetToolById(toolId)) && Chance(0.75) ? AnyToolId() : toolId;
}

DataNode::Pointer RandomUser::AddNode(BaseData* data, DataNode* parent)
{
  const auto node = DataNode::New();
  node->SetData(data);
  m_Storage.Add(node, m_Storage.Exists(parent) ? parent : nullptr);
  return node;
}

void RandomUser::OpenScan()
{
  const Image::Pointer scan = patient::Scan(m_ScanKind);
  m_Scan = AddNode(scan, nullptr);
  m_Navigator.SetGeometry(*scan->GetGeometry());
  RenderingManager::GetInstance()->GetTimeStepper().SetSteps(scan->GetTimeSteps());
  for (ViewDriver& view : m_Views)
    view.Renderer()->SetWorldGeometry(*scan->GetTimeSlicedGeometry());
  static_cast<Renderer3D*>(View3D().Renderer())->ResetCamera(scan->GetGeometry()->GetWorldBoundingBox());
}

DataNode::Pointer RandomUser::AddWorkingNode(BaseData* data)
{
  const DataNode::Pointer node = AddNode(data, m_Scan);
  if (node->GetDataAs<Image>())
    node->SetBoolProperty("binary", true);
  m_Manager.SetWorkingData(node);
  return node;
}

itk::ModifiedTimeType RandomUser::LatestResultTime() const
{
  itk::ModifiedTimeType latest = 0;
  for (DataNode* node : m_Storage.GetAll())
    if (node->GetData() && node->GetBoolProperty("helper object") != true)
      latest = std::max({latest, node->GetData()->GetMTime(), node->GetData()->GetGeometry()->GetMTime()});

  auto* volume = m_Scan->GetMapper<VolumeDataVtkMapper3D>(BaseRenderer::Standard3D);
  return volume && volume->GetMask() ? std::max(latest, volume->GetMask()->GetMTime()) : latest;
}

void RandomUser::LookAt(const Point3D& place)
{
  m_Navigator.SetPosition(place);
  for (std::size_t i = 0; i < kViewDirections.size(); ++i)
  {
    auto* renderer = static_cast<Renderer2D*>(m_Views[i].Renderer());
    renderer->SetPlane(*m_Navigator.GetPlane(kViewDirections[i]));
    renderer->FitPlane();
  }
}

void RandomUser::Draw(ViewDriver& view)
{
  RecordingPainter painter;
  if (auto* slice = dynamic_cast<Renderer2D*>(view.Renderer()))
    slice->Paint(painter);
  else
    static_cast<Renderer3D*>(view.Renderer())->UpdateProps();
}

void RandomUser::Drag(ViewDriver& view, const Path& path, ViewDriver::Buttons buttons)
{
  const auto pointerAt = [&](const Point3D& place) { return view.Renderer()->WorldToDisplay(place); };
  view.Move(pointerAt(path.front()));
  view.Press(pointerAt(path.front()), buttons);
  for (const Point3D& place : path | std::views::drop(1))
  {
    MaybeStray();
    view.Move(pointerAt(place));
  }
  MaybeStray();
  view.Release(pointerAt(path.back()));
  MaybeStray();
}

/// Mostly by a centimetre or two, and now and then out of the scan.
void RandomUser::DragFrom(ViewDriver& view, const Point3D& start, ViewDriver::Buttons buttons)
{
  Path path{start};
  while (path.size() < 4)
    path.push_back(path.back() + Jitter(Chance(m_StrayChance) ? 400 : 12));
  Drag(view, path, buttons);
}

RandomUser::Path RandomUser::Circle(const ViewDriver& view, const Point3D& center, double radius)
{
  constexpr int kCorners = 8;
  const Geometry2D& plane = *view.Renderer()->GetCurrentWorldGeometry2D();
  const Vector3D right = plane.GetAxisVector(0) / plane.GetAxisVector(0).GetNorm();
  const Vector3D up = plane.GetAxisVector(1) / plane.GetAxisVector(1).GetNorm();

  Path path;
  for (int corner = 0; corner < kCorners; ++corner)
  {
    const double angle = 2 * std::numbers::pi * corner / kCorners;
    path.push_back(center + (right * std::cos(angle) + up * std::sin(angle)) * radius);
  }
  return path;
}

void RandomUser::Activate(int toolId)
{
  MaybeStray();
  m_Manager.ActivateTool(ToolManager::kNoTool);
  m_ActivationTime = LatestResultTime();
  m_Manager.ActivateTool(toolId);
  MaybeStray();
}

void RandomUser::SegmentOrgan(int toolId)
{
  Activate(toolId);
  if (m_Manager.GetActiveToolID() != toolId)
    return;

  if (const DataNode* model = m_Storage.GetNamedNode("shape model"))
  {
    const Point3D grip = AnyPlaceOn(model);
    LookAt(grip);
    ViewDriver& view = m_Views[Below(m_Views.size())];
    Draw(view);
    DragFrom(view, grip, kButtons[Below(kButtons.size())]);
  }
  // The panel's click is queued, so it may arrive when the tool is no longer active.
  Attempt([&] { static_cast<ShapeModelTool*>(m_Manager.GetToolById(toolId))->RunSegmentation(); });
}

void RandomUser::OutlineLesion(int toolId)
{
  Activate(toolId);
  ViewDriver& view = AnySliceView();
  Drag(view, Circle(view, LesionCenter(), patient::kLesionRadiusMM * Between(0.9, 1.3)));
}

void RandomUser::CorrectLesion(int toolId)
{
  OutlineLesion(m_Manager.GetToolIdByToolType<HomogeneousTumorSegmentationContourTool>());
  Activate(toolId);
  for (unsigned round = 1 + Below(3); round > 0; --round)
  {
    ViewDriver& view = AnySliceView();
    Drag(view, Circle(view, LesionCenter() + Jitter(8), Between(5, 12)));

    const DataNode* lesion = m_Manager.GetWorkingData(0);
    if (const auto* box = lesion ? lesion->GetPointerProperty<BoundingObject>(lesion::kBoxKey) : nullptr)
    {
      Point3D onFace = MakePoint(0, 0, 0);
      const unsigned axis = Below(3);
      onFace[axis] = Chance(0.5) ? 1 : -1;
      DragFrom(AnySliceView(), box->GetGeometry()->IndexToWorld(onFace));
    }
  }
}

void RandomUser::CorrectLymphNode(int toolId)
{
  const DataNode::Pointer mask = AddWorkingNode(patient::LesionMask(m_ScanKind));
  Attempt([&] { lymphnode::Prepare(*mask, m_Storage); });
  Activate(toolId);
  for (unsigned round = 1 + Below(3); round > 0; --round)
  {
    const Point3D grip = AnyPlaceOn(mask->GetPointerProperty<DataNode>(lymphnode::kSurfaceNodeKey));
    LookAt(grip);
    DragFrom(AnySliceView(), grip);
  }
}

void RandomUser::CorrectLiver(int toolId)
{
  const Image::Pointer liver = patient::LiverMask(m_ScanKind);
  const auto surface = DeformableSurface::New();
  surface->SetVtkPolyData(MaskSkinOf(*liver));
  const DataNode::Pointer mask = AddWorkingNode(liver);
  const DataNode::Pointer skin = AddNode(surface, mask);
  m_Manager.SetWorkingData({mask, skin});

  Activate(toolId);
  const Point3D grip = AnyPlaceOn(skin);
  LookAt(grip);
  DragFrom(AnySliceView(), grip);
  Attempt([&] { static_cast<SegmentationCorrectionTool*>(m_Manager.GetToolById(toolId))->CreateVolumeOutput(); });
}

void RandomUser::GrowVessel(int toolId)
{
  const DataNode::Pointer vessels = AddWorkingNode(nullptr);
  Activate(toolId);
  const Point3D root = patient::Locate(patient::kVesselRoot, m_ScanKind);
  LookAt(root);
  DragFrom(AnySliceView(), root);
  m_Manager.ActivateTool(ToolManager::kNoTool);
  AddNode(static_cast<VesselSegmentationTool*>(m_Manager.GetToolById(toolId))->GetVesselTree(), vessels);
}

void RandomUser::EditResectionPlane(int toolId)
{
  DataNode::Pointer plane = m_Storage.GetNamedNode("plane");
  if (!plane)
  {
    plane = AddNode(CoronalPlaneAround(LesionCenter()), m_Scan);
    plane->SetName("plane");
  }
  m_Manager.SetWorkingData(plane);
  Activate(toolId);
  Draw(View3D());
  DragFrom(View3D(), plane->GetData()->GetGeometry()->GetCenter());
}

void RandomUser::CutVolume(int toolId)
{
  m_Scan->SetBoolProperty("volumerendering", true);
  Draw(View3D());
  Activate(toolId);
  ViewDriver& view = m_Views[Below(m_Views.size())];
  for (int click = 0; click < 3; ++click)
    Drag(view, {LesionCenter() + Jitter(80)});
  m_Scan->SetBoolProperty("volumerendering", false);
}

void RandomUser::PlaceSphere(int toolId)
{
  Activate(toolId);
  DragFrom(AnySliceView(), LesionCenter());
}

void RandomUser::PaintRegion(int toolId)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), *patient::Scan(m_ScanKind));
  AddWorkingNode(mask);
  Activate(toolId);
  DragFrom(AnySliceView(), LesionCenter());
  DragFrom(AnySliceView(), LesionCenter(), ViewDriver::kControlLeft);
}

void RandomUser::MaybeStray()
{
  while (Chance(m_StrayChance))
    Stray();
}

void RandomUser::Stray()
{
  const std::function<void()> strays[] = {
    [&] { m_Manager.ActivateTool(Chance(0.3) ? ToolManager::kNoTool : AnyToolId()); },
    [&] { m_Storage.Remove(AnyNode()); },
    [&] { m_Storage.Remove(Chance(0.5) ? m_Manager.GetReferenceData(0) : m_Manager.GetWorkingData(0)); },
    [&] { m_Manager.SetReferenceData(AnyNode()); },
    [&] {
      m_Manager.SetWorkingData({AnyNode(), AnyNode()});
    },
    [&] { RenderingManager::GetInstance()->GetTimeStepper().SetPos(Below(3)); },
    [&] { LookAt(AnyPlaceOn(AnyNode())); },
    [&] { Draw(m_Views[Below(m_Views.size())]); },
    [&] { UsePanel(); },
    [&] { SendAnyEvent(); },
    [&] { SendAnyEvent(); },
    [&] {
      ViewDriver& view = m_Views[Below(m_Views.size())];
      DragFrom(view, AnyPlaceOn(AnyNode()));
    },
  };
  strays[Below(std::size(strays))]();
}

void RandomUser::WatchIteration(ShapeModelTool& tool)
{
  MaybeStray();
  if (Chance(m_StrayChance))
    tool.AbortSegmentation();
}

void RandomUser::SendAnyEvent()
{
  ViewDriver& view = m_Views[Below(m_Views.size())];
  const Point2D pointer = view.Renderer()->WorldToDisplay(AnyPlaceOn(AnyNode()));
  const std::function<void()> events[] = {
    [&] { view.Press(pointer, kButtons[Below(kButtons.size())]); },
    [&] { view.Move(pointer); },
    [&] { view.Release(pointer); },
    [&] { Chance(0.5) ? view.WheelUp(pointer) : view.WheelDown(pointer); },
    [&] { Chance(0.5) ? view.PressControlKey() : view.ReleaseControlKey(); },
  };
  events[Below(std::size(events))]();
}

void RandomUser::UsePanel()
{
  Tool* tool = m_Manager.GetActiveTool();
  if (auto* organ = dynamic_cast<ShapeModelTool*>(tool))
    Attempt([&] { Chance(0.5) ? organ->RunSegmentation() : organ->AbortSegmentation(); });
  else if (auto* liver = dynamic_cast<SegmentationCorrectionTool*>(tool))
    Attempt([&] { Chance(0.5) ? liver->CreateVolumeOutput() : liver->SetInteractionRadius(Below(30)); });
  else if (auto* lymphNode = dynamic_cast<InteractiveSurfaceTool*>(tool))
  {
    lymphNode->SetInteractionRadius(Below(30));
    lymphNode->SetUpdateAfterEachCorrection(Chance(0.5));
  }
}

} // namespace vesk::test
