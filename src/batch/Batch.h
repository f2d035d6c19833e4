#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/Image.h"

#include <itkImage.h>

#include <fstream>
#include <functional>
#include <source_location>
#include <string>
#include <vector>

namespace itk
{

/// The base of the tools that work through a list of brain MR files without interaction.
///
/// A result is named after its file's base name: what precedes the first '.' of the file name. A file whose base name
/// an earlier file in the list has, even in another folder, is logged and skipped, so that no result replaces another.
///
/// A start operation returns whether it wrote all that it should; if not, the log says why. A file that cannot be read
/// or holds no image ends the run. A result that cannot be written throws itk::ExceptionObject. Earlier results stay.
class Batch : public Object
{
public:
  VESK_CLASS(Batch, Object);
  VESK_NEW();

  using ImageType = Image<float, 3>;

  void SetFilenames(std::vector<std::string> filenames) { m_Filenames = std::move(filenames); }

  /// Must exist. Empty, as it is when new, means the working directory.
  itkSetMacro(OutputFolder, std::string);

  /// Holds the reference image of a TransformApplier.
  itkSetObjectMacro(ReferenceNode, vesk::DataNode);

protected:
  struct InputFile
  {
    std::string path;
    std::string baseName;
  };

  enum class Outcome
  {
    Written,
    Skipped, ///< the run goes on with the next file
    EndOfRun
  };

  Batch() = default;

  /// Processes the files in order, but not one whose base name came before. True when every one was written.
  bool ForEachFile(const std::function<Outcome(const InputFile&)>& process) const;

  /// The folder, ready to have a file name appended.
  static std::string CheckSlash(const std::string& folder);

  /// What follows the last '/', up to its first '.'.
  static std::string ExtractName(const std::string& path);

  /// Appends the longest runs of characters that are no delimiters.
  static void Tokenize(const std::string& text, std::vector<std::string>& tokens, const std::string& delimiters);

  /// Logs an error and returns null when the file cannot be read.
  static vesk::DataNode::Pointer readNode(const std::string& path);

  /// The first volume in the file. When there is none, logs that in the caller's name and returns null.
  static ImageType::Pointer ReadImage(const std::string& path,
                                      std::source_location caller = std::source_location::current());

  /// Null unless there is a node that holds an image.
  static const vesk::Image* ImageOf(const vesk::DataNode* node);

  std::string OutputPath(const std::string& fileName) const { return CheckSlash(m_OutputFolder) + fileName; }

  /// Replaces a text file in the output folder. If that fails it warns, and the stream swallows its lines.
  std::ofstream OpenReport(const std::string& fileName) const;

  /// Writes the node's image as floats, and logs that. Does nothing when there is no image.
  static void SaveBrainVolume(const vesk::DataNode* node, const std::string& path);

  /// SaveBrainVolume, into the output folder.
  void SaveResult(ImageType* image, const std::string& fileName) const;

  /// Writes without a word in the log.
  static void WriteImage(ImageType* image, const std::string& path);

  std::string m_OutputFolder;
  vesk::DataNode::Pointer m_ReferenceNode;
  std::vector<std::string> m_Filenames;
};

} // namespace itk
