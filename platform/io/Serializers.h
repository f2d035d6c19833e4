#pragma once

#include "platform/common/Factory.h"
#include "platform/data/BaseData.h"

class TiXmlElement;

namespace vesk
{

/// Writes one data object of a scene to a file of its own.
class BaseDataSerializer : public itk::Object
{
public:
  VESK_CLASS(BaseDataSerializer, itk::Object);

  void SetData(const BaseData* data) { m_Data = data; }

  /// Where the file goes.
  itkSetStringMacro(WorkingDirectory);
  itkGetStringMacro(WorkingDirectory);

  /// A text to put into the file's name, such as the node's name.
  itkSetStringMacro(FilenameHint);
  itkGetStringMacro(FilenameHint);

  /// The name of the written file, without its directory; empty on failure.
  virtual std::string Serialize() = 0;

protected:
  BaseDataSerializer() = default;

  /// A text with which no name in the working directory begins, so that anything may be appended to it.
  std::string GetUniqueFilenameInWorkingDirectory() const;

  BaseData::ConstPointer m_Data;
  std::string m_WorkingDirectory = ".";
  std::string m_FilenameHint = "unnamed";
};

/// Turns one property into an element of a scene's XML.
class BasePropertySerializer : public itk::Object
{
public:
  VESK_CLASS(BasePropertySerializer, itk::Object);

  void SetProperty(const BaseProperty* property) { m_Property = property; }

  /// A new element, which the caller owns; null on failure.
  virtual TiXmlElement* Serialize() = 0;

protected:
  BasePropertySerializer() = default;

  BaseProperty::ConstPointer m_Property;
};

class BasePropertyDeserializer : public itk::Object
{
public:
  VESK_CLASS(BasePropertyDeserializer, itk::Object);

  /// Null for an element that is missing or incomplete.
  virtual BaseProperty::Pointer Deserialize(const TiXmlElement* element) = 0;

protected:
  BasePropertyDeserializer() = default;
};

/// Offers a serializer or a deserializer under its class name.
template <class TSerializer, Literal ClassName>
using SerializerFactory = OverrideFactory<TSerializer, ClassName + Literal("Factory"), ClassName, ClassName,
                                          Literal("Generated factory for ") + ClassName>;

} // namespace vesk
