#include "platform/rendering/Mapper.h"

#include "platform/rendering/BaseRenderer.h"

namespace vesk
{

void Mapper::SetDefaultProperties(DataNode* node, BaseRenderer* renderer, bool overwrite)
{
  node->AddProperty("visible", BoolProperty::New(true), renderer, overwrite);
}

BaseData* Mapper::GetData() const
{
  return m_DataNode ? m_DataNode->GetData() : nullptr;
}

bool Mapper::IsVisible(const BaseRenderer* renderer) const
{
  return m_DataNode && m_DataNode->IsVisible(renderer);
}

void Mapper::Update(BaseRenderer* renderer)
{
  if (GetData() != m_GeneratedData)
  {
    m_GeneratedData = GetData();
    m_GeneratedTimeStep.reset();
    m_LastUpdateTime = itk::TimeStamp();
  }

  m_TimeStep = ChooseTimeStep(renderer);
  if (m_GeneratedTimeStep != m_TimeStep || IsOutOfDate())
  {
    GenerateData();
    m_GeneratedTimeStep = m_TimeStep;
    m_LastUpdateTime.Modified();
  }
  GenerateData(renderer);
}

bool Mapper::IsOutOfDate() const
{
  const BaseData* data = GetData();
  return data && data->GetMTime() > m_LastUpdateTime.GetMTime();
}

unsigned Mapper::ChooseTimeStep(const BaseRenderer* renderer) const
{
  if (m_OuterMapper)
    return m_OuterMapper->GetTimeStep();
  return renderer ? renderer->GetTimeStep(GetData()) : 0;
}

} // namespace vesk
