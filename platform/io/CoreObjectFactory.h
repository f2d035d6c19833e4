#pragma once

#include "platform/io/FileWriter.h"
#include "platform/rendering/Mapper.h"

#include <map>

namespace vesk
{

/// What a library tells the workbench about its data types: their mappers, default properties, file patterns and
/// writers.
class CoreObjectFactoryBase : public itk::Object
{
public:
  VESK_CLASS(CoreObjectFactoryBase, itk::Object);

  /// From a pattern ("*.nrrd") to a description. A pattern may stand in it several times.
  using MultimapType = std::multimap<std::string, std::string>;
  using FileWriterList = std::vector<FileWriter::Pointer>;

  /// A mapper that is bound to the node; null for data or a slot that the factory does not serve.
  virtual Mapper::Pointer CreateMapper(DataNode* node, MapperSlotId slot) = 0;

  /// Leaves a node with other data untouched.
  virtual void SetDefaultProperties(DataNode* node) = 0;

  virtual MultimapType GetFileExtensionsMap() const = 0;
  virtual MultimapType GetSaveFileExtensionsMap() const = 0;

  /// The maps as by CreateFileExtensions. Each text is valid until the next call of the same function.
  const char* GetFileExtensions();
  const char* GetSaveFileExtensions();

  virtual FileWriterList GetFileWriters() const { return m_FileWriters; }

  const char* GetITKSourceVersion() const;
  const char* GetDescription() const { return "Core Object Factory"; }

  /// A file dialog's filter: "Known files (*.a *.b *.c);;First (*.a *.b);;Second (*.c);;All files (*)". Descriptions
  /// and patterns are sorted, and none is repeated.
  static std::string CreateFileExtensions(const MultimapType& patterns);

protected:
  CoreObjectFactoryBase() = default;

  FileWriterList m_FileWriters;

private:
  std::string m_FileExtensions;
  std::string m_SaveFileExtensions;
};

/// The toolkit's own data types together with those of every registered factory. It presents all nodes from the moment
/// the library is loaded. For use on one thread.
class CoreObjectFactory : public CoreObjectFactoryBase, public NodePresenter
{
public:
  VESK_CLASS(CoreObjectFactory, CoreObjectFactoryBase);

  static CoreObjectFactory* GetInstance();

  /// For the rest of the process. Registering the same object again does nothing.
  void RegisterExtraFactory(CoreObjectFactoryBase* factory);

  /// Asks the registered factories first, in order, since their data may derive from the toolkit's.
  Mapper::Pointer CreateMapper(DataNode* node, MapperSlotId slot) override;
  void SetDefaultProperties(DataNode* node) override;

  MultimapType GetFileExtensionsMap() const override;
  MultimapType GetSaveFileExtensionsMap() const override;

  /// The registered factories' writers, then a new one of each class that is offered under "IOWriter".
  FileWriterList GetFileWriters() const override;

private:
  CoreObjectFactory() = default;

  itk::Object::Pointer CreateMapperFor(DataNode* node, MapperSlotId slot) override { return CreateMapper(node, slot); }

  std::vector<CoreObjectFactoryBase::Pointer> m_ExtraFactories;
};

} // namespace vesk
