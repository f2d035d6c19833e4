#include "platform/common/Xml.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <algorithm>

namespace vesk
{
namespace
{

constexpr int kMaximumDepth = 256;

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
  if (text.starts_with("<!"))
    return through(">", 2);

  std::size_t position = text.find_first_of("\"'>");
  while (position != text.npos && text[position] != '>')
    position = text.find_first_of("\"'>", through(text.substr(position, 1), position + 1));
  return position == text.npos ? text.size() : position + 1;
}

bool IsNestedTooDeep(std::string_view text)
{
  int depth = 0;
  for (auto start = text.find('<'); start != text.npos && depth <= kMaximumDepth; start = text.find('<'))
  {
    const std::string_view markup = text.substr(start, MarkupLength(text.substr(start)));
    text.remove_prefix(start + markup.size());
    if (markup.starts_with("</"))
      depth = std::max(depth - 1, 0);
    else if (!markup.starts_with("<!") && !markup.starts_with("<?") && !markup.ends_with("/>"))
      ++depth;
  }
  return depth > kMaximumDepth;
}

std::string PrepareForTinyXml(std::string_view text)
{
  std::string prepared;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!text.substr(i).starts_with("\r\n"))
      prepared += text[i];
  // The parser steps over a whole UTF-8 sequence, even where the text ends inside it.
  prepared.append(4, '\0');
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
  if (IsNestedTooDeep(text))
    refuse("Its elements are nested too deep");

  document.Clear();
  document.Parse(PrepareForTinyXml(text).c_str());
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
