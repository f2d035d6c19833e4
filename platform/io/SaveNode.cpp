#include "platform/io/SaveNode.h"

#include "platform/common/Error.h"
#include "platform/io/CoreObjectFactory.h"
#include "platform/io/ImageFiles.h"
#include "platform/io/SurfaceFiles.h"

namespace vesk
{
namespace
{

CoreObjectFactory::FileWriterList WritersFor(DataNode* node)
{
  auto writers = CoreObjectFactory::GetInstance()->GetFileWriters();
  std::erase_if(writers, [&](FileWriter* writer) { return !writer->CanWriteDataType(node); });
  return writers;
}

bool TakesExtension(const FileWriter& writer, const std::filesystem::path& path)
{
  return std::ranges::any_of(writer.GetPossibleFileExtensions(),
                             [&](const std::string& extension) { return HasExtension(path.string(), extension); });
}

/// With a writer of its own, since the listed ones live on and would keep the data alive.
void WriteWithAnother(const FileWriter& listed, DataNode* node, const std::filesystem::path& path)
{
  const FileWriter::Pointer writer = static_cast<FileWriter*>(listed.CreateAnother().GetPointer());
  writer->SetFileName(path.string());
  writer->SetInput(node);
  writer->Write();
  if (!writer->GetSuccess())
    VESK_THROW_FROM("SaveNode", "Cannot write " << path.string() << ".");
}

ImageNotes NotesOf(const DataNode& node, std::span<const std::string_view> keys)
{
  ImageNotes notes;
  for (const std::string_view key : keys)
    if (const auto value = node.GetStringProperty(key); value && !value->empty())
      notes.emplace(key, *value);
  return notes;
}

} // namespace

std::vector<std::string> GetSaveExtensions(DataNode* node)
{
  std::vector<std::string> extensions;
  for (const FileWriter::Pointer& writer : WritersFor(node))
    for (const std::string& extension : writer->GetPossibleFileExtensions())
      if (std::ranges::find(extensions, extension) == extensions.end())
        extensions.push_back(extension);

  if (node->GetDataAs<Image>())
    extensions.insert(extensions.end(), {".nii.gz", ".nii", ".mha", ".mhd", ".nrrd"});
  if (node->GetDataAs<Surface>())
    extensions.insert(extensions.end(), {".vtp", ".vtk", ".stl", ".obj"});
  return extensions;
}

void SaveNode(DataNode* node, const std::filesystem::path& path, std::span<const std::string_view> notedKeys)
{
  const ImageNotes notes = NotesOf(*node, notedKeys);
  for (const FileWriter::Pointer& writer : WritersFor(node))
    if (TakesExtension(*writer, path))
    {
      if (!notes.empty())
        VESK_THROW_FROM("SaveNode", "Cannot write " << path.string() << ": this format does not keep \""
                                                    << notes.begin()->first << "\".");
      return WriteWithAnother(*writer, node, path);
    }

  if (const auto* image = node->GetDataAs<Image>())
    return WriteImageFile(*image, path, notes);
  if (const auto* surface = node->GetDataAs<Surface>())
    return WriteSurfaceFile(*surface, path);
  VESK_THROW_FROM("SaveNode", "Cannot write " << path.string() << ": no writer saves \"" << node->GetName()
                                              << "\" in this format.");
}

} // namespace vesk
