#pragma once

#include "platform/io/FileWriter.h"
#include "vessels/data/VesselTreeData.h"

namespace vesk
{

/// Writes the tree of time step 0 as a ".ves" file, with six significant digits.
///
/// Without a file name, or for an empty tree handle, it warns and writes nothing: ask GetSuccess. When the file cannot
/// be written, or a point is not finite, it throws `itk::ExceptionObject`, and an earlier file stays.
class VesselTreeFileWriter : public FileWriterWithInformation
{
public:
  VESK_CLASS(VesselTreeFileWriter, FileWriterWithInformation);
  VESK_NEW();

  using Superclass::SetInput;
  void SetInput(const VesselTreeData* data) { SetNthInput(0, const_cast<VesselTreeData*>(data)); }
  const VesselTreeData* GetInput() const { return dynamic_cast<const VesselTreeData*>(GetPrimaryInput()); }

  using Superclass::CanWriteDataType;
  bool CanWriteDataType(BaseData* data) override { return dynamic_cast<VesselTreeData*>(data) != nullptr; }

  std::vector<std::string> GetPossibleFileExtensions() const override { return {".ves", ".uvg", ".dvg"}; }
  const char* GetDefaultFilename() const override { return "VesselTree.ves"; }
  const char* GetFileDialogPattern() const override { return "VESK VesselTree (*.ves)"; }
  const char* GetDefaultExtension() const override { return ".ves"; }

  bool GetSuccess() const override { return m_Success; }

protected:
  VesselTreeFileWriter() = default;

  void GenerateData() override;

private:
  void WriteTree(const ArVesselTree& tree) const;

  bool m_Success = false;
};

} // namespace vesk
