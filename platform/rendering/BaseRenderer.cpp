#include "platform/rendering/BaseRenderer.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/rendering/RenderingManager.h"

#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderer.h>

namespace vesk
{

namespace
{

vtkSmartPointer<vtkRenderWindow> MakeWindowWithoutContext()
{
  const auto window = vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New();
  window->SetReadyForRendering(false);
  return window;
}

template <class TPredicate>
BaseRenderer* FindRenderer(TPredicate matches)
{
  const auto& renderers = RenderingManager::GetInstance()->GetRenderers();
  const auto found = std::ranges::find_if(renderers, matches);
  return found == renderers.end() ? nullptr : *found;
}

} // namespace

BaseRenderer::BaseRenderer(std::string name, DataStorage* storage, vtkRenderWindow* window)
  : m_Name(std::move(name)), m_DataStorage(storage), m_RenderWindow(window),
    m_VtkRenderer(vtkSmartPointer<vtkRenderer>::New())
{
  if (!m_RenderWindow)
    m_RenderWindow = MakeWindowWithoutContext();
  m_RenderWindow->AddRenderer(m_VtkRenderer);

  const Vector2D size = m_DisplayGeometry.GetSizeInDisplayUnits();
  Resize(static_cast<int>(size[0]), static_cast<int>(size[1]));
  RenderingManager::GetInstance()->AddRenderer(this);
}

BaseRenderer::~BaseRenderer()
{
  RenderingManager::GetInstance()->RemoveRenderer(this);
}

BaseRenderer* BaseRenderer::GetByName(std::string_view name)
{
  return FindRenderer([&](const BaseRenderer* renderer) { return renderer->GetName() == name; });
}

BaseRenderer* BaseRenderer::GetInstance(const vtkRenderWindow* window)
{
  return FindRenderer([&](const BaseRenderer* renderer) { return renderer->GetRenderWindow() == window; });
}

vtkRenderWindow* BaseRenderer::GetRenderWindow() const
{
  return m_RenderWindow;
}

vtkRenderer* BaseRenderer::GetVtkRenderer() const
{
  return m_VtkRenderer;
}

void BaseRenderer::Resize(int width, int height)
{
  m_DisplayGeometry.SetSizeInDisplayUnits(MakeVector(width, height));
  m_RenderWindow->SetSize(width, height);
}

void BaseRenderer::SetWorldGeometry(const TimeSlicedGeometry& geometry)
{
  m_WorldGeometry = geometry.Clone();
  ExpandWorldGeometry();
}

void BaseRenderer::SetTimeStep(unsigned timeStep)
{
  m_TimeStep = timeStep;
  ExpandWorldGeometry();
}

unsigned BaseRenderer::GetTimeStep(const BaseData* data) const
{
  return data && data->GetTimeSteps() > 1 ? m_TimeStep : 0;
}

void BaseRenderer::ExpandWorldGeometry()
{
  if (!m_WorldGeometry->IsValidTime(m_TimeStep))
    m_WorldGeometry->Resize(m_TimeStep + 1);
}

DataStorage::Nodes BaseRenderer::GetVisibleNodes() const
{
  DataStorage::Nodes nodes = m_DataStorage ? m_DataStorage->GetAll() : DataStorage::Nodes();
  std::erase_if(nodes, [this](const DataNode* node) { return !node->GetData() || !node->IsVisible(this); });
  return nodes;
}

void BaseRenderer::DrawOrLog(const DataNode& node, const std::function<void()>& draw)
{
  try
  {
    draw();
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << "Cannot draw \"" << node.GetName() << "\": " << MessageOf(error);
  }
}

} // namespace vesk
