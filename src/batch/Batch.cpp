#include "batch/Batch.h"

#include "platform/common/Log.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"

#include <set>

namespace itk
{

bool Batch::ForEachFile(const std::function<Outcome(const InputFile&)>& process) const
{
  bool allWritten = true;
  std::set<std::string> baseNames;
  for (const std::string& path : m_Filenames)
  {
    const std::string baseName = ExtractName(path);
    if (!baseNames.insert(baseName).second)
    {
      VESK_ERROR << "Skipped " << path << ": an earlier file has the base name \"" << baseName
                 << "\", and the results would replace each other";
      allWritten = false;
      continue;
    }
    const Outcome outcome = process({path, baseName});
    if (outcome == Outcome::EndOfRun)
      return false;
    allWritten &= outcome == Outcome::Written;
  }
  return allWritten;
}

std::string Batch::CheckSlash(const std::string& folder)
{
  return folder.empty() || folder.ends_with('/') || folder.ends_with('\\') ? folder : folder + '/';
}

std::string Batch::ExtractName(const std::string& path)
{
  const std::size_t slash = path.rfind('/');
  const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  return fileName.substr(0, fileName.find('.'));
}

void Batch::Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters)
{
  for (std::size_t begin = text.find_first_not_of(delimiters); begin != std::string::npos;)
  {
    const std::size_t end = text.find_first_of(delimiters, begin);
    tokens.push_back(text.substr(begin, end - begin));
    begin = text.find_first_not_of(delimiters, end);
  }
}

vesk::DataNode::Pointer Batch::readNode(const std::string& path)
{
  try
  {
    auto factory = vesk::DataNodeFactory::New();
    factory->SetFileName(path);
    factory->Update();
    return factory->GetOutput();
  }
  catch (const std::exception&)
  {
    VESK_ERROR << "Could not read file";
    return nullptr;
  }
}

Batch::ImageType::Pointer Batch::ReadImage(const std::string& path, std::source_location caller)
{
  const vesk::DataNode::Pointer node = readNode(path);
  if (const vesk::Image* image = ImageOf(node))
    return vesk::CastToItkImage<ImageType>(image);
  vesk::LogStream(vesk::LogLevel::Info, caller) << "Failed to read image";
  return nullptr;
}

const vesk::Image* Batch::ImageOf(const vesk::DataNode* node)
{
  const auto* image = node ? node->GetDataAs<vesk::Image>() : nullptr;
  return image && image->IsInitialized() ? image : nullptr;
}

std::ofstream Batch::OpenReport(const std::string& fileName) const
{
  std::ofstream report(OutputPath(fileName), std::ios::binary);
  if (!report)
    VESK_WARN << "Could not open " << OutputPath(fileName);
  report.imbue(std::locale::classic());
  return report;
}

void Batch::SaveBrainVolume(const vesk::DataNode* node, const std::string& path)
{
  const vesk::Image* image = ImageOf(node);
  if (!image)
    return;
  VESK_INFO << "Writing brain volume to file: " << path;
  WriteImage(vesk::CastToItkImage<ImageType>(image), path);
  VESK_INFO << "Brain volume saved";
}

void Batch::SaveResult(ImageType* image, const std::string& fileName) const
{
  auto node = vesk::DataNode::New();
  node->SetData(vesk::ITKImageImport(image));
  SaveBrainVolume(node, OutputPath(fileName));
}

void Batch::WriteImage(ImageType* image, const std::string& path)
{
  vesk::WriteImageFile(*vesk::ITKImageImport(image), path);
}

} // namespace itk
