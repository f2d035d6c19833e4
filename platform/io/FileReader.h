#pragma once

#include "platform/io/FileNames.h"

namespace vesk
{

class DataStorage;

/// The second base of a BaseProcess that reads a file into its outputs. To be offered through an IOAdapter, it also has
/// `static bool CanReadFile(fileName, filePrefix, filePattern)`.
class FileReader : public FileNames
{
public:
  /// Whether the outputs come from the last run. A reader that can fail without an exception overrides this.
  virtual bool GetSuccess() const { return true; }
};

/// A reader that has no outputs, but puts nodes into a data storage.
class SceneFileReader : public FileReader
{
public:
  virtual void SetDataStorage(DataStorage* storage) = 0;
};

} // namespace vesk
