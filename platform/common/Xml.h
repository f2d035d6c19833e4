#pragma once

// TinyXML's own LoadFile, SaveFile and numeric attributes follow the locale, overflow the stack on deep nesting and
// overwrite in place. Use these instead.

#include "platform/common/Numbers.h"

#include <tinyxml.h>

#include <filesystem>
#include <vector>

namespace vesk
{

/// Replaces the content of `document`. Throws `itk::ExceptionObject`, naming the file, when it cannot be read, is no
/// XML, has no root element or is nested absurdly deep; `document` is then empty.
void LoadXml(TiXmlDocument& document, const std::filesystem::path& path);

/// The same for text in memory; `name` stands for it in the message.
void ParseXml(TiXmlDocument& document, std::string_view text, std::string_view name);

/// Throws `itk::ExceptionObject`, and leaves the earlier file, when it cannot write.
void SaveXml(const TiXmlDocument& document, const std::filesystem::path& path);

/// Appends an element, which `parent` owns.
TiXmlElement& AddElement(TiXmlNode& parent, const char* name);

/// In document order; all of them, or those of one name.
std::vector<const TiXmlElement*> ChildElements(const TiXmlNode& parent, std::string_view name = {});

/// Empty when the attribute is missing, or is not a number that `T` can hold.
template <class T>
std::optional<T> NumberAttribute(const TiXmlElement& element, const char* name)
{
  const char* text = element.Attribute(name);
  return text ? ParseNumber<T>(text) : std::nullopt;
}

/// Writes the shortest text that reads back as the same value.
template <class T>
void SetNumberAttribute(TiXmlElement& element, const char* name, T value)
{
  element.SetAttribute(name, FormatNumber(value).c_str());
}

} // namespace vesk
