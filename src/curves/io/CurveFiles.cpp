#include "curves/io/CurveFiles.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "platform/common/Xml.h"

#include <fstream>

namespace vesk
{
namespace
{

template <class TDocument>
bool CanBeReadBack(const std::string& text)
{
  TiXmlDocument document;
  ParseXml(document, text, TDocument::kDefaultFilename);
  return TDocument::Read(*document.RootElement()) != nullptr;
}

} // namespace

template <class TSource, class TDocument>
bool CurveReader<TSource, TDocument>::CanReadFile(const std::string& fileName, const std::string& filePrefix,
                                                  const std::string& filePattern)
{
  return (filePrefix.empty() || filePattern.empty()) && HasExtension(fileName, TDocument::kExtension);
}

template <class TSource, class TDocument>
int CurveReader<TSource, TDocument>::CanReadFile(const char* name)
{
  return std::ifstream(name).is_open();
}

template <class TSource, class TDocument>
void CurveReader<TSource, TDocument>::GenerateData()
{
  m_Success = false;
  if (const auto data = Read())
  {
    m_ReplacedOutput = this->GetOutput();
    this->SetOutput(data);
    m_Success = true;
  }
}

template <class TSource, class TDocument>
typename TDocument::Data::Pointer CurveReader<TSource, TDocument>::Read()
{
  if (m_FileName.empty())
  {
    itkWarningMacro("Sorry, filename has not been set!");
    return nullptr;
  }
  if (!CanReadFile(m_FileName.c_str()))
  {
    itkWarningMacro("Sorry, can't read file " << m_FileName << "!");
    return nullptr;
  }

  try
  {
    TiXmlDocument document;
    LoadXml(document, m_FileName);
    return TDocument::Read(*document.RootElement());
  }
  catch (const itk::ExceptionObject&)
  {
    itkWarningMacro("Sorry, an error occurred during parsing!");
    return nullptr;
  }
}

template <class TDocument>
bool CurveWriter<TDocument>::CanWriteDataType(DataNode* node)
{
  if (!FileWriterWithInformation::CanWriteDataType(node))
    return false;
  m_Extension = TDocument::kExtension;
  return true;
}

template <class TDocument>
void CurveWriter<TDocument>::GenerateData()
{
  m_Success = false;
  if (m_FileName.empty())
  {
    itkWarningMacro("Sorry, filename has not been set!");
    return;
  }

  const std::string text = TDocument::Write(*GetInput());
  if (!CanBeReadBack<TDocument>(text))
    VESK_THROW("The curve was not saved, because " << m_FileName << " could not be read again.");

  bool isOpened = false;
  try
  {
    WriteSafely(m_FileName, [&](const std::filesystem::path& draft) {
      isOpened = true;
      WriteFile(draft, text);
    });
  }
  catch (const itk::ExceptionObject&)
  {
    VESK_THROW(
      (isOpened ? "Some error during point set writing." : "Sorry, file " + m_FileName + " could not be opened!"));
  }
  m_MimeType = TDocument::kMimeType;
  m_Success = true;
}

void CurveModelWriter::ResizeInputs(unsigned count)
{
  const unsigned before = GetNumberOfIndexedInputs();
  Superclass::ResizeInputs(count);
  for (unsigned index = before; index < count; ++index)
    SetInput(index, CurveModel::New());
}

template class CurveReader<CurveModelSource, CurveModelDocument>;
template class CurveReader<SubdivisionCurveSource, SubdivisionCurveDocument>;
template class CurveWriter<CurveModelDocument>;
template class CurveWriter<SubdivisionCurveDocument>;

} // namespace vesk
