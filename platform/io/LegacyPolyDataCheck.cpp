#include "platform/io/LegacyPolyDataCheck.h"

#include "platform/common/Numbers.h"

#include <vtkInformationKeyLookup.h>
#include <vtkInformationStringVectorKey.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vesk
{
namespace
{

constexpr char kAnnouncesMore[] = "it announces more points, cells or values than it holds";
constexpr char kDamagedMetadata[] = "the metadata of one of its arrays are damaged";

/// How many bytes one value takes in binary. Bits are packed, and each text value comes with its length.
enum : int
{
  kBits = 0,
  kText = -1
};

struct ValueType
{
  std::string_view name;
  int bytes;
  bool isWhole = true;
};

// VTK keeps ids in these files in 32 bits, whatever its own width, and a long in 64, as it is on this platform.
constexpr ValueType kValueTypes[] = {{"bit", kBits},       {"char", 1},           {"signed_char", 1},
                                     {"unsigned_char", 1}, {"short", 2},          {"unsigned_short", 2},
                                     {"int", 4},           {"unsigned_int", 4},   {"vtkidtype", 4},
                                     {"long", 8},          {"unsigned_long", 8},  {"vtktypeint64", 8},
                                     {"vtktypeuint64", 8}, {"float", 4, false},   {"double", 8, false},
                                     {"string", kText},    {"utf8_string", kText}};

// Colours and lookup tables, which name no type.
constexpr ValueType kUnsignedChars{"unsigned_char", 1};
constexpr ValueType kFloats{"float", 4, false};

/// Whether VTK's reader takes the text as a value of the type: it reads a value beyond the range of a float as a
/// failure, and with a text that is no whole number where one belongs, it loses its place. Unsigned 64-bit values may
/// lie beyond the range of signed ones.
bool IsValueOfType(std::string_view word, const ValueType& type)
{
  if (type.isWhole)
    return ParseNumber<long long>(word) || ParseNumber<unsigned long long>(word);
  const double value = ParseNumber<double>(word).value_or(NAN);
  return type.bytes == 4 ? std::abs(value) <= std::numeric_limits<float>::max() : std::isfinite(value);
}

constexpr std::array<std::string_view, 4> kCellLists = {"vertices", "lines", "polygons", "triangle_strips"};

std::string Lower(std::string text)
{
  std::ranges::transform(text, text.begin(), [](unsigned char letter) { return std::tolower(letter); });
  return text;
}

[[noreturn]] void Refuse(const std::string& reason)
{
  throw std::runtime_error(reason);
}

/// The file as VTK's reader takes it: words that white space parts, and the values of each array after the end of the
/// line that announces them.
class LegacyFile
{
public:
  explicit LegacyFile(std::istream& file) : m_File(file)
  {
    m_File.seekg(0, std::ios::end);
    m_Bytes = static_cast<std::uintmax_t>(std::max<std::streamoff>(m_File.tellg(), 0));
    m_File.seekg(0);
  }

  bool isBinary = false;
  int majorVersion = 0;

  std::optional<std::string> NextWord()
  {
    if (m_Pending)
      return std::exchange(m_Pending, std::nullopt);
    if (!ReadWord())
      return std::nullopt;
    return m_Word;
  }

  /// One of many values in text, in room that the next call takes.
  std::string_view Value()
  {
    if (m_Pending)
      m_Word = *std::exchange(m_Pending, std::nullopt);
    else if (!ReadWord())
      Refuse(kAnnouncesMore);
    return m_Word;
  }

  std::string Word()
  {
    const std::optional<std::string> word = NextWord();
    if (!word)
      Refuse(kAnnouncesMore);
    return *word;
  }

  void PutBack(std::string word) { m_Pending = std::move(word); }

  std::string Line()
  {
    std::string line;
    if (!std::getline(m_File, line))
      Refuse(kAnnouncesMore);
    return line;
  }

  /// A number of points, cells, values or components. Even a bit takes room in the file.
  long long Count(std::string_view what)
  {
    const std::string word = Word();
    const std::optional<long long> count = ParseNumber<long long>(word);
    if (!count || *count < 0)
      Refuse(VESK_TEXT("its " << what << " is " << word << ", which is no count"));
    if (static_cast<std::uintmax_t>(*count) > MostValues())
      Refuse(kAnnouncesMore);
    return *count;
  }

  long long Components(std::string_view what)
  {
    const long long components = Count(VESK_TEXT("number of components of " << what));
    if (components == 0)
      Refuse(VESK_TEXT("its " << what << " has no components"));
    return components;
  }

  /// So many values as `tuples` of `components`, as long as the rest of the file could hold them.
  long long ValuesOf(long long tuples, long long components)
  {
    if (components != 0 && static_cast<std::uintmax_t>(tuples) > MostValues() / components)
      Refuse(kAnnouncesMore);
    m_Components = components;
    return tuples * components;
  }

  const ValueType& TypeOf(std::string_view what)
  {
    const std::string word = Word();
    const auto* type = std::ranges::find(kValueTypes, Lower(word), &ValueType::name);
    if (type == std::end(kValueTypes))
      Refuse(VESK_TEXT("its " << what << " are of the unknown type " << word));
    return *type;
  }

  /// Where VTK's reader fails on a value in text, it may lose a colour table that it has begun, so that is refused
  /// here.
  void SkipValues(long long count, const ValueType& type, std::string_view what)
  {
    if (type.bytes == kText)
      return SkipTexts(count);
    if (!isBinary)
    {
      for (long long value = 0; value < count; ++value)
        if (const std::string_view word = Value(); !IsValueOfType(word, type))
          Refuse(VESK_TEXT("its " << what << " hold " << word << ", which is no value of type " << type.name));
      return;
    }
    SkipToData();
    const std::uintmax_t bytes = type.bytes == kBits ? (static_cast<std::uintmax_t>(count) + 7) / 8
                                                     : static_cast<std::uintmax_t>(count) * type.bytes;
    if (bytes > Left())
      Refuse(kAnnouncesMore);
    m_File.ignore(static_cast<std::streamsize>(bytes));
  }

  /// The values of an array, and what VTK's reader takes for their metadata.
  void SkipArray(long long count, const ValueType& type, std::string_view what)
  {
    SkipValues(count, type, what);
    SkipMetadataIfAny();
  }

  /// Calls `take` with each of `count` whole numbers of `bytes` in binary, which only `take` may refuse.
  template <class TTake>
  void ReadWholeNumbers(long long count, int bytes, std::string_view what, TTake take)
  {
    m_Components = 1;
    if (!isBinary)
    {
      for (long long value = 0; value < count; ++value)
      {
        const std::string_view word = Value();
        const std::optional<long long> number = ParseNumber<long long>(word);
        if (!number)
          Refuse(VESK_TEXT("its " << what << " hold " << word << ", which is no whole number"));
        take(*number);
      }
      return;
    }
    SkipToData();
    if (static_cast<std::uintmax_t>(count) > Left() / bytes)
      Refuse(kAnnouncesMore);
    std::vector<unsigned char> chunk;
    for (long long done = 0; done < count;)
    {
      const long long values = std::min<long long>(count - done, 4096);
      chunk.resize(values * bytes);
      m_File.read(reinterpret_cast<char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
      if (!m_File)
        Refuse(kAnnouncesMore);
      for (long long value = 0; value < values; ++value)
        take(BigEndian(&chunk[value * bytes], bytes));
      done += values;
    }
  }

  /// VTK's reader looks for the metadata of an array on the first line after its values, from the rest of the line of
  /// the last value on, that holds more than white space (a zero byte is more), and takes it only where that line
  /// begins with METADATA.
  void SkipMetadataIfAny()
  {
    if (m_File.eof())
      return;
    const std::streampos afterValues = m_File.tellg();
    std::string line;
    while (std::getline(m_File, line) && Trim(line).empty())
      ;
    if (m_File && Lower(line).starts_with("metadata"))
      return SkipMetadata();
    m_File.clear();
    m_File.seekg(afterValues);
  }

private:
  /// A word as `>>` reads it in the classic locale, without the cost that `>>` has for each character.
  bool ReadWord()
  {
    constexpr int kEnd = std::char_traits<char>::eof();
    const auto isSpace = [](int next) { return next == ' ' || (next >= '\t' && next <= '\r'); };
    if (!m_File.good())
    {
      m_File.setstate(std::ios::failbit);
      return false;
    }
    std::streambuf& buffer = *m_File.rdbuf();
    int next = buffer.sgetc();
    while (next != kEnd && isSpace(next))
      next = buffer.snextc();
    m_Word.clear();
    for (; next != kEnd && !isSpace(next); next = buffer.snextc())
      m_Word += static_cast<char>(next);
    if (next == kEnd)
      m_File.setstate(m_Word.empty() ? std::ios::eofbit | std::ios::failbit : std::ios::eofbit);
    return !m_Word.empty();
  }

  /// The names of the components of an array, a line for each, where an empty line is a component without a name, and
  /// keys of its information, two lines for each and one more for each text of a list of texts. An empty line or the
  /// end of the file ends it. VTK's reader passes over other lines, and over keys that it does not know, so that it
  /// may lose its place in a damaged file: such a file is refused here.
  void SkipMetadata()
  {
    for (std::optional<std::string> line; (line = MetadataLine()) && !line->empty();)
    {
      const std::string words = Lower(*line);
      constexpr std::string_view kNames = "component_names", kKeys = "information ";
      if (words.starts_with(kNames))
        SkipMetadataLines(m_Components);
      else if (const std::optional<long long> keys =
                 words.starts_with(kKeys) ? ParseNumber<long long>(words.substr(kKeys.size())) : std::nullopt)
        for (long long key = 0; key < *keys; ++key)
          SkipInformationKey();
      else
        Refuse(kDamagedMetadata);
    }
  }

  /// A line "NAME key LOCATION place" and a line "DATA ...", where a list of texts gives its length and a line for
  /// each.
  void SkipInformationKey()
  {
    InputText name(MetadataLine().value_or(""));
    std::string nameWord, key, locationWord, location, rest;
    name >> nameWord >> key >> locationWord >> location;
    const vtkInformationKey* const known = name && !(name >> rest) && nameWord == "NAME" && locationWord == "LOCATION"
                                             ? vtkInformationKeyLookup::Find(key, location)
                                             : nullptr;
    const std::string data = MetadataLine().value_or("");
    if (!known || !data.starts_with("DATA "))
      Refuse(kDamagedMetadata);
    if (!dynamic_cast<const vtkInformationStringVectorKey*>(known))
      return;
    const std::optional<long long> texts = ParseNumber<long long>(std::string_view(data).substr(5));
    if (!texts || *texts < 0)
      Refuse(kDamagedMetadata);
    SkipMetadataLines(*texts);
  }

  void SkipMetadataLines(long long count)
  {
    for (long long line = 0; line < count; ++line)
      if (!MetadataLine())
        Refuse(kAnnouncesMore);
  }

  std::uintmax_t Left()
  {
    const std::streamoff place = m_File.tellg();
    return place < 0 ? 0 : m_Bytes - std::min<std::uintmax_t>(m_Bytes, static_cast<std::uintmax_t>(place));
  }

  std::uintmax_t MostValues() { return 8 * m_Bytes + 8; }

  /// A line as VTK's reader takes it: up to a zero byte, and without a carriage return at its end. None at the end of
  /// the file.
  std::optional<std::string> MetadataLine()
  {
    std::string line;
    if (!std::getline(m_File, line))
      return std::nullopt;
    line.resize(std::min(line.size(), line.find('\0')));
    if (line.ends_with('\r'))
      line.pop_back();
    return line;
  }

  /// In binary, the values begin on the line after the words that announce them.
  void SkipToData()
  {
    if (m_Pending)
      Refuse(kAnnouncesMore);
    m_File.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }

  static long long BigEndian(const unsigned char* bytes, int size)
  {
    std::uint64_t value = 0;
    for (int byte = 0; byte < size; ++byte)
      value = value << 8 | bytes[byte];
    const int unused = 64 - 8 * size;
    return static_cast<long long>(value << unused) >> unused;
  }

  /// Each text takes a line in ASCII. In binary, the two highest bits of its first byte say whether its length takes
  /// 1, 2, 4 or 8 bytes, which hold it below those two bits.
  void SkipTexts(long long count)
  {
    SkipToData();
    for (long long text = 0; text < count; ++text)
    {
      if (!isBinary)
      {
        Line();
        continue;
      }
      const int first = m_File.get();
      if (first == std::char_traits<char>::eof())
        Refuse(kAnnouncesMore);
      constexpr int kLengthBytes[] = {8, 4, 2, 1};
      std::uint64_t length = first & 0x3F;
      for (int byte = 1; byte < kLengthBytes[first >> 6]; ++byte)
      {
        const int next = m_File.get();
        if (next == std::char_traits<char>::eof())
          Refuse(kAnnouncesMore);
        length = length << 8 | static_cast<unsigned>(next);
      }
      if (length > Left())
        Refuse(kAnnouncesMore);
      m_File.ignore(static_cast<std::streamsize>(length));
    }
  }

  std::istream& m_File;
  std::uintmax_t m_Bytes = 0;
  std::optional<std::string> m_Pending;
  std::string m_Word;
  long long m_Components = 1;
};

/// What the point and cell data must agree with, and the highest point that any cell names.
struct Geometry
{
  long long points = 0;
  std::array<long long, kCellLists.size()> cells{};
  long long highestPoint = -1;
  std::string highestPointList;

  long long Cells() const { return std::accumulate(cells.begin(), cells.end(), 0LL); }

  void Name(long long point, const std::string& list)
  {
    if (point < 0)
      Refuse(VESK_TEXT("its " << list << " name the point " << point));
    if (point > highestPoint)
    {
      highestPoint = point;
      highestPointList = list;
    }
  }

  void RequireNamedPoints() const
  {
    if (highestPoint >= points)
      Refuse(VESK_TEXT("its " << highestPointList << " name the point " << highestPoint << ", but it holds " << points
                              << " points"));
  }
};

void CheckHeader(LegacyFile& file)
{
  constexpr std::string_view kSignature = "# vtk DataFile Version";
  const std::string header = file.Line();
  std::string_view version = header;
  if (!version.starts_with(kSignature))
    Refuse("it does not begin as a legacy VTK file does");
  version.remove_prefix(kSignature.size());
  // VTK takes a version that is not of the form 5.1 as one of the earliest.
  const std::optional<int> major = ConsumeNumber<int>(version);
  if (major && version.starts_with('.'))
    version.remove_prefix(1);
  if (!major || !ConsumeNumber<int>(version))
    Refuse("its header names no version");
  file.majorVersion = *major;
  file.Line();

  const std::string encoding = file.Word();
  if (Lower(encoding) != "ascii" && Lower(encoding) != "binary")
    Refuse(VESK_TEXT("it is neither ASCII nor BINARY, but " << encoding));
  file.isBinary = Lower(encoding) == "binary";

  const std::string dataset = file.Word(), kind = file.Word();
  if (Lower(dataset) != "dataset" || Lower(kind) != "polydata")
    Refuse(VESK_TEXT("it holds no surface but " << dataset << ' ' << kind));
}

/// A cell list as files before version 5 keep it: for each cell, its number of points and then their ids.
long long CheckCountedCells(LegacyFile& file, const std::string& list, Geometry& geometry)
{
  const long long stated = file.Count(VESK_TEXT("number of " << list)), values = file.Count(list + "' size");
  long long cells = 0, idsLeft = 0;
  file.ReadWholeNumbers(values, 4, list, [&](long long value) {
    if (idsLeft > 0)
    {
      geometry.Name(value, list);
      --idsLeft;
      return;
    }
    if (value < 0)
      Refuse(VESK_TEXT("a cell of its " << list << " has " << value << " points"));
    ++cells;
    idsLeft = value;
  });
  if (idsLeft > 0)
    Refuse(VESK_TEXT("the last cell of its " << list << " runs past their " << values << " values"));
  if (cells != stated)
    Refuse(VESK_TEXT("its " << list << " hold " << cells << " cells, not the " << stated << " that they state"));
  return cells;
}

/// Offsets and connectivity, as files of version 5 and later keep a cell list.
int IdBytes(LegacyFile& file, std::string_view array, const std::string& list)
{
  const std::string keyword = file.Word(), type = Lower(file.Word());
  if (Lower(keyword) != array)
    Refuse(VESK_TEXT("its " << list << " lack their " << array));
  if (type != "vtktypeint64" && type != "vtktypeint32")
    Refuse(VESK_TEXT("the " << array << " of its " << list << " are of type " << type << ", not of whole numbers"));
  return type == "vtktypeint64" ? 8 : 4;
}

long long CheckOffsetCells(LegacyFile& file, const std::string& list, Geometry& geometry)
{
  const long long offsets = file.Count(VESK_TEXT("number of " << list << " offsets"));
  const long long ids = file.Count(VESK_TEXT("number of " << list << " ids"));
  long long previous = 0, read = 0;
  file.ReadWholeNumbers(offsets, IdBytes(file, "offsets", list), list, [&](long long offset) {
    if ((read++ == 0 && offset != 0) || offset < previous || offset > ids)
      Refuse(VESK_TEXT("the offsets of its " << list << " do not rise from 0 to their " << ids << " ids"));
    previous = offset;
  });
  file.SkipMetadataIfAny();
  if (previous != ids)
    Refuse(VESK_TEXT("the offsets of its " << list << " do not rise from 0 to their " << ids << " ids"));
  file.ReadWholeNumbers(ids, IdBytes(file, "connectivity", list), list,
                        [&](long long point) { geometry.Name(point, list); });
  file.SkipMetadataIfAny();
  return std::max(offsets - 1, 0LL);
}

/// The arrays of a FIELD section. Those of point or cell data have as many tuples as the section counts.
void CheckFieldData(LegacyFile& file, std::optional<long long> tuples, std::string_view section)
{
  file.Word();
  const long long arrays = file.Count("number of field arrays");
  for (long long array = 0; array < arrays; ++array)
  {
    const std::string name = file.Word();
    if (name == "NULL_ARRAY")
      continue;
    const std::string what = "array " + name;
    const long long components = file.Components(what);
    const long long count = file.Count(VESK_TEXT("number of tuples of " << what));
    if (tuples && count != *tuples)
      Refuse(VESK_TEXT("its " << what << " has " << count << " tuples, but its " << section << " counts " << *tuples));
    const ValueType& type = file.TypeOf(VESK_TEXT("values of " << what));
    file.SkipArray(file.ValuesOf(count, components), type, what);
  }
}

/// One attribute of point or cell data, after its keyword.
void CheckAttribute(LegacyFile& file, const std::string& keyword, long long tuples, std::string_view section)
{
  const std::string name = file.Word(), what = VESK_TEXT(keyword << ' ' << name);
  const auto values = [&](long long components) { return file.ValuesOf(tuples, components); };
  const std::string kind = Lower(keyword);
  if (kind == "scalars")
  {
    const ValueType& type = file.TypeOf("values of " + what);
    std::string next = file.Word();
    long long components = 1;
    if (Lower(next) != "lookup_table")
    {
      file.PutBack(next);
      components = file.Components(what);
      next = file.Word();
    }
    if (Lower(next) != "lookup_table")
      Refuse(VESK_TEXT("its " << what << " name no lookup table"));
    file.Word();
    file.SkipArray(values(components), type, what);
  }
  else if (kind == "color_scalars")
    file.SkipArray(values(file.Components(what)), file.isBinary ? kUnsignedChars : kFloats, what);
  else if (kind == "lookup_table")
    file.SkipValues(file.ValuesOf(file.Count("size of " + what), 4), file.isBinary ? kUnsignedChars : kFloats, what);
  else if (kind == "texture_coordinates")
  {
    const long long components = file.Components(what);
    file.SkipArray(values(components), file.TypeOf("values of " + what), what);
  }
  else
  {
    constexpr std::pair<std::string_view, long long> kFixedComponents[] = {
      {"vectors", 3},    {"normals", 3},      {"tensors", 9},   {"tensors6", 6},
      {"global_ids", 1}, {"pedigree_ids", 1}, {"edge_flags", 1}};
    const auto* fixed = std::ranges::find(kFixedComponents, kind, &std::pair<std::string_view, long long>::first);
    if (fixed == std::end(kFixedComponents))
      Refuse(VESK_TEXT("its " << section << " hold " << keyword << ", which is no kind of point or cell data"));
    file.SkipArray(values(fixed->second), file.TypeOf("values of " + what), what);
  }
}

/// Point and cell data, which come after the surface itself.
void CheckAttributes(LegacyFile& file, const Geometry& geometry)
{
  long long tuples = 0;
  std::string section;
  for (std::optional<std::string> word; (word = file.NextWord());)
  {
    const std::string keyword = Lower(*word);
    if (keyword == "point_data" || keyword == "cell_data")
    {
      const bool points = keyword == "point_data";
      const long long held = points ? geometry.points : geometry.Cells();
      tuples = file.Count(*word);
      section = *word;
      if (tuples != held)
        Refuse(VESK_TEXT("its " << section << " counts " << tuples << (points ? " points" : " cells")
                                << ", but it holds " << held));
    }
    else if (section.empty())
      Refuse(VESK_TEXT("it holds " << *word << " outside point and cell data"));
    else if (keyword == "field")
      CheckFieldData(file, tuples, section);
    else
      CheckAttribute(file, *word, tuples, section);
  }
}

} // namespace

void CheckLegacyPolyData(std::istream& stream)
{
  LegacyFile file(stream);
  CheckHeader(file);
  Geometry geometry;
  for (std::optional<std::string> word; (word = file.NextWord());)
  {
    const std::string keyword = Lower(*word);
    if (const auto* list = std::ranges::find(kCellLists, keyword); list != kCellLists.end())
      geometry.cells[list - kCellLists.begin()] =
        file.majorVersion >= 5 ? CheckOffsetCells(file, *word, geometry) : CheckCountedCells(file, *word, geometry);
    else if (keyword == "points")
    {
      geometry.points = file.Count("number of points");
      const ValueType& type = file.TypeOf("points");
      if (type.bytes == kText || type.bytes == kBits)
        Refuse(VESK_TEXT("its points are of type " << type.name << ", which holds no coordinates"));
      file.SkipArray(file.ValuesOf(geometry.points, 3), type, "points");
    }
    else if (keyword == "field")
      CheckFieldData(file, std::nullopt, "field data");
    else if (keyword == "point_data" || keyword == "cell_data")
    {
      geometry.RequireNamedPoints();
      file.PutBack(*word);
      return CheckAttributes(file, geometry);
    }
    else
      Refuse(VESK_TEXT("it holds " << *word << ", which is no part of a surface"));
  }
  geometry.RequireNamedPoints();
}

} // namespace vesk
