#include "platform/data/DataNode.h"

#include <vtkMatrix4x4.h>
#include <vtkTransform.h>

#include <algorithm>
#include <atomic>

namespace vesk
{
namespace
{

constinit std::atomic<NodePresenter*> thePresenter = nullptr;

bool AreOfOneClass(const BaseData* first, const BaseData* second)
{
  return first && second && typeid(*first) == typeid(*second);
}

} // namespace

DataNode::DataNode() : m_PropertyLists{{nullptr, PropertyList::New()}} {}

DataNode::~DataNode() = default;

void DataNode::SetPresenter(NodePresenter* presenter)
{
  thePresenter = presenter;
}

void DataNode::SetData(BaseData* data)
{
  if (data == m_Data)
    return;

  const bool sameClass = AreOfOneClass(data, m_Data);
  m_Data = data;
  if (!sameClass)
  {
    m_Mappers.clear();
    if (NodePresenter* presenter = thePresenter; presenter && data)
      presenter->SetDefaultProperties(this);
  }
  Modified();
}

vtkLinearTransform* DataNode::GetVtkTransform(unsigned timeStep) const
{
  vtkSmartPointer<vtkTransform>& transform = m_VtkTransforms[timeStep];
  if (!transform)
    transform = vtkSmartPointer<vtkTransform>::New();

  const bool placed = m_Data && timeStep < m_Data->GetTimeSteps();
  const auto elements =
    (placed ? m_Data->GetGeometry(timeStep)->GetIndexToWorldTransform() : AffineTransform3D{}).GetHomogeneousMatrix();
  // Setting it needlessly would make every VTK filter that uses it run again.
  if (!std::equal(elements.begin(), elements.end(), transform->GetMatrix()->GetData()))
    transform->SetMatrix(elements.data());
  return transform;
}

itk::Object* DataNode::GetOrCreateMapper(MapperSlotId slot)
{
  if (NodePresenter* presenter = thePresenter; presenter && m_Data && !m_Mappers[slot])
    SetMapper(slot, presenter->CreateMapperFor(this, slot));
  return m_Mappers[slot];
}

void DataNode::SetMapper(MapperSlotId slot, itk::Object* mapper)
{
  m_Mappers[slot] = mapper;
}

void DataNode::SetInteractor(itk::Object* interactor)
{
  m_Interactor = interactor;
}

PropertyList* DataNode::GetPropertyList(const BaseRenderer* renderer)
{
  PropertyList::Pointer& list = m_PropertyLists[renderer];
  if (!list)
    list = PropertyList::New();
  return list;
}

BaseProperty* DataNode::FindProperty(std::string_view key, const BaseRenderer* renderer) const
{
  const auto list = m_PropertyLists.find(renderer);
  BaseProperty* own = list == m_PropertyLists.end() ? nullptr : list->second->GetProperty(key);
  return own || !renderer ? own : FindProperty(key, nullptr);
}

void DataNode::SetProperty(std::string_view key, BaseProperty* property, const BaseRenderer* renderer)
{
  PropertyList* list = GetPropertyList(renderer);
  if (list->GetProperty(key) == property)
    return;
  list->SetProperty(key, property);
  Modified();
}

void DataNode::ReplaceProperty(std::string_view key, BaseProperty* property, const BaseRenderer* renderer)
{
  SetProperty(key, property, renderer);
}

void DataNode::AddProperty(std::string_view key, BaseProperty* property, const BaseRenderer* renderer, bool overwrite)
{
  if (overwrite || !GetProperty(key, renderer))
    SetProperty(key, property, renderer);
}

std::optional<bool> DataNode::GetBoolProperty(std::string_view key, const BaseRenderer* renderer) const
{
  return GetPropertyValue<bool>(key, renderer);
}

std::optional<int> DataNode::GetIntProperty(std::string_view key, const BaseRenderer* renderer) const
{
  return GetPropertyValue<int>(key, renderer);
}

std::optional<float> DataNode::GetFloatProperty(std::string_view key, const BaseRenderer* renderer) const
{
  return GetPropertyValue<float>(key, renderer);
}

std::optional<std::string> DataNode::GetStringProperty(std::string_view key, const BaseRenderer* renderer) const
{
  return GetPropertyValue<std::string>(key, renderer);
}

void DataNode::SetBoolProperty(std::string_view key, bool value, const BaseRenderer* renderer)
{
  SetPropertyValue(key, value, renderer);
}

void DataNode::SetIntProperty(std::string_view key, int value, const BaseRenderer* renderer)
{
  SetPropertyValue(key, value, renderer);
}

void DataNode::SetFloatProperty(std::string_view key, float value, const BaseRenderer* renderer)
{
  SetPropertyValue(key, value, renderer);
}

void DataNode::SetStringProperty(std::string_view key, const std::string& value, const BaseRenderer* renderer)
{
  SetPropertyValue(key, value, renderer);
}

std::string DataNode::GetName() const
{
  return GetStringProperty("name").value_or("");
}

void DataNode::SetName(const std::string& name)
{
  SetStringProperty("name", name);
}

bool DataNode::IsVisible(const BaseRenderer* renderer) const
{
  return GetBoolProperty("visible", renderer).value_or(true);
}

void DataNode::SetVisibility(bool visible, const BaseRenderer* renderer)
{
  SetBoolProperty("visible", visible, renderer);
}

Color DataNode::GetColor(const BaseRenderer* renderer) const
{
  return GetPropertyValue<Color>("color", renderer).value_or(Color{});
}

void DataNode::SetColor(const Color& color, const BaseRenderer* renderer)
{
  SetPropertyValue("color", color, renderer);
}

float DataNode::GetOpacity(const BaseRenderer* renderer) const
{
  return GetFloatProperty("opacity", renderer).value_or(1.0f);
}

void DataNode::SetOpacity(float opacity, const BaseRenderer* renderer)
{
  SetFloatProperty("opacity", opacity, renderer);
}

itk::ModifiedTimeType DataNode::GetMTime() const
{
  itk::ModifiedTimeType latest = std::max(Superclass::GetMTime(), m_Data ? m_Data->GetMTime() : 0);
  for (const auto& [renderer, list] : m_PropertyLists)
    latest = std::max(latest, list->GetMTime());
  return latest;
}

} // namespace vesk
