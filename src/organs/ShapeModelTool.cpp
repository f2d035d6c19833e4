#include "organs/ShapeModelTool.h"

#include "mesh/MeshUtil.h"
#include "organs/Organs.h"
#include "organs/ShapeBasedSegmentationGenerator.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/interaction/AffineInteractor.h"
#include "platform/interaction/ToolManager.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/rendering/RenderingManager.h"
#include "shapemodel/InteractiveSurface.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"

#include <vtkPolyData.h>

namespace vesk
{
namespace
{

DataNode::Pointer MakeHelperNode(BaseData* data)
{
  auto node = DataNode::New();
  node->SetData(data);
  node->SetBoolProperty("helper object", true);
  return node;
}

} // namespace

ShapeModelTool::ShapeModelTool(ShapeBasedSegmentationGenerator* generator)
  : m_Generator(generator), m_PlacesAutomatically(generator->CanDoAutomicModelInitialization())
{}

ShapeModelTool::~ShapeModelTool()
{
  CleanUp();
  m_Generator->RemoveFromObserver();
}

const char* const* ShapeModelTool::GetXPM() const
{
  return m_Generator->GetXPM();
}

const char* ShapeModelTool::GetName() const
{
  return m_Generator->GetName();
}

std::string ShapeModelTool::GetShapeModelDownloadURL() const
{
  return m_Generator->GetDownloadURL();
}

const OrganModel& ShapeModelTool::GetShapeModelFiles() const
{
  return m_Generator->GetOrgan().model;
}

void ShapeModelTool::SetInitializer(AutomaticShapeModelInitializer* initializer)
{
  m_Generator->SetInitializer(initializer);
}

void ShapeModelTool::CanDoAutomaticModelInitialization(bool automatic)
{
  m_PlacesAutomatically = automatic;
  m_Generator->CanDoAutomaticModelInitialization(automatic);
}

void ShapeModelTool::Activated()
{
  if (m_RunState != RunState::None)
    return;

  // The panel activates the tool again after a download, without deactivating it first.
  CleanUp();
  m_Generator->CanDoAutomaticModelInitialization(m_PlacesAutomatically);
  if (InitializeShapeModel() && m_Generator->CanDoAutomicModelInitialization())
  {
    AutomaticSegmentationStartedMessage.Send();
    RunSegmentation();
  }
}

bool ShapeModelTool::InitializeShapeModel()
{
  if (!SetImageForSegmentation())
    return false;

  try
  {
    m_Generator->LoadShapeModel();
    InitilizeModelNode();
    if (!m_Generator->CanDoAutomicModelInitialization())
    {
      AddModelNodeToDataStorage();
      SetupInteractor();
    }
    m_Generator->RemoveFromObserver();
    RegisterProgressObserver();
    RegisterFinishedSegmentationObserver();
    return true;
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_ERROR << "Exception information: " << error;
  }
  LoadFromExternSource();
  return false;
}

bool ShapeModelTool::SetImageForSegmentation()
{
  DataNode* reference = GetReferenceNode();
  const Image* image = DataOf<Image>(reference);
  if (!image)
  {
    const std::string text = "Select an image before segmenting an organ.";
    VESK_ERROR << text;
    ErrorMessage.Send(text);
    return false;
  }

  VESK_INFO << "Setting filter input.";
  m_ReferenceNode = reference;
  m_DataStorage = GetDataStorage();
  m_Generator->SetInputImage(image);
  return true;
}

void ShapeModelTool::InitilizeModelNode()
{
  const ShapeModelData::Pointer model = m_Generator->GetShapeModelData();
  model->InitPolyData(m_Generator->GetTimeStep());
  m_ModelNode = MakeHelperNode(model);
  m_ModelNode->SetName("shape model");
}

void ShapeModelTool::AddModelNodeToDataStorage()
{
  AddBelowReference(m_ModelNode);
  RenderingManager::GetInstance()->RequestUpdateAll();
}

void ShapeModelTool::SetupInteractor()
{
  VESK_INFO << "Add interactor";
  const auto interactor = AffineInteractor::New(Pattern::kAffineControlDrag, m_ModelNode);
  m_ModelNode->SetInteractor(interactor);
  GlobalInteraction::GetInstance()->AddInteractor(interactor);
  if (m_DataStorage)
    m_DataStorage->RemoveNodeEvent.AddListener(this, &Self::OnNodeRemoved);
}

void ShapeModelTool::RegisterProgressObserver()
{
  m_Generator->GetFilterWrapper()->AddObserver(itk::ProgressEvent(), std::bind_front(&Self::OnProgressEvent, this));
}

void ShapeModelTool::RegisterFinishedSegmentationObserver()
{
  m_Generator->SetFinishedObserverTag(
    m_Generator->AddObserver(itk::EndEvent(), std::bind_front(&Self::OnSegmentationFinished, this)));
}

void ShapeModelTool::RunSegmentation()
{
  if (m_RunState != RunState::None)
    return;
  if (!m_ModelNode)
    VESK_THROW("No shape model has been loaded. Select an image, and pick the tool again.");

  // The GUI goes on during the run, and may let go of the tool.
  const Pointer keepAlive = this;
  const bool automatic = m_Generator->CanDoAutomicModelInitialization();
  m_RunState = RunState::Searching;
  try
  {
    AddMeshNodeToDataStorage();
    m_Generator->DoSegmentation();
  }
  catch (const itk::ExceptionObject& error)
  {
    // The generator gives up placing automatically when it cannot.
    if (automatic && !m_Generator->CanDoAutomicModelInitialization() && m_RunState == RunState::Searching)
    {
      WaitForPlacementByHand(MessageOf(error));
      return;
    }
    EndRun();
    throw;
  }
  catch (...)
  {
    EndRun();
    throw;
  }
  EndRun();
}

void ShapeModelTool::WaitForPlacementByHand(const std::string& reason)
{
  m_RunState = RunState::None;
  RemoveHelperNode(m_MeshNode);
  m_MeshNode = nullptr;
  m_MeshSurface = nullptr;
  InitilizeModelNode();
  AddModelNodeToDataStorage();
  SetupInteractor();
  ErrorMessage.Send(reason);
  PlacementByHandMessage.Send();
}

void ShapeModelTool::EndRun()
{
  m_RunState = RunState::None;
  CleanUp();
}

void ShapeModelTool::AbortSegmentation()
{
  if (m_RunState == RunState::Searching)
    m_RunState = RunState::Aborting;
  m_Generator->AbortSegementation();
}

void ShapeModelTool::StopSegmentation()
{
  if (m_RunState == RunState::Searching || m_RunState == RunState::Aborting)
  {
    m_RunState = RunState::Abandoned;
    AbortSegmentation();
  }
  else if (m_RunState != RunState::Abandoned)
    CleanUp();
}

void ShapeModelTool::AddMeshNodeToDataStorage()
{
  m_MeshSurface = InteractiveSurface::New();
  m_MeshNode = MakeHelperNode(m_MeshSurface);
  LabelAsOrgan(*m_MeshNode);
  RemoveHelperNode(m_ModelNode);
  AddBelowReference(m_MeshNode);
}

void ShapeModelTool::OnProgressEvent(const itk::EventObject&)
{
  // The generator forgets an abort that came before its first stage.
  if (m_RunState == RunState::Abandoned || m_RunState == RunState::Aborting)
    m_Generator->AbortSegementation();
  else if (m_RunState == RunState::Searching)
    UpdateSegmentationProgressInViews();
}

void ShapeModelTool::UpdateSegmentationProgressInViews()
{
  const unsigned int timeStep = m_Generator->GetTimeStep();
  m_MeshSurface->SetVtkPolyData(MeshUtil::MeshToPolyData(*m_Generator->GetCurrentMesh(), PointDataAccessor), timeStep);

  const Geometry3D& ofModel = *m_Generator->GetShapeModelData()->GetGeometry(timeStep);
  m_MeshSurface->GetGeometry(timeStep)->SetIndexToWorldTransform(ofModel.GetIndexToWorldTransform());
  m_MeshSurface->GetGeometry(timeStep)->SetTimeBounds(ofModel.GetTimeBounds());
  m_MeshSurface->GetTimeSlicedGeometry()->UpdateInformation();

  RenderingManager::GetInstance()->RequestUpdateAll();
  GUIProcessEventsMessage.Send();
}

void ShapeModelTool::OnSegmentationFinished(const itk::EventObject&)
{
  if (m_RunState != RunState::Searching && m_RunState != RunState::Aborting)
    return;

  const bool aborted = m_RunState == RunState::Aborting;
  m_RunState = RunState::Storing;
  AddResultToDataStorage(aborted);
  if (m_ToolManager)
    m_ToolManager->NewNodesGenerated.Send();
  SegmentationFinishedMessage.Send();
  SwitchOff();
}

void ShapeModelTool::AddResultToDataStorage(bool aborted)
{
  DataNode::Pointer& node = aborted ? m_AbortedNode : m_ResultNode;
  WeakPointer<DataNode>& reference = aborted ? m_ReferenceOfAborted : m_ReferenceOfResult;
  if (reference != m_ReferenceNode.GetPointer())
  {
    node = DataNode::New();
    reference = m_ReferenceNode;
  }
  node->SetData(m_Generator->GetOutputImage());
  LabelAsOrgan(*node);
  if (aborted)
    node->SetName(std::string(GetName()) + " (aborted)");
  for (const char* key : {"binary", "segmentation", "showVolume"})
    node->SetBoolProperty(key, true);

  RemoveHelperNode(m_MeshNode);
  AddBelowReference(node);
}

void ShapeModelTool::LabelAsOrgan(DataNode& node) const
{
  node.SetName(GetName());
  node.SetProperty("organ type", m_Generator->GetOrganType());
  node.SetColor(DataNodeFactory::DefaultColorForOrgan("liver"));
  node.SetVisibility(true);
}

void ShapeModelTool::AddBelowReference(DataNode* node)
{
  if (m_DataStorage && !m_DataStorage->Exists(node))
    m_DataStorage->Add(node, m_ReferenceNode);
}

void ShapeModelTool::RemoveHelperNode(DataNode* node)
{
  // Without a data storage nothing else would retire the interactor.
  OnNodeRemoved(node);
  if (m_DataStorage)
    m_DataStorage->Remove(node);
}

/// The interactor must not move a model that is being fitted, or that the user cannot see.
void ShapeModelTool::OnNodeRemoved(DataNode* node)
{
  if (node && node == m_ModelNode)
    GlobalInteraction::GetInstance()->RemoveInteractor(node->GetInteractor());
}

void ShapeModelTool::CleanUp()
{
  RemoveHelperNode(m_ModelNode);
  RemoveHelperNode(m_MeshNode);
  if (m_DataStorage)
    m_DataStorage->RemoveNodeEvent.RemoveListeners(this);
  m_DataStorage = nullptr;
  m_ReferenceNode = m_ModelNode = m_MeshNode = nullptr;
  m_MeshSurface = nullptr;
  m_Generator->CleanUpFilter();
}

} // namespace vesk
