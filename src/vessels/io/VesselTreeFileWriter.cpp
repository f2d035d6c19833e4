#include "vessels/io/VesselTreeFileWriter.h"

#include "platform/common/Error.h"
#include "platform/common/Files.h"

#include <fstream>

namespace vesk
{

void VesselTreeFileWriter::GenerateData()
{
  m_Success = false;
  if (!GetInput())
  {
    itkWarningMacro("Sorry, input to VesselTreeFileWriter is NULL!");
    return;
  }
  if (m_FileName.empty())
  {
    itkWarningMacro("Sorry, filename has not been set!");
    return;
  }
  if (!GetInput()->GetTree())
  {
    itkWarningMacro("Sorry, input vessel tree is empty!");
    return;
  }
  WriteTree(GetInput()->GetTree());
  m_Success = true;
}

void VesselTreeFileWriter::WriteTree(const ArVesselTree& tree) const
{
  bool opened = false;
  try
  {
    WriteSafely(m_FileName, [&](const std::filesystem::path& draft) {
      ClassicStream<std::ofstream> file(draft, std::ios::binary);
      opened = file.is_open();
      file << tree;
      file.close();
      if (!file)
        VESK_THROW("Some error writing vessel tree.");
    });
  }
  catch (const itk::ExceptionObject&)
  {
    if (!opened)
      VESK_THROW("Sorry, file " << m_FileName << " could not be opened for writing!");
    throw;
  }
}

} // namespace vesk
