#pragma once

#include "platform/data/Contour.h"
#include "platform/io/FileWriter.h"

namespace vesk
{

/// Writes a contour as a ".vtc" file, in world millimetres with six significant digits. No factory offers it.
///
/// ".vtc" is appended to the file name unless its first occurrence is the name's end. Without a file name the writer
/// warns and writes nothing. When the file cannot be written, or a number is not finite, it throws
/// `itk::ExceptionObject`, and an earlier file stays.
class ContourFileWriter : public FileWriter
{
public:
  VESK_CLASS(ContourFileWriter, FileWriter);
  VESK_NEW();

  using Superclass::SetInput;
  void SetInput(const Contour* contour) { SetNthInput(0, const_cast<Contour*>(contour)); }
  const Contour* GetInput() const { return dynamic_cast<const Contour*>(GetPrimaryInput()); }

  bool CanWriteDataType(DataNode* node) override;

  std::string GetFileExtension() const override { return ".vtc"; }
  std::vector<std::string> GetPossibleFileExtensions() const override { return {GetFileExtension()}; }
  std::string GetWritenMIMEType() const override { return "application/VESK.Contour"; }

  bool GetSuccess() const override { return m_Success; }

protected:
  ContourFileWriter() = default;

  void GenerateData() override;

private:
  bool m_Success = false;
};

} // namespace vesk
