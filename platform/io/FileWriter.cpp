#include "platform/io/FileWriter.h"

#include "platform/common/Error.h"
#include "platform/data/DataNode.h"

namespace vesk
{

std::string FileWriter::GetPossibleFileExtensionsAsString() const
{
  std::string patterns;
  for (const std::string& extension : GetPossibleFileExtensions())
    patterns += (patterns.empty() ? "*" : " *") + extension;
  return patterns;
}

bool FileWriter::CanWriteDataType(DataNode* node)
{
  return node && node->GetData();
}

void FileWriter::SetInput(DataNode* node)
{
  if (CanWriteDataType(node))
    SetNthInput(0, node->GetData());
}

void FileWriter::Write()
{
  itk::DataObject* input = GetPrimaryInput();
  if (!input)
    VESK_THROW("Write:Please specify an input!");
  input->Update();
  GenerateData();
}

bool FileWriterWithInformation::CanWriteDataType(DataNode* node)
{
  return Superclass::CanWriteDataType(node) && CanWriteDataType(node->GetData());
}

void FileWriterWithInformation::DoWrite(BaseData* data)
{
  if (!CanWriteDataType(data))
    return;
  SetNthInput(0, data);
  Write();
}

} // namespace vesk
