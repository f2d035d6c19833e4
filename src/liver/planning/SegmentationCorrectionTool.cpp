#include "liver/planning/SegmentationCorrectionTool.h"

#include "liver/planning/DeformableSurface.h"
#include "liver/planning/Icons.h"
#include "mesh/MeshRasteriser.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/interaction/ToolManager.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"

#include <vtkPolyData.h>

namespace vesk
{
namespace
{

constexpr unsigned kSurfaceSlot = 1;
constexpr int kSmallestRadius = 1;
constexpr double kImageForceWeight = 0.1;
constexpr const char* kView3D = "stdmulti.widget4";

Image::Pointer MaskOf(const InteractiveMesh& mesh, const Image& reference)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), reference);
  const auto inside = RasteriseMesh(mesh.GetTriangleMesh(), *ImageToItk<itk::Image<unsigned char, 3>>(mask));
  mask->SetVolume(inside->GetBufferPointer());
  return mask;
}

} // namespace

SegmentationCorrectionTool::SegmentationCorrectionTool() : SegTool2D(Pattern::kToolWithWheel)
{
  for (const int wheelAction : {ActionId::kWheelUp, ActionId::kWheelDown, ActionId::kWheelWhilePressed})
    ConnectAction(wheelAction, &Self::OnRadiusChange);
  ConnectAction(ActionId::kHover, &Self::OnMouseMoveIdle);
  m_FeedbackNode->SetBoolProperty("helper object", true);
}

SegmentationCorrectionTool::~SegmentationCorrectionTool() = default;

const char* const* SegmentationCorrectionTool::GetXPM() const
{
  return icons::kHand;
}

void SegmentationCorrectionTool::Activated()
{
  Superclass::Activated();
  ShowFeedback();
  m_SurfaceNode = m_ToolManager->GetWorkingData(kSurfaceSlot);

  // A surface that makes no mesh should be refused now, not at the first press.
  if (auto* surface = DataOf<DeformableSurface>(m_SurfaceNode))
    surface->GetMesh();
}

void SegmentationCorrectionTool::Deactivated()
{
  Superclass::Deactivated();
  m_FeedbackNode->SetVisibility(false);
  m_SurfaceNode = nullptr;
  EndCorrection();
}

void SegmentationCorrectionTool::SetSegmentationFilter(ShapeModelSegmentationFilterWrapper* filter)
{
  m_SegmentationFilter = filter;
  if (!filter)
  {
    m_UpdateAfterEachCorrection = false;
    return;
  }
  filter->SetExternalWeight(kImageForceWeight);
  filter->SetWeightCostsByReliability(false);
  filter->SetMeshFollowsModel(false);
}

void SegmentationCorrectionTool::SetUpdateAfterEachCorrection(bool update)
{
  m_UpdateAfterEachCorrection = update && m_SegmentationFilter;
}

void SegmentationCorrectionTool::SetInteractionRadius(int radius)
{
  m_InteractionRadius = radius;
  if (m_Correction)
    m_Correction->SetRadius(radius);
}

void SegmentationCorrectionTool::CreateVolumeOutput()
{
  auto* surface = m_ToolManager ? DataOf<DeformableSurface>(m_ToolManager->GetWorkingData(kSurfaceSlot)) : nullptr;
  const InteractiveMesh::Pointer mesh = surface ? surface->GetMesh() : nullptr;
  if (!mesh)
  {
    VESK_INFO << "No mesh was set in working data";
    return;
  }
  const auto* reference = DataOf<Image>(GetReferenceNode());
  if (!reference)
  {
    VESK_INFO << "No image was set in reference data";
    return;
  }

  if (surface->GetGeometry()->GetIndexToWorldTransform() != AffineTransform3D())
    VESK_WARN << "The mask ignores the surface's geometry, and so does not lie where the surface is shown.";
  if (surface->HasRim())
    VESK_WARN << "The surface is not closed, so the mask may have gaps or be empty.";
  if (DataNode* target = GetWorkingNode())
    target->SetData(MaskOf(*mesh, *reference));
}

bool SegmentationCorrectionTool::OnMousePressed(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMousePressed(action, stateEvent))
    return false;

  m_Correction.reset();
  auto* surface = DataOf<DeformableSurface>(m_SurfaceNode);
  if (!surface)
    return false;

  const Point3D& pointer = EventAs<PositionEvent>(stateEvent)->GetWorldPosition();
  UpdateToolVisualization(pointer);
  m_Correction =
    SurfaceDrag::Begin(*surface, surface->GetMesh(), pointer, m_InteractionRadius, SurfaceDrag::Grip::Pointer);
  return m_Correction.has_value();
}

bool SegmentationCorrectionTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMouseMoved(action, stateEvent) || !m_Correction)
    return false;

  const PositionEvent& event = *EventAs<PositionEvent>(stateEvent);
  m_Correction->MoveTo(event.GetWorldPosition());
  FollowPointer(event);
  return true;
}

bool SegmentationCorrectionTool::OnMouseReleased(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMouseMoved(action, stateEvent) || !m_Correction || !m_UpdateAfterEachCorrection)
    return false;

  LowerReliabilities();
  EndCorrection();
  return true;
}

bool SegmentationCorrectionTool::OnRadiusChange(Action*, const StateEvent* stateEvent)
{
  const int id = stateEvent->GetId();
  if (id != EventId::kWheelUp && id != EventId::kWheelDown)
    return false;

  if (id == EventId::kWheelUp)
    ++m_InteractionRadius;
  else if (m_InteractionRadius > kSmallestRadius)
    --m_InteractionRadius;
  if (const auto* event = EventAs<PositionEvent>(stateEvent))
    FollowPointer(*event);
  return true;
}

bool SegmentationCorrectionTool::OnMouseMoveIdle(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<PositionEvent>(stateEvent);
  if (event)
    FollowPointer(*event);
  return event != nullptr;
}

void SegmentationCorrectionTool::CreateInteractiveMesh()
{
  if (!m_Correction)
    return;
  vtkPolyData* polyData = m_Correction->GetSurface()->GetVtkPolyData();
  if (!polyData)
  {
    VESK_WARN << "There is no PolyData at time to create a mesh from.";
    return;
  }

  try
  {
    m_Correction->SetMesh(*MakeInteractiveMesh(MeshUtil::TrianglesFromPolyData(polyData)));
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_WARN << error.GetDescription();
  }
}

void SegmentationCorrectionTool::OneMoreSearchIteration()
{
  if (!m_Correction || !m_SegmentationFilter)
    return;
  if (!CanSearch())
  {
    VESK_WARN << "The search is skipped: it needs a shape model with one landmark for each point of the mesh.";
    return;
  }

  const Surface::Pointer surface = m_Correction->GetSurface();
  ShapeModelSegmentationFilterWrapper& filter = *m_SegmentationFilter;
  filter.SetKeepMeshPositions(true);
  filter.SetAbort(false);
  filter.SetStartMesh(m_Correction->GetMesh());
  filter.SetTerminationByIterationCount(1);
  // From the second correction on, none of these settings is news to the filter.
  filter.Modified();
  filter.Update();
  surface->SetVtkPolyData(MeshUtil::MeshToPolyData(*filter.GetMesh()));
}

void SegmentationCorrectionTool::UpdateToolVisualization(const Point3D& centre)
{
  const double radius = std::max(m_InteractionRadius, kSmallestRadius);
  Geometry3D& geometry = *m_FeedbackEllipsoid->GetGeometry();
  geometry.SetOrigin(centre);
  geometry.SetSpacing(MakeVector(radius, radius, radius));
}

void SegmentationCorrectionTool::ShowFeedback()
{
  m_FeedbackEllipsoid = Ellipsoid::New();
  m_FeedbackNode->SetData(m_FeedbackEllipsoid);
  m_FeedbackNode->SetVisibility(true);
  if (const BaseRenderer* view3D = BaseRenderer::GetByName(kView3D))
    m_FeedbackNode->SetVisibility(false, view3D);
  SetFeedbackNodeShown(m_FeedbackNode, true);
}

void SegmentationCorrectionTool::FollowPointer(const PositionEvent& event)
{
  UpdateToolVisualization(event.GetWorldPosition());
  RequestUpdateOfSender(event);
}

bool SegmentationCorrectionTool::CanSearch() const
{
  const itk::StatisticalShapeModel3D* model = m_SegmentationFilter->GetModel();
  return model && model->GetNumberOfLandmarks() == m_Correction->GetMesh()->GetNumberOfPoints();
}

/// The more a landmark has followed the user's hand, the less the image is to be believed there.
void SegmentationCorrectionTool::LowerReliabilities()
{
  if (!CanSearch())
    return;
  const InteractiveMesh& mesh = *m_Correction->GetMesh();
  for (const auto& [landmark, ring] : mesh.GetNeighborhood())
    m_SegmentationFilter->GetModel()->SetLandmarkReliability(landmark, /*finestLevel=*/0, 1 - mesh.GetFalloff(ring));
}

void SegmentationCorrectionTool::EndCorrection()
{
  try
  {
    OneMoreSearchIteration();
  }
  catch (...)
  {
    // A hold that outlived a failed search would have the next deactivation search for it again.
    m_Correction.reset();
    throw;
  }
  m_Correction.reset();
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace vesk
