#pragma once

#include "platform/common/Factory.h"
#include "platform/io/FileNames.h"

#include <itkProcessObject.h>

#include <vector>

namespace vesk
{

class BaseData;
class DataNode;

/// Writes input 0 to a file, in GenerateData.
class FileWriter : public itk::ProcessObject, public FileNames
{
public:
  VESK_CLASS(FileWriter, itk::ProcessObject);

  /// Each with its dot.
  virtual std::vector<std::string> GetPossibleFileExtensions() const = 0;

  /// As patterns: "*.ves *.uvg".
  std::string GetPossibleFileExtensionsAsString() const;

  /// Empty unless the writer has one to tell.
  virtual std::string GetFileExtension() const { return ""; }
  virtual std::string GetWritenMIMEType() const { return ""; }

  /// A writer narrows this, which asks only that the node hold data, to its own class of data.
  virtual bool CanWriteDataType(DataNode* node);

  /// Makes the node's data the input, if CanWriteDataType.
  virtual void SetInput(DataNode* node);

  /// Brings the input up to date and writes it, at every call. Throws without an input.
  virtual void Write();
  void Update() override { Write(); }

  /// Whether the last run wrote its file. A writer that can fail without an exception overrides this.
  virtual bool GetSuccess() const { return true; }

protected:
  FileWriter() { SetNumberOfRequiredInputs(1); }
};

/// A writer that can also fill in a save dialog, and take data that no node holds.
class FileWriterWithInformation : public FileWriter
{
public:
  VESK_CLASS(FileWriterWithInformation, FileWriter);

  virtual const char* GetDefaultFilename() const = 0;
  virtual const char* GetFileDialogPattern() const = 0;
  virtual const char* GetDefaultExtension() const = 0;

  bool CanWriteDataType(DataNode* node) override;
  virtual bool CanWriteDataType(BaseData* data) = 0;

  /// Makes the data the input and writes it; does nothing unless CanWriteDataType.
  virtual void DoWrite(BaseData* data);

protected:
  FileWriterWithInformation() = default;
};

inline constexpr Literal kIOWriterKey = "IOWriter";

/// Offers a writer to SaveNode.
template <class TWriter, Literal FactoryName, Literal WriterName, Literal FactoryDescription, Literal WriterDescription>
using WriterFactory =
  OverrideFactory<TWriter, FactoryName, kIOWriterKey, WriterName, FactoryDescription, WriterDescription>;

} // namespace vesk
