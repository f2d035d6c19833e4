#pragma once

#include "platform/common/Factory.h"
#include "platform/io/FileReader.h"
#include "platform/pipeline/BaseProcess.h"

namespace vesk
{

inline constexpr Literal kIOAdapterKey = "veskIOAdapter";

/// Stands for one class of reader, so that it can be asked about a file before a reader is made.
class IOAdapterBase : public itk::Object
{
public:
  VESK_CLASS(IOAdapterBase, itk::Object);

  virtual bool CanReadFile(const std::string& fileName, const std::string& filePrefix,
                           const std::string& filePattern) const = 0;

  /// A new reader, which is a FileReader as well, with these three texts set.
  virtual BaseProcess::Pointer CreateIOProcessObject(const std::string& fileName, const std::string& filePrefix,
                                                     const std::string& filePattern) const = 0;

protected:
  IOAdapterBase() = default;
};

template <class TReader>
class IOAdapter : public IOAdapterBase
{
public:
  VESK_CLASS(IOAdapter, IOAdapterBase);
  VESK_NEW();

  bool CanReadFile(const std::string& fileName, const std::string& filePrefix,
                   const std::string& filePattern) const override
  {
    return TReader::CanReadFile(fileName, filePrefix, filePattern);
  }

  BaseProcess::Pointer CreateIOProcessObject(const std::string& fileName, const std::string& filePrefix,
                                             const std::string& filePattern) const override
  {
    const auto reader = TReader::New();
    FileReader& names = *reader;
    names.SetFileName(fileName);
    names.SetFilePrefix(filePrefix);
    names.SetFilePattern(filePattern);
    return reader.GetPointer();
  }

protected:
  IOAdapter() = default;
};

/// Offers a reader to DataNodeFactory.
template <class TReader, Literal FactoryName, Literal ReaderName, Literal FactoryDescription, Literal ReaderDescription>
using ReaderFactory =
  OverrideFactory<IOAdapter<TReader>, FactoryName, kIOAdapterKey, ReaderName, FactoryDescription, ReaderDescription>;

} // namespace vesk
