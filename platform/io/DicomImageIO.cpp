#include "platform/io/DicomImageIO.h"

#include "platform/common/Error.h"
#include "platform/io/DicomHeader.h"

namespace vesk
{

bool DicomImageIO::CanReadFile(const char* fileName)
{
  if (std::error_code unreadable; !std::filesystem::is_regular_file(fileName, unreadable))
    return false;
  try
  {
    return ReadDicomHeader(fileName).has_value();
  }
  catch (const std::runtime_error&)
  {
    return true;
  }
}

void DicomImageIO::ReadImageInformation()
{
  std::optional<DicomHeader> header;
  try
  {
    header = ReadDicomHeader(m_FileName);
  }
  catch (const std::runtime_error& error)
  {
    VESK_THROW(error.what());
  }
  if (!header || !header->hasPixels)
    VESK_THROW("it holds no DICOM image");
  Superclass::ReadImageInformation();
}

} // namespace vesk
