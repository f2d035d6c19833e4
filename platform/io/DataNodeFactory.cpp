#include "platform/io/DataNodeFactory.h"

#include "platform/io/FileErrors.h"
#include "platform/io/IOAdapter.h"
#include "platform/io/ImageFiles.h"
#include "platform/io/SurfaceFiles.h"

#include <itksys/SystemTools.hxx>

namespace vesk
{
namespace
{

/// Each with the notes that its file kept for its node.
using DataList = std::vector<std::pair<BaseData::Pointer, ImageNotes>>;

constexpr Color kLiverColor{0.87f, 0.51f, 0.40f};
constexpr Color kOtherOrganColor{1, 0, 0};

BaseProcess::Pointer FindReader(const FileNames& file)
{
  for (const IOAdapterBase::Pointer& adapter : CreateAll<IOAdapterBase>(kIOAdapterKey.text))
    if (adapter->CanReadFile(file.GetFileName(), file.GetFilePrefix(), file.GetFilePattern()))
      return adapter->CreateIOProcessObject(file.GetFileName(), file.GetFilePrefix(), file.GetFilePattern());
  return nullptr;
}

DataList RunReader(BaseProcess& reader, DataStorage* storage)
{
  auto* sceneReader = dynamic_cast<SceneFileReader*>(&reader);
  if (sceneReader)
    sceneReader->SetDataStorage(storage);

  // A reader may replace its output while the pipeline is still updating the first one.
  const auto firstOutputs = reader.GetIndexedOutputs();
  reader.Update();
  if (!dynamic_cast<const FileReader&>(reader).GetSuccess())
    throw std::runtime_error("it is damaged");

  DataList outputs;
  for (const itk::DataObject::Pointer& output : reader.GetIndexedOutputs())
    if (auto* data = dynamic_cast<BaseData*>(output.GetPointer()))
      outputs.emplace_back(data, ImageNotes{});
  if (outputs.empty() && !sceneReader)
    throw std::runtime_error("it is damaged, or holds no data");
  return outputs;
}

/// The reader dies here, and with it the outputs' link to the file.
DataList ReadData(const FileNames& file, DataStorage* storage)
{
  const std::filesystem::path path = file.GetFileName();
  if (const BaseProcess::Pointer reader = WhileReading(path, [&] { return FindReader(file); }))
    return WhileReading(path, [&] { return RunReader(*reader, storage); });
  if (std::filesystem::is_directory(path) || IsImageFile(path))
  {
    ImageNotes notes;
    const Image::Pointer image = ReadImageFile(path, &notes);
    return {{image, std::move(notes)}};
  }
  if (HasSurfaceExtension(path))
    return {{ReadSurfaceFile(path), ImageNotes{}}};
  ThrowCannotRead(path, "it is of no known format");
}

/// Without folder and extension, a compressed file having two of those.
std::string NameAfter(std::filesystem::path path)
{
  if (std::filesystem::is_directory(path))
    return std::filesystem::canonical(path).filename().string();
  if (HasExtension(path.string(), ".gz"))
    path.replace_extension();
  return path.stem().string();
}

DataNode::Pointer MakeNode(BaseData* data, const ImageNotes& notes, const std::filesystem::path& path)
{
  const auto node = DataNode::New();
  const auto* name = data->GetPropertyList()->GetProperty<StringProperty>("name");
  node->SetName(name ? name->GetValue() : NameAfter(path));
  node->SetData(data);
  for (const auto& [key, value] : notes)
    node->SetStringProperty(key, value);
  return node;
}

} // namespace

Color DataNodeFactory::DefaultColorForOrgan(const std::string& organ)
{
  return itksys::SystemTools::LowerCase(organ) == "liver" ? kLiverColor : kOtherOrganColor;
}

void DataNodeFactory::GenerateData()
{
  m_Nodes.clear();
  DataStorage::Nodes nodes;
  for (const auto& [data, notes] : ReadData(*this, m_DataStorage))
    nodes.push_back(MakeNode(data, notes, m_FileName));
  m_Nodes = std::move(nodes);
}

} // namespace vesk
