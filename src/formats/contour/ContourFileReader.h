#pragma once

#include "platform/data/Contour.h"
#include "platform/io/IOAdapter.h"

class TiXmlElement;

namespace vesk
{

/// Reads a ".vtc" file into a new contour, so ask for the output after `Update`. A bad file throws nothing.
///
/// A file that is unreadable, no XML or of a later version gives no contour. One with a coordinate or a width that is
/// missing or no number is reported on standard error; its contour, with 0 and 3 in their places, comes from GetOutput
/// but is no output of the process, and so never reaches the workbench.
class ContourFileReader : public BaseProcess, public FileReader
{
public:
  VESK_CLASS(ContourFileReader, BaseProcess);
  VESK_NEW();

  /// The name must end in ".vtc" or ".VTC", and the file must be XML with a "Version" element.
  static bool CanReadFile(const std::string& fileName, const std::string& filePrefix, const std::string& filePattern);

  /// Reads at every call.
  void Update() override { GenerateData(); }

  /// Null when the last read gave none.
  Contour* GetOutput() const { return m_Contour; }

  /// Whether the last read gave a contour without errors.
  bool GetSuccess() const override { return GetPrimaryOutput() != nullptr; }

protected:
  ContourFileReader() = default;

  void GenerateData() override;

  /// Does nothing for an unknown version.
  void ReadContour(const TiXmlElement& element, int version);
  void ReadContourV1(const TiXmlElement& element);

private:
  void DropContour();

  Contour::Pointer m_Contour;
};

using ContourFileIOFactory =
  ReaderFactory<ContourFileReader, "ContourFileIOFactory", "veskContourFileReader",
                "ContourFile IO Factory, allows the loading of contour files", "vesk Contour IO">;

} // namespace vesk
