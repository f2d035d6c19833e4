#include "formats/surface/URIFileReader.h"

#include "platform/common/Log.h"
#include "platform/common/Settings.h"
#include "platform/io/FileErrors.h"
#include "platform/io/SurfaceFiles.h"

#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iostream>

namespace vesk
{
namespace
{

/// Unscrambles a file block by block as it is read, so that the document is never in memory as a whole.
class UnscramblingBuffer : public std::streambuf
{
public:
  UnscramblingBuffer(const std::string& fileName, unsigned char key) : m_Key(key)
  {
    RequireReadable(fileName);
    m_File.open(fileName, std::ios::in | std::ios::binary);
  }

private:
  static constexpr std::size_t kBlockBytes = 16 * 1024;

  int_type underflow() override
  {
    const std::streamsize length = m_File.sgetn(m_Block.data(), kBlockBytes);
    std::ranges::for_each(m_Block, [key = m_Key](char& byte) { byte ^= key; });
    setg(m_Block.data(), m_Block.data(), m_Block.data() + length);
    return length > 0 ? traits_type::to_int_type(m_Block.front()) : traits_type::eof();
  }

  pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode mode) override
  {
    const off_type readAhead = from == std::ios::cur ? egptr() - gptr() : 0;
    setg(nullptr, nullptr, nullptr);
    return m_File.pubseekoff(offset - readAhead, from, mode);
  }

  pos_type seekpos(pos_type position, std::ios::openmode mode) override
  {
    return seekoff(position, std::ios::beg, mode);
  }

  std::filebuf m_File;
  std::array<char, kBlockBytes> m_Block{};
  unsigned char m_Key;
};

vtkSmartPointer<vtkPolyData> ReadScrambled(const std::string& fileName)
{
  UnscramblingBuffer document(fileName, settings::SurfaceKey());
  try
  {
    return ParsePolyDataXml(document);
  }
  catch (const std::runtime_error& error)
  {
    throw std::runtime_error(MessageOf(error) + " (is VANTOR_SURFACE_KEY its producer's key?)");
  }
}

} // namespace

bool URIFileReader::CanReadFile(const std::string& fileName, const std::string&, const std::string&)
{
  return HasExtension(fileName, ".uri");
}

void URIFileReader::GenerateData()
{
  if (m_FileName.empty())
    return;

  VESK_PRINT << "Loading " << m_FileName << " as uri...";
  const Surface::Pointer surface = GetOutput();
  surface->SetVtkPolyData(nullptr);
  try
  {
    surface->SetVtkPolyData(ReadScrambled(m_FileName));
  }
  catch (const std::exception& error)
  {
    ThrowReaderError(MessageOf(error));
  }
}

} // namespace vesk
