#include "platform/rendering/RenderingManager.h"

#include "platform/rendering/BaseRenderer.h"

namespace vesk
{

RenderingManager* RenderingManager::GetInstance()
{
  static RenderingManager instance;
  return &instance;
}

RenderingManager::RenderingManager()
{
  m_TimeStepper.Changed.AddListener(this, &RenderingManager::ShowTimeStep);
}

void RenderingManager::RequestUpdate(const vtkRenderWindow* window)
{
  if (const BaseRenderer* renderer = BaseRenderer::GetInstance(window))
    renderer->UpdateRequested.Send();
}

void RenderingManager::RequestUpdateAll()
{
  for (const BaseRenderer* renderer : m_Renderers)
    renderer->UpdateRequested.Send();
}

void RenderingManager::ForceImmediateUpdateAll()
{
  for (const BaseRenderer* renderer : m_Renderers)
    renderer->ImmediateUpdateRequested.Send();
}

void RenderingManager::AddRenderer(BaseRenderer* renderer)
{
  m_Renderers.push_back(renderer);
  renderer->SetTimeStep(m_TimeStepper.GetPos());
}

void RenderingManager::RemoveRenderer(BaseRenderer* renderer)
{
  std::erase(m_Renderers, renderer);
}

void RenderingManager::ShowTimeStep()
{
  for (BaseRenderer* renderer : m_Renderers)
    renderer->SetTimeStep(m_TimeStepper.GetPos());
  RequestUpdateAll();
}

} // namespace vesk
