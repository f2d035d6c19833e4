#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>

namespace vesk
{

/// A regular file, from any place of which numbers can be read in either byte order.
class BinaryFile
{
public:
  /// Throws `itk::ImageFileReaderException`, with the system's reason, when the file cannot be opened.
  explicit BinaryFile(const std::filesystem::path& path);

  /// In bytes, as are the offsets.
  std::uint64_t GetSize() const { return m_Size; }

  /// Fills all of `values`, or throws `itk::ImageFileReaderException`.
  template <class T>
  void Read(std::uint64_t offset, std::span<T> values, std::endian order = std::endian::little)
  {
    const std::span<std::byte> bytes = std::as_writable_bytes(values);
    ReadBytes(offset, bytes);
    if (order != std::endian::native)
      for (auto value = bytes.begin(); value != bytes.end(); value += sizeof(T))
        std::reverse(value, value + sizeof(T));
  }

  template <class T>
  T Read(std::uint64_t offset, std::endian order = std::endian::little)
  {
    T value;
    Read(offset, std::span<T>(&value, 1), order);
    return value;
  }

private:
  void ReadBytes(std::uint64_t offset, std::span<std::byte> bytes);

  std::ifstream m_Stream;
  std::uint64_t m_Size = 0;
  std::uint64_t m_Position = 0;
};

} // namespace vesk
