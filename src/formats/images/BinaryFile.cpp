#include "formats/images/BinaryFile.h"

#include "platform/io/FileErrors.h"

#include <cerrno>

namespace vesk
{

BinaryFile::BinaryFile(const std::filesystem::path& path)
{
  // The size comes first: it refuses a pipe, on which opening would wait for ever.
  std::error_code error;
  m_Size = std::filesystem::file_size(path, error);
  if (error)
    ThrowReaderError(error.message());

  m_Stream.open(path, std::ios::binary);
  if (!m_Stream)
    ThrowReaderError(std::generic_category().message(errno));
}

void BinaryFile::ReadBytes(std::uint64_t offset, std::span<std::byte> bytes)
{
  // Even a seek that goes nowhere empties the stream's buffer.
  if (offset != m_Position)
    m_Stream.seekg(static_cast<std::streamoff>(offset));
  if (!m_Stream.read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes)))
    ThrowReaderError("read error");
  m_Position = offset + bytes.size();
}

} // namespace vesk
