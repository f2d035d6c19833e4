#include "platform/io/CoreObjectFactory.h"

#include "platform/rendering/BasicMappers.h"

#include <itkVersion.h>

#include <set>

namespace vesk
{
namespace
{

using MultimapType = CoreObjectFactoryBase::MultimapType;

const bool kPresentsFromLoad = (DataNode::SetPresenter(CoreObjectFactory::GetInstance()), true);

MultimapType WritablePatterns()
{
  return {{"*.mha", "MetaImage"},       {"*.mhd", "MetaImage"},     {"*.nii", "NIfTI format"},
          {"*.nii.gz", "NIfTI format"}, {"*.nrrd", "NRRD"},         {"*.obj", "Surface files"},
          {"*.stl", "Surface files"},   {"*.vtk", "Surface files"}, {"*.vtp", "Surface files"}};
}

MultimapType ReadablePatterns()
{
  MultimapType patterns = WritablePatterns();
  patterns.insert({{"*.dcm", "DICOM"}, {"*.hdr", "Analyze"}, {"*.nhdr", "NRRD"}});
  return patterns;
}

std::string FilterEntry(const std::string& description, const std::set<std::string>& patterns)
{
  std::string list;
  for (const std::string& pattern : patterns)
    list += (list.empty() ? "" : " ") + pattern;
  return description + " (" + list + ");;";
}

} // namespace

const char* CoreObjectFactoryBase::GetFileExtensions()
{
  m_FileExtensions = CreateFileExtensions(GetFileExtensionsMap());
  return m_FileExtensions.c_str();
}

const char* CoreObjectFactoryBase::GetSaveFileExtensions()
{
  m_SaveFileExtensions = CreateFileExtensions(GetSaveFileExtensionsMap());
  return m_SaveFileExtensions.c_str();
}

const char* CoreObjectFactoryBase::GetITKSourceVersion() const
{
  return ITK_SOURCE_VERSION;
}

std::string CoreObjectFactoryBase::CreateFileExtensions(const MultimapType& patterns)
{
  std::set<std::string> known;
  std::map<std::string, std::set<std::string>> byDescription;
  for (const auto& [pattern, description] : patterns)
  {
    known.insert(pattern);
    byDescription[description].insert(pattern);
  }

  std::string filter = known.empty() ? "" : FilterEntry("Known files", known);
  for (const auto& [description, group] : byDescription)
    filter += FilterEntry(description, group);
  return filter + "All files (*)";
}

CoreObjectFactory* CoreObjectFactory::GetInstance()
{
  // Never destroyed: a node may still ask for it while the process ends.
  static auto* const instance = new CoreObjectFactory;
  return instance;
}

void CoreObjectFactory::RegisterExtraFactory(CoreObjectFactoryBase* factory)
{
  if (factory && std::ranges::find(m_ExtraFactories, factory, &CoreObjectFactoryBase::Pointer::GetPointer) ==
                   m_ExtraFactories.end())
    m_ExtraFactories.push_back(factory);
}

Mapper::Pointer CoreObjectFactory::CreateMapper(DataNode* node, MapperSlotId slot)
{
  for (const auto& factory : m_ExtraFactories)
    if (const Mapper::Pointer mapper = factory->CreateMapper(node, slot))
      return mapper;
  return CreateBasicMapper(node, slot);
}

void CoreObjectFactory::SetDefaultProperties(DataNode* node)
{
  for (const auto& factory : m_ExtraFactories)
    factory->SetDefaultProperties(node);
  SetBasicDefaultProperties(node);
}

MultimapType CoreObjectFactory::GetFileExtensionsMap() const
{
  MultimapType patterns = ReadablePatterns();
  for (const auto& factory : m_ExtraFactories)
    patterns.merge(factory->GetFileExtensionsMap());
  return patterns;
}

MultimapType CoreObjectFactory::GetSaveFileExtensionsMap() const
{
  MultimapType patterns = WritablePatterns();
  for (const auto& factory : m_ExtraFactories)
    patterns.merge(factory->GetSaveFileExtensionsMap());
  return patterns;
}

CoreObjectFactory::FileWriterList CoreObjectFactory::GetFileWriters() const
{
  FileWriterList writers;
  for (const auto& factory : m_ExtraFactories)
    std::ranges::copy(factory->GetFileWriters(), std::back_inserter(writers));
  std::ranges::copy(CreateAll<FileWriter>(kIOWriterKey.text), std::back_inserter(writers));
  return writers;
}

} // namespace vesk
