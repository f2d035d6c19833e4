#pragma once

#include "curves/data/CurvePoint.h"

#include <concepts>
#include <string>
#include <string_view>
#include <vector>

namespace vesk
{

/// The names that the two curve formats share.
struct CurveXmlNames
{
  static constexpr const char* ATTRIB_FILE_VERSION = "file_version";
  static constexpr const char* VERSION_STRING = "0.1";
  static constexpr const char* XML_HEADER = "header";
  static constexpr const char* ATTRIB_NUMBER_OF_TIME_STEPS = "number_of_time_steps";
  static constexpr const char* ATTRIB_TIME_STEP = "time_step";
  static constexpr const char* XML_CURVE = "curve";
  static constexpr const char* ATTRIB_CURVE_CLOSED = "curve_closed";
  static constexpr const char* ATTRIB_X = "x";
  static constexpr const char* ATTRIB_Y = "y";
  static constexpr const char* ATTRIB_Z = "z";
  static constexpr const char* ATTRIB_SCALAR = "scalar";
};

/// Composes a curve file in the layout that existing files have: every element on a new line, two blanks for each
/// level, reals with ten significant digits, and no final line break. Values are not escaped.
class CurveXmlWriter
{
public:
  struct Attribute
  {
    Attribute(const char* name, std::string text) : name(name), text(std::move(text)) {}
    Attribute(const char* name, std::integral auto value) : Attribute(name, std::to_string(value)) {}
    Attribute(const char* name, float value) : Attribute(name, std::vector{value}) {}
    /// A list separated by blanks.
    Attribute(const char* name, const std::vector<float>& values);

    const char* name;
    std::string text;
  };
  using Attributes = std::vector<Attribute>;

  /// "x", "y" and "z" of a point or a vector.
  static Attributes Coordinates(const itk::FixedArray<float, 3>& point);

  /// Opens an element, which gets an end tag of its own even if it stays empty.
  void WriteStartElement(const char* name, const Attributes& attributes = {});
  /// Closes the innermost open element.
  void WriteEndElement();
  /// An element without content.
  void WriteDataElement(const char* name, const Attributes& attributes);

  const std::string& GetText() const { return m_Text; }

private:
  void WriteIndent();
  void WriteOpenStartElement(const char* name, const Attributes& attributes);

  std::string m_Text = R"(<?xml version="1.0" encoding="ISO-8859-1"?>)";
  std::vector<const char*> m_OpenElements;
};

} // namespace vesk
