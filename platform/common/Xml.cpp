#include "platform/common/Xml.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <algorithm>
#include <bit>
#include <cctype>

namespace vesk
{
namespace
{

/// The parser recurses once for each level. The check is only worth anything while it finds the same tags as the parser
/// does, and most of what follows sees to that.
constexpr int kMaximumDepth = 256;

/// Outside UTF-8 mode the parser takes a text byte by byte. Inside, it steps over as many bytes as a lead byte
/// announces, even where they are markup or lie beyond the end.
TiXmlEncoding EncodingOf(std::string_view text)
{
  int owed = 0;
  for (const unsigned char byte : text)
  {
    const int leadingOnes = std::countl_one(byte);
    if ((leadingOnes == 1) != (owed > 0))
      return TIXML_ENCODING_LEGACY;
    owed = owed > 0 ? owed - 1 : std::max(leadingOnes - 1, 0);
  }
  return owed == 0 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
}

/// The parser takes everything up to the next semicolon for the number of a character, markup included.
bool HasMalformedCharacterReference(std::string_view text)
{
  for (auto start = text.find("&#"); start != text.npos; start = text.find("&#", start + 1))
    if (const auto end = text.find_first_not_of("x0123456789abcdefABCDEF", start + 2);
        end == text.npos || text[end] != ';')
      return true;
  return false;
}

/// By the parser's rule, which takes every byte beyond ASCII for a letter.
bool OpensElement(std::string_view markup)
{
  constexpr unsigned char kBeyondAscii = 127;
  const unsigned char first = markup.size() > 1 ? markup[1] : '\0';
  return first >= kBeyondAscii || first == '_' || std::isalpha(first);
}

/// Length of the tag, comment or declaration that `text` starts with.
std::size_t MarkupLength(std::string_view text)
{
  const auto through = [text](std::string_view end, std::size_t from) {
    const std::size_t position = text.find(end, from);
    return position == text.npos ? text.size() : position + end.size();
  };
  if (text.starts_with("<!--"))
    return through("-->", 4);
  if (text.starts_with("<![CDATA["))
    return through("]]>", 9);
  if (!OpensElement(text))
    return through(">", 1);

  std::size_t position = text.find_first_of("\"'>");
  while (position != text.npos && text[position] != '>')
    position = text.find_first_of("\"'>", through(text.substr(position, 1), position + 1));
  return position == text.npos ? text.size() : position + 1;
}

/// Calls `visit(start, length)` for each piece of markup.
template <class TVisit>
void ForEachMarkup(std::string_view text, TVisit visit)
{
  for (auto start = text.find('<'); start != text.npos;)
  {
    const std::size_t length = MarkupLength(text.substr(start));
    visit(start, length);
    start = text.find('<', start + length);
  }
}

int GreatestDepth(std::string_view text)
{
  int depth = 0;
  int greatest = 0;
  ForEachMarkup(text, [&](std::size_t start, std::size_t length) {
    const std::string_view markup = text.substr(start, length);
    if (markup.starts_with("</"))
      depth = std::max(depth - 1, 0);
    else if (OpensElement(markup) && !markup.ends_with("/>"))
      greatest = std::max(greatest, ++depth);
  });
  return greatest;
}

/// Without byte order mark and CR before LF. Declarations are blanked: the parser honours only some of their quotes, so
/// nobody else can tell where it will see one end.
std::string PrepareForTinyXml(std::string_view text)
{
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());

  std::string prepared;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!text.substr(i).starts_with("\r\n"))
      prepared += text[i];

  ForEachMarkup(prepared, [&](std::size_t start, std::size_t length) {
    if (prepared.compare(start, 2, "<?") == 0)
      std::fill_n(&prepared[start], length, ' ');
  });
  return prepared;
}

} // namespace

void LoadXml(TiXmlDocument& document, const std::filesystem::path& path)
{
  document.Clear();
  ParseXml(document, ReadFile(path), path.string());
}

void ParseXml(TiXmlDocument& document, std::string_view text, std::string_view name)
{
  const auto refuse = [&](std::string reason) {
    document.Clear();
    VESK_THROW_FROM("LoadXml", "Cannot read " << name << ": " << reason);
  };
  const std::string prepared = PrepareForTinyXml(text);
  if (HasMalformedCharacterReference(prepared))
    refuse("It has a malformed character reference");
  if (GreatestDepth(prepared) > kMaximumDepth)
    refuse("Its elements are nested too deep");

  document.Clear();
  document.Parse(prepared.c_str(), nullptr, EncodingOf(prepared));
  if (document.Error())
    refuse(document.ErrorDesc());
  if (!document.RootElement())
    refuse("It has no root element");
}

void SaveXml(const TiXmlDocument& document, const std::filesystem::path& path)
{
  TiXmlPrinter printer;
  document.Accept(&printer);
  WriteFile(path, {printer.CStr(), printer.Size()});
}

std::vector<const TiXmlElement*> ChildElements(const TiXmlNode& parent, std::string_view name)
{
  std::vector<const TiXmlElement*> children;
  for (const TiXmlElement* child = parent.FirstChildElement(); child; child = child->NextSiblingElement())
    if (name.empty() || child->Value() == name)
      children.push_back(child);
  return children;
}

TiXmlElement& AddElement(TiXmlNode& parent, const char* name)
{
  return *parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

} // namespace vesk
