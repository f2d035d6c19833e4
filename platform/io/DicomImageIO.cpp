#include "platform/io/DicomImageIO.h"

#include "platform/common/Error.h"
#include "platform/io/DicomHeader.h"

#include <itkMetaDataObject.h>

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
  if (GetSpacing(0) == 1 && GetSpacing(1) == 1)
    UseStatedPixelSpacing();
}

void DicomImageIO::UseStatedPixelSpacing()
{
  std::string text;
  itk::ExposeMetaData(GetMetaDataDictionary(), "0028|0030", text);
  std::ranges::replace(text, '\\', ' ');

  std::string_view numbers = text;
  const double betweenRows = ConsumeNumber<double>(numbers).value_or(0);
  const double betweenColumns = ConsumeNumber<double>(numbers).value_or(0);
  if (betweenRows > 0 && betweenColumns > 0)
  {
    SetSpacing(0, betweenColumns);
    SetSpacing(1, betweenRows);
  }
}

} // namespace vesk
