#include "formats/images/KretzFile.h"

#include "platform/io/FileErrors.h"

namespace vesk
{
namespace
{

constexpr std::string_view kIdentification = "KRETZFILE 1.0   ";
constexpr std::uint64_t kTagHeaderBytes = 8;

constexpr std::uint16_t kEndMark = 0xFFFF; // as both group and element
constexpr std::uint16_t kMaskGroup = 0x0001;
constexpr std::uint16_t kMaskElement = 0x0100;
constexpr std::uint16_t kCompressionGroup = 0x0002;
constexpr std::uint16_t kCompressionElements[] = {0x1000, 0x1100, 0x1200};

// In these groups, the element's third hexadecimal digit is the volume, and its lowest says which of its values.
constexpr std::uint16_t kExtentGroup = 0xC000;
constexpr std::uint16_t kVoxelSizeGroup = 0xC100;
constexpr std::uint16_t kVoxelGroup = 0xD000;

constexpr std::array kCapsulationOfVolume = {kGreyVolume, kColorDopplerVolume, kPowerDopplerVolume};
constexpr std::uint32_t kKnownMaskBits = 0xF;

constexpr char kUnexpectedEnd[] = "unexpected EOF";
constexpr char kUnsupportedType[] = "unsupported filetype";

BinaryFile Open(const std::filesystem::path& path)
{
  try
  {
    return BinaryFile(path);
  }
  catch (const itk::ExceptionObject&)
  {
    ThrowReaderError("cannot open file");
  }
}

bool IsComplete(const stVOLUME& volume)
{
  const auto [x, y, z] = volume.extents;
  return !volume.voxels.empty() && std::uint64_t{x} * y * z == volume.voxels.size();
}

} // namespace

KretzFile::KretzFile(const std::filesystem::path& path) : m_File(Open(path))
{
  CheckIdentification();
  ReadMask();
}

std::map<enumCapsulation, stVOLUME> KretzFile::ReadVolumes()
{
  std::map<enumCapsulation, stVOLUME> volumes;
  try
  {
    ForEachTag([&](const Tag& tag) {
      if (const unsigned index = tag.element >> 8 & 0xF; index < kCapsulationOfVolume.size())
        ReadInto(volumes[kCapsulationOfVolume[index]], tag);
    });
  }
  catch (const std::bad_alloc&)
  {
    ThrowReaderError("memory allocation error");
  }
  std::erase_if(volumes, [&](const auto& entry) { return !(m_Mask & entry.first) || !IsComplete(entry.second); });
  return volumes;
}

void KretzFile::CheckIdentification()
{
  std::string identification(kIdentification.size(), '\0');
  m_File.Read<char>(0, identification);
  if (identification != kIdentification)
    ThrowReaderError("incorrect file ID");
}

void KretzFile::ReadMask()
{
  ForEachTag([&](const Tag& tag) {
    if (tag.group == kCompressionGroup && std::ranges::count(kCompressionElements, tag.element) > 0)
      ThrowReaderError("reading of compressed files not supported");
    if (tag.group != kMaskGroup || tag.element != kMaskElement)
      return;
    m_Mask = ValueOf<std::uint32_t>(tag);
    if (!(m_Mask & kKnownMaskBits))
      ThrowReaderError(kUnsupportedType);
  });
  if (m_Mask == 0)
    ThrowReaderError(kUnsupportedType);
}

void KretzFile::ReadInto(stVOLUME& volume, const Tag& tag)
{
  const unsigned item = tag.element & 0xF;
  if (tag.group == kExtentGroup && item >= 1 && item <= volume.extents.size())
    volume.extents[item - 1] = ValueOf<std::uint16_t>(tag);
  else if (tag.group == kVoxelSizeGroup)
    volume.voxelSize = ValueOf<double>(tag);
  else if (tag.group == kVoxelGroup && (item & 1))
  {
    volume.voxels.resize(tag.length);
    m_File.Read<unsigned char>(tag.payload, volume.voxels);
  }
}

void KretzFile::ForEachTag(const std::function<void(const Tag&)>& visit)
{
  for (Tag tag = TagAt(kIdentification.size()); tag.group != kEndMark || tag.element != kEndMark;
       tag = TagAt(tag.payload + tag.length))
    visit(tag);
}

KretzFile::Tag KretzFile::TagAt(std::uint64_t offset)
{
  if (offset + kTagHeaderBytes > m_File.GetSize())
    ThrowReaderError(kUnexpectedEnd);
  const Tag tag{.group = m_File.Read<std::uint16_t>(offset),
                .element = m_File.Read<std::uint16_t>(offset + 2),
                .length = m_File.Read<std::uint32_t>(offset + 4),
                .payload = offset + kTagHeaderBytes};
  if (tag.payload + tag.length > m_File.GetSize())
    ThrowReaderError(kUnexpectedEnd);
  return tag;
}

template <class T>
T KretzFile::ValueOf(const Tag& tag)
{
  if (tag.length < sizeof(T))
    ThrowReaderError(kUnexpectedEnd);
  return m_File.Read<T>(tag.payload);
}

} // namespace vesk
