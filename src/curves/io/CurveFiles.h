#pragma once

#include "curves/io/CurveModelDocument.h"
#include "curves/io/CurveSources.h"
#include "curves/io/SubdivisionCurveDocument.h"
#include "platform/io/FileWriter.h"
#include "platform/io/IOAdapter.h"

namespace vesk
{

/// Reads a `TDocument` into a new output, so ask for the output after `Update`.
///
/// A bad file throws nothing: `GetSuccess` is false, and the earlier output stays. There is a warning if the file could
/// not be opened or is no XML.
template <class TSource, class TDocument>
class CurveReader : public TSource, public FileReader
{
public:
  /// By the extension, in lower or in upper case. A series of files cannot be read.
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

  bool GetSuccess() const override { return m_Success; }

protected:
  CurveReader() = default;

  void GenerateOutputInformation() override {}
  void GenerateData() override;

  /// Whether the file can be opened for reading: 1 or 0.
  virtual int CanReadFile(const char* name);

private:
  typename TDocument::Data::Pointer Read();

  /// The pipeline is still updating the output that a run replaces.
  itk::DataObject::Pointer m_ReplacedOutput;
  bool m_Success = false;
};

/// Writes a `TDocument`. It warns when it has no file name, and throws `itk::ExceptionObject` when it has no input,
/// cannot write, or has data that a reader would refuse, such as a point that is not finite. The earlier file then
/// stays.
template <class TDocument>
class CurveWriter : public FileWriterWithInformation
{
public:
  using Data = typename TDocument::Data;

  using FileWriterWithInformation::SetInput;
  void SetInput(Data* data) { SetInput(0, data); }
  void SetInput(unsigned index, Data* data) { SetNthInput(index, data); }
  /// Only input 0 is written. Null when there is no such input.
  Data* GetInput(unsigned index = 0) { return dynamic_cast<Data*>(itk::ProcessObject::GetInput(index)); }

  bool CanWriteDataType(DataNode* node) override;
  bool CanWriteDataType(BaseData* data) override { return dynamic_cast<Data*>(data) != nullptr; }

  const char* GetDefaultFilename() const override { return TDocument::kDefaultFilename; }
  const char* GetFileDialogPattern() const override { return TDocument::kFileDialogPattern; }
  const char* GetDefaultExtension() const override { return TDocument::kExtension; }
  std::vector<std::string> GetPossibleFileExtensions() const override { return {TDocument::kExtension}; }

  /// Empty until a node has passed `CanWriteDataType`.
  std::string GetFileExtension() const override { return m_Extension; }
  /// Empty until a file has been written.
  std::string GetWritenMIMEType() const override { return m_MimeType; }
  bool GetSuccess() const override { return m_Success; }

protected:
  CurveWriter() = default;

  void GenerateData() override;
  virtual void ResizeInputs(unsigned count) { SetNumberOfIndexedInputs(count); }

private:
  std::string m_Extension;
  std::string m_MimeType;
  bool m_Success = false;
};

extern template class CurveReader<CurveModelSource, CurveModelDocument>;
extern template class CurveReader<SubdivisionCurveSource, SubdivisionCurveDocument>;
extern template class CurveWriter<CurveModelDocument>;
extern template class CurveWriter<SubdivisionCurveDocument>;

class CurveModelReader : public CurveReader<CurveModelSource, CurveModelDocument>
{
public:
  VESK_CLASS(CurveModelReader, CurveReader);
  VESK_NEW();

protected:
  CurveModelReader() = default;
};

class SubdivisionCurveReader : public CurveReader<SubdivisionCurveSource, SubdivisionCurveDocument>
{
public:
  VESK_CLASS(SubdivisionCurveReader, CurveReader);
  VESK_NEW();

protected:
  SubdivisionCurveReader() = default;
};

class CurveModelWriter : public CurveWriter<CurveModelDocument>, public CurveModelXmlNames
{
public:
  VESK_CLASS(CurveModelWriter, CurveWriter);
  VESK_NEW();

protected:
  CurveModelWriter() = default;

  /// New inputs are empty models.
  void ResizeInputs(unsigned count) override;
};

class SubdivisionCurveWriter : public CurveWriter<SubdivisionCurveDocument>, public SubdivisionCurveXmlNames
{
public:
  VESK_CLASS(SubdivisionCurveWriter, CurveWriter);
  VESK_NEW();

protected:
  SubdivisionCurveWriter() = default;
};

/// Unlike other factories, these register anew at every call.
template <class TFactory>
struct CurveIOFactory : TFactory
{
  static void RegisterOneFactory() { itk::ObjectFactoryBase::RegisterFactory(TFactory::New()); }
};

using CurveModelIOFactory =
  CurveIOFactory<ReaderFactory<CurveModelReader, "CurveModelIOFactory", "veskCurveModelReader",
                               "CurveModel IO Factory, allows the loading of VESK curve models", "vesk CurveModel IO">>;

using SubdivisionCurveIOFactory =
  CurveIOFactory<ReaderFactory<SubdivisionCurveReader, "SubdivisionCurveIOFactory", "veskSubdivisionCurveReader",
                               "SubdivisionCurve IO Factory, allows the loading of VESK subdivision curves",
                               "vesk SubdivisionCurve IO">>;

using CurveModelWriterFactory = WriterFactory<CurveModelWriter, "vesk::CurveModelWriterFactory", "CurveModelWriter",
                                              "CurveModelWriterFactory", "CurveModel Writer">;

using SubdivisionCurveWriterFactory =
  WriterFactory<SubdivisionCurveWriter, "vesk::SubdivisionCurveWriterFactory", "SubdivisionCurveWriter",
                "SubdivisionCurveWriterFactory", "SubdivisionCurve Writer">;

} // namespace vesk
