#include "vessels/data/VesselTreeData.h"

#include "vessels/data/VesselTreeGeometry3D.h"
#include "vessels/data/VesselTreeOperation.h"

#include <algorithm>

namespace vesk
{
namespace
{

Geometry3D::Pointer GeometryOf(const ArVesselTree& tree)
{
  if (!tree)
  {
    const auto origin = Geometry3D::New();
    origin->SetBoundingBox({});
    return origin;
  }
  const auto geometry = VesselTreeGeometry3D::New();
  geometry->SetVesselTree(tree);
  return geometry;
}

const VesselNode* FindNode(const ArVesselTree& tree, int id)
{
  const VesselNode* const root = VesselTreeTools::Root(tree);
  const VesselNode* node = root;
  while (node && node->getData()->GetId() != id)
    node = node->nextInPreorder(root);
  return node;
}

std::vector<Vessel*> PathToRoot(const VesselNode& start, const VesselNode& root)
{
  std::vector<Vessel*> path{start.getData().get()};
  for (const VesselNode* node = &start; node != &root; node = node->getParent())
    path.push_back(node->getParent()->getData().get());
  return path;
}

/// Whether the segment is reserved for another type of vessel.
bool BelongsToOtherType(int segment, VesselProperties::NType type)
{
  if (segment >= VesselProperties::kFirstHepaticSegment)
    return type != VesselProperties::kHepaticVein;
  return segment >= VesselProperties::kFirstPortalSegment && type != VesselProperties::kPortalVein;
}

bool IsSegment(int code)
{
  return code >= VesselProperties::kUndefinedSegment && code <= VesselProperties::kLastHepaticSegment;
}

} // namespace

VesselTreeData::VesselTreeData() : m_Steps(1)
{
  FitGeometryToTree(0);
  TreeModified();
}

void VesselTreeData::SetTree(const ArVesselTree& tree, int t)
{
  if (t < 0)
    return;
  Expand(static_cast<unsigned>(t) + 1);
  m_Steps[t].tree = tree;
  FitGeometryToTree(t);
  UpdateVesselMaps();
  ClearSelection(t);
  TreeModified();
}

ArVesselTree VesselTreeData::GetTree(int t) const
{
  return HasTimeStep(t) ? m_Steps[t].tree : ArVesselTree();
}

void VesselTreeData::SetNumberOfTimeSteps(unsigned count)
{
  const auto before = static_cast<int>(m_Steps.size());
  m_Steps.resize(std::max(count, 1u));
  GetTimeSlicedGeometry()->Resize(count);
  for (int t = before; HasTimeStep(t); ++t)
    FitGeometryToTree(t);
}

void VesselTreeData::Expand(unsigned timeSteps)
{
  if (timeSteps > m_Steps.size())
    SetNumberOfTimeSteps(timeSteps);
}

void VesselTreeData::Clear()
{
  Superclass::Clear();
  m_Steps = {Step()};
  m_Initialized = false;
  FitGeometryToTree(0);
  TreeModified();
}

void VesselTreeData::ConformGeometry()
{
  SetNumberOfTimeSteps(std::max(GetTimeSteps(), static_cast<unsigned>(m_Steps.size())));
}

void VesselTreeData::InitializeGeometry(const ArVesselTree& tree)
{
  if (!tree)
    return;
  SetGeometry(GeometryOf(tree));
  m_Initialized = true;
  TreeModified();
}

void VesselTreeData::FitGeometryToTree(int t)
{
  GetTimeSlicedGeometry()->SetGeometry3D(GeometryOf(m_Steps[t].tree), t);
  if (m_Steps[t].tree)
    m_Initialized = true;
}

void VesselTreeData::UpdateVesselMaps()
{
  for (Step& step : m_Steps)
  {
    step.vessels.clear();
    const VesselNode* const root = VesselTreeTools::Root(step.tree);
    for (const VesselNode* node = root; node; node = node->nextInPreorder(root))
      step.vessels.insert_or_assign(node->getData()->GetId(), node->getData());
  }
}

bool VesselTreeData::RequireTimeStep(int t) const
{
  if (!HasTimeStep(t))
    itkWarningMacro("timestep t is out of range!");
  return HasTimeStep(t);
}

bool VesselTreeData::RequireNamedTimeStep(int t) const
{
  if (!HasTimeStep(t))
    itkWarningMacro("timestep t (" << t << ") is out of range!");
  return HasTimeStep(t);
}

const VesselTreeData::VesselMap* VesselTreeData::RequireVessels(int t) const
{
  if (!RequireTimeStep(t))
    return nullptr;
  if (!m_Steps[t].vessels.empty())
    return &m_Steps[t].vessels;
  itkWarningMacro("vessel map at timestep " << t << " is empty!");
  return nullptr;
}

ar<Vessel> VesselTreeData::GetVessel(int id, int t) const
{
  if (!HasTimeStep(t))
    return {};
  const auto found = m_Steps[t].vessels.find(id);
  return found == m_Steps[t].vessels.end() ? ar<Vessel>() : found->second;
}

bool VesselTreeData::IsVesselVisible(int id, int t) const
{
  if (!RequireVessels(t))
    return false;
  const ar<Vessel> vessel = GetVessel(id, t);
  if (!vessel)
    itkWarningMacro("unknown vessel id (" << id << ") given.");
  return vessel && vessel->GetProperties().visible;
}

int VesselTreeData::GetMinimumVesselId(int t) const
{
  const VesselMap* vessels = RequireVessels(t);
  return vessels ? vessels->begin()->first : kNoVessel;
}

int VesselTreeData::GetMaximumVesselId(int t) const
{
  const VesselMap* vessels = RequireVessels(t);
  return vessels ? vessels->rbegin()->first : kNoVessel;
}

void VesselTreeData::SetSelectionMode(SelectionMode mode, int t)
{
  if (!RequireTimeStep(t) || mode == m_Steps[t].mode)
    return;
  m_Steps[t].mode = mode;
  UpdateSelection(t);
}

VesselTreeData::SelectionMode VesselTreeData::GetSelectionMode(int t) const
{
  return RequireNamedTimeStep(t) ? m_Steps[t].mode : kSelectNothing;
}

void VesselTreeData::SetSelectedVesselId(int id, int t)
{
  if (!RequireNamedTimeStep(t))
    return;
  m_Steps[t].selectedId = id;
  UpdateSelection(t);
  VesselPropertiesModified();
}

int VesselTreeData::GetSelectedVesselId(int t) const
{
  return RequireTimeStep(t) ? m_Steps[t].selectedId : kNoVessel;
}

void VesselTreeData::ToggleVesselSelection(int id, int t)
{
  if (!RequireNamedTimeStep(t))
    return;
  m_Steps[t].selectedId = id;
  const ar<Vessel> vessel = GetVessel(id, t);
  if (!MarkSelectedVessel(t, !(vessel && vessel->GetProperties().selected)))
    return;
  if (m_Steps[t].mode > kSelectSubtree)
    itkWarningMacro("the impossible happened!");
  VesselPropertiesModified();
}

void VesselTreeData::UpdateSelection(int t)
{
  if (!RequireTimeStep(t))
    return;
  const SelectionMode mode = m_Steps[t].mode;
  if (mode > kSelectSubtree)
  {
    itkWarningMacro("the impossible happened!");
    return;
  }
  if (mode != kSelectAdditive)
    ClearSelection(t);
  if (mode == kSelectNothing || MarkSelectedVessel(t, true))
    VesselPropertiesModified();
}

bool VesselTreeData::MarkSelectedVessel(int t, bool selected)
{
  const Step& step = m_Steps[t];
  if (step.selectedId == kNoVessel)
    return true;

  const ar<Vessel> vessel = GetVessel(step.selectedId, t);
  const VesselNode* node = FindNode(step.tree, step.selectedId);
  if (!vessel || !node)
  {
    itkWarningMacro("vessel with id " << step.selectedId << " not found ");
    return false;
  }

  std::vector<Vessel*> marked;
  if (step.mode == kSelectPathToRoot)
    marked = PathToRoot(*node, *step.tree->getRoot());
  else if (step.mode == kSelectSubtree)
    marked = VesselTreeTools::Vessels(*node);
  marked.push_back(vessel.get());
  for (Vessel* each : marked)
    each->GetProperties().selected = selected;
  return true;
}

void VesselTreeData::ClearSelection(int t)
{
  EditVessels(t, [](VesselProperties& vessel) { vessel.selected = false; });
}

void VesselTreeData::ExecuteOperation(Operation* operation)
{
  const auto* request = dynamic_cast<const VesselTreeOperation*>(operation);
  if (!request)
  {
    itkWarningMacro("Operation is not of type vesk::VesselTreeOperation!");
    return;
  }
  switch (request->GetOperationType())
  {
    case OpTOGGLEVESSEL:
      ToggleVesselSelection(request->GetVesselId());
      break;
    case OpSELECTVESSEL:
      SetSelectedVesselId(request->GetVesselId());
      break;
    case OpDESELECTVESSELS:
      SetSelectedVesselId(kNoVessel);
      break;
  }
}

bool VesselTreeData::EditVessels(int t, const Edit& edit)
{
  if (!RequireTimeStep(t))
    return false;
  if (!m_Steps[t].tree)
  {
    itkWarningMacro("internal vessel tree at time step " << t << " is NULL!");
    return false;
  }
  for (Vessel* vessel : VesselTreeTools::Vessels(m_Steps[t].tree))
    edit(vessel->GetProperties());
  VesselPropertiesModified();
  return true;
}

bool VesselTreeData::EditSelection(int t, const Edit& edit)
{
  return EditVessels(t, [&](VesselProperties& vessel) {
    if (std::exchange(vessel.selected, false))
      edit(vessel);
  });
}

void VesselTreeData::SetVesselTypeOfSelection(VesselProperties::NType type, int t)
{
  EditSelection(t, [=](VesselProperties& vessel) {
    vessel.vesselType = type;
    if (BelongsToOtherType(vessel.liverSegment, type))
      vessel.liverSegment = VesselProperties::kUndefinedSegment;
  });
}

void VesselTreeData::SetLiverSegmentOfSelection(int segment, int t)
{
  EditSelection(t, [=](VesselProperties& vessel) {
    if (IsSegment(segment) && !BelongsToOtherType(segment, vessel.vesselType))
      vessel.liverSegment = segment;
  });
}

void VesselTreeData::SetResectionStatusOfSelection(int status, int t)
{
  EditSelection(t, [=](VesselProperties& vessel) { vessel.resectionStatus = status; });
}

void VesselTreeData::SetVisibilityOfSelection(bool visible, int t)
{
  if (EditSelection(t, [=](VesselProperties& vessel) { vessel.visible = visible; }))
    VesselGeometryModified();
}

void VesselTreeData::SetVisibilityOfVesselType(VesselProperties::NType type, bool visible, int t)
{
  const auto show = [=](VesselProperties& vessel) {
    if (vessel.vesselType == type)
      vessel.visible = visible;
  };
  if (EditVessels(t, show))
    VesselGeometryModified();
}

void VesselTreeData::GetVisibilityOfVesselTypes(bool& undefined, bool& hepaticVein, bool& portalVein, bool& artery,
                                                bool& bileDuct, int t) const
{
  if (!RequireTimeStep(t))
    return;
  std::map<VesselProperties::NType, int> visibleLessHidden;
  for (const auto& [id, vessel] : m_Steps[t].vessels)
    visibleLessHidden[vessel->GetProperties().vesselType] += vessel->GetProperties().visible ? 1 : -1;

  undefined = visibleLessHidden[VesselProperties::kUndefinedType] >= 0;
  hepaticVein = visibleLessHidden[VesselProperties::kHepaticVein] >= 0;
  portalVein = visibleLessHidden[VesselProperties::kPortalVein] >= 0;
  artery = visibleLessHidden[VesselProperties::kArtery] >= 0;
  bileDuct = visibleLessHidden[VesselProperties::kBileDuct] >= 0;
}

void VesselTreeData::VesselPropertiesModified()
{
  m_VesselPropertiesTime.Modified();
  Modified();
}

void VesselTreeData::VesselGeometryModified()
{
  m_VesselGeometryTime.Modified();
  Modified();
}

void VesselTreeData::TreeModified()
{
  VesselPropertiesModified();
  VesselGeometryModified();
}

} // namespace vesk
