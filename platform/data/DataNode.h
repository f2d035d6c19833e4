#pragma once

#include "platform/data/BaseData.h"
#include "platform/data/Properties.h"

#include <map>
#include <optional>

class vtkLinearTransform;
class vtkTransform;

namespace vesk
{

class BaseRenderer;
class DataNode;
class Interactor;
class Mapper;

/// 1 for slice views, 2 for 3-D views.
using MapperSlotId = unsigned;

/// Knows how each kind of data is shown. The core object factory is the one that nodes ask.
class NodePresenter
{
public:
  virtual ~NodePresenter() = default;

  /// A Mapper that is bound to the node, or null.
  virtual itk::Object::Pointer CreateMapperFor(DataNode* node, MapperSlotId slot) = 0;
  virtual void SetDefaultProperties(DataNode* node) = 0;
};

/// Data as the workbench holds it: with properties, the mappers that draw it and the interactor that edits it.
///
/// Each renderer can have properties of its own. Reading falls back on the node-wide ones, and a null renderer means
/// those. A renderer serves as a key only, and is never called.
class DataNode : public itk::Object
{
public:
  VESK_CLASS(DataNode, itk::Object);
  VESK_NEW();

  /// For the whole process. Without a presenter nodes get neither mappers nor default properties.
  static void SetPresenter(NodePresenter* presenter);

  BaseData* GetData() const { return m_Data; }

  /// Null when the node holds nothing, or data of another class.
  template <class TData>
  TData* GetDataAs() const
  {
    return dynamic_cast<TData*>(GetData());
  }

  /// Data of another class than before drops the mappers, and brings the default properties of its class.
  void SetData(BaseData* data);

  /// The index-to-world transform of the data; the identity without data or without that step. The node owns one
  /// transform for each step, and brings it up to date in this call.
  vtkLinearTransform* GetVtkTransform(unsigned timeStep = 0) const;

  /// Asks the presenter while the slot is empty. Null when there is no mapper, or none of that class.
  template <class TMapper = Mapper>
  TMapper* GetMapper(MapperSlotId slot)
  {
    return dynamic_cast<TMapper*>(GetOrCreateMapper(slot));
  }

  /// The node keeps its mappers and its interactor alive, so they must refer to it by a WeakPointer.
  void SetMapper(MapperSlotId slot, itk::Object* mapper);
  void SetInteractor(itk::Object* interactor);

  template <class TInteractor = Interactor>
  TInteractor* GetInteractor() const
  {
    return dynamic_cast<TInteractor*>(m_Interactor.GetPointer());
  }

  /// The renderer's own list, made when first asked for.
  PropertyList* GetPropertyList(const BaseRenderer* renderer = nullptr);

  /// Null when the key is absent, or holds another kind of property than the one asked for.
  template <class TProperty = BaseProperty>
  TProperty* GetProperty(std::string_view key, const BaseRenderer* renderer = nullptr) const
  {
    return dynamic_cast<TProperty*>(FindProperty(key, renderer));
  }

  /// Puts this very object under the key. Null removes the key.
  void SetProperty(std::string_view key, BaseProperty* property, const BaseRenderer* renderer = nullptr);
  void ReplaceProperty(std::string_view key, BaseProperty* property, const BaseRenderer* renderer = nullptr);

  /// Without `overwrite`, sets the property only when GetProperty finds none.
  void AddProperty(std::string_view key, BaseProperty* property, const BaseRenderer* renderer = nullptr,
                   bool overwrite = false);

  /// The value of a GenericProperty<T>; empty when there is none under the key.
  template <class T>
  std::optional<T> GetPropertyValue(std::string_view key, const BaseRenderer* renderer = nullptr) const
  {
    const auto* property = GetProperty<GenericProperty<T>>(key, renderer);
    return property ? std::optional<T>(property->GetValue()) : std::nullopt;
  }

  /// Writes into the list's GenericProperty<T> where it has one, so that nodes which share that property stay in step,
  /// and otherwise sets a new one.
  template <class T>
  void SetPropertyValue(std::string_view key, const T& value, const BaseRenderer* renderer = nullptr)
  {
    auto* property = GetPropertyList(renderer)->GetProperty<GenericProperty<T>>(key);
    if (!property)
      SetProperty(key, GenericProperty<T>::New(value), renderer);
    else if (property->GetValue() != value)
    {
      property->SetValue(value);
      Modified();
    }
  }

  /// The object of a SmartPointerProperty; null when there is none, or one of another class.
  template <class TObject>
  TObject* GetPointerProperty(std::string_view key) const
  {
    const auto* property = GetProperty<SmartPointerProperty>(key);
    return property ? dynamic_cast<TObject*>(property->GetValue().GetPointer()) : nullptr;
  }

  std::optional<bool> GetBoolProperty(std::string_view key, const BaseRenderer* renderer = nullptr) const;
  std::optional<int> GetIntProperty(std::string_view key, const BaseRenderer* renderer = nullptr) const;
  std::optional<float> GetFloatProperty(std::string_view key, const BaseRenderer* renderer = nullptr) const;
  std::optional<std::string> GetStringProperty(std::string_view key, const BaseRenderer* renderer = nullptr) const;

  void SetBoolProperty(std::string_view key, bool value, const BaseRenderer* renderer = nullptr);
  void SetIntProperty(std::string_view key, int value, const BaseRenderer* renderer = nullptr);
  void SetFloatProperty(std::string_view key, float value, const BaseRenderer* renderer = nullptr);
  void SetStringProperty(std::string_view key, const std::string& value, const BaseRenderer* renderer = nullptr);

  /// "name"; empty when absent.
  std::string GetName() const;
  void SetName(const std::string& name);

  /// "visible"; true when absent.
  bool IsVisible(const BaseRenderer* renderer = nullptr) const;
  void SetVisibility(bool visible, const BaseRenderer* renderer = nullptr);

  /// "color"; white when absent.
  Color GetColor(const BaseRenderer* renderer = nullptr) const;
  void SetColor(const Color& color, const BaseRenderer* renderer = nullptr);

  /// "opacity", from 0 to 1; 1 when absent.
  float GetOpacity(const BaseRenderer* renderer = nullptr) const;
  void SetOpacity(float opacity, const BaseRenderer* renderer = nullptr);

  /// Includes the data and all properties.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  DataNode();
  ~DataNode() override;

private:
  BaseProperty* FindProperty(std::string_view key, const BaseRenderer* renderer) const;
  itk::Object* GetOrCreateMapper(MapperSlotId slot);

  BaseData::Pointer m_Data;
  std::map<const BaseRenderer*, PropertyList::Pointer> m_PropertyLists;
  std::map<MapperSlotId, itk::Object::Pointer> m_Mappers;
  itk::Object::Pointer m_Interactor;
  mutable std::map<unsigned, vtkSmartPointer<vtkTransform>> m_VtkTransforms;
};

/// Null when there is no node, or it holds nothing or data of another class.
template <class TData>
TData* DataOf(const DataNode* node)
{
  return node ? node->GetDataAs<TData>() : nullptr;
}

} // namespace vesk
