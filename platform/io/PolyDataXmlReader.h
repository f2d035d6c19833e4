#pragma once

#include <vtkXMLPolyDataReader.h>

#include <iosfwd>

namespace vesk
{

/// Reads a ".vtp" document from a stream, and holds each size in it against the document's length. VTK's own reader
/// allocates whatever a file asks for, and reads only from a named file, or from a string that it copies twice.
///
/// Like every VTK reader, it reports a bad document to VTK's output window.
class PolyDataXmlReader : public vtkXMLPolyDataReader
{
public:
  static PolyDataXmlReader* New();
  vtkTypeMacro(PolyDataXmlReader, vtkXMLPolyDataReader);

  /// The stream must be able to seek, and outlive the update.
  void SetDocument(std::istream& document);

private:
  int OpenVTKString() override;
  void CloseVTKString() override { Stream = nullptr; }

  int ReadVTKFile(vtkXMLDataElement* root) override;
  void ReadXMLData() override;
  int ReadArrayValues(vtkXMLDataElement* element, vtkIdType arrayIndex, vtkAbstractArray* array, vtkIdType startIndex,
                      vtkIdType count, FieldType type) override;

  std::istream* m_Document = nullptr;
  double m_Bytes = 0;      ///< of the document
  double m_MostValues = 0; ///< that these can stand for
};

} // namespace vesk
