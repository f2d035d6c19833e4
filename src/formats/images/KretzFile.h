#pragma once

#include "formats/images/BinaryFile.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace vesk
{

/// What a volume of a Kretz file shows. Each value is that volume's bit in the file's mask.
enum enumCapsulation : unsigned
{
  kGreyVolume = 1,
  kColorDopplerVolume = 2,
  kPowerDopplerVolume = 4,
};

struct stVOLUME
{
  std::array<std::uint16_t, 3> extents{};
  double voxelSize = 0;              ///< metres, along all axes; 0 when the file gives none
  std::vector<unsigned char> voxels; ///< x runs fastest
};

/// A 3-D ultrasound file: an identification and a list of tags. Every failure is an `itk::ImageFileReaderException`
/// with a short reason, such as "unexpected EOF".
class KretzFile
{
public:
  /// Checks the identification and the whole list of tags, without reading any voxels. Refuses a compressed file.
  explicit KretzFile(const std::filesystem::path& path);

  /// The volumes that the mask announces, less those that are empty or whose extents do not match their voxels.
  std::map<enumCapsulation, stVOLUME> ReadVolumes();

private:
  struct Tag
  {
    std::uint16_t group;
    std::uint16_t element;
    std::uint32_t length;  ///< of the payload, in bytes
    std::uint64_t payload; ///< its offset in the file
  };

  void CheckIdentification();
  void ReadMask();
  void ReadInto(stVOLUME& volume, const Tag& tag);

  /// Visits each tag before the end tag. Its payload lies within the file.
  void ForEachTag(const std::function<void(const Tag&)>& visit);
  Tag TagAt(std::uint64_t offset);

  template <class T>
  T ValueOf(const Tag& tag);

  BinaryFile m_File;
  std::uint32_t m_Mask = 0;
};

} // namespace vesk
