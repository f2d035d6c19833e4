#include "platform/io/ImageFileSet.h"

#include "platform/io/DicomHeader.h"
#include "platform/io/FileNames.h"

#include <fstream>
#include <sstream>
#include <string>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;

struct Companion
{
  const char* extension;
  const char* other;
};

/// As ITK's writers name the second file.
constexpr Companion kWrittenCompanions[] = {
  {".hdr.gz", ".img.gz"}, {".img.gz", ".hdr.gz"}, {".hdr", ".img"},
  {".img", ".hdr"},       {".mhd", ".raw"},       {".nhdr", ".raw"},
};

/// The NIfTI library takes the voxels of a header from either of the two names.
constexpr Companion kReadCompanions[] = {
  {".hdr.gz", ".img.gz"}, {".hdr.gz", ".img"}, {".img.gz", ".hdr.gz"}, {".img.gz", ".hdr"},
  {".hdr", ".img"},       {".hdr", ".img.gz"}, {".img", ".hdr"},       {".img", ".hdr.gz"},
};

/// A header is a few hundred bytes; beyond this, a file that is only named so holds voxels, not names.
constexpr std::streamsize kLongestHeaderBytes = 1 << 16;

fs::path WithExtension(const fs::path& path, std::string_view extension, std::string_view other)
{
  const std::string name = path.filename().string();
  return path.parent_path() / (name.substr(0, name.size() - extension.size()) + std::string(other));
}

template <std::size_t N>
void AddCompanions(const fs::path& path, const Companion (&table)[N], std::vector<fs::path>& files)
{
  for (const Companion& row : table)
    if (HasExtension(path.filename().string(), row.extension))
      files.push_back(WithExtension(path, row.extension, row.other));
}

std::string Trimmed(std::string_view text)
{
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

/// The voxel files that a detached header names after `key`, one of them or, after "LIST", one on each line that
/// follows. A pattern of numbered files is not followed.
void AddNamedDataFiles(const fs::path& header, std::string_view key, char separator, std::vector<fs::path>& files)
{
  std::ifstream file(header, std::ios::binary);
  std::string text(kLongestHeaderBytes, '\0');
  file.read(text.data(), kLongestHeaderBytes);
  text.resize(static_cast<std::size_t>(file.gcount()));

  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
  {
    const auto split = line.find(separator);
    if (split == std::string::npos || Trimmed(std::string_view(line).substr(0, split)) != key)
      continue;
    const std::string value = Trimmed(std::string_view(line).substr(split + 1));
    if (value.starts_with("LIST"))
      while (std::getline(lines, line))
        if (const std::string name = Trimmed(line); !name.empty())
          files.push_back(header.parent_path() / name);
    if (value != "LOCAL" && !value.starts_with("LIST") && value.find('%') == std::string::npos)
      files.push_back(header.parent_path() / value);
    return;
  }
}

/// The folder's reader takes only DICOM files, so that a mask saved beside the slices, and saved there again on a
/// second run, replaces none of them. A file that cannot be told apart is counted as one.
bool MayBeDicom(const fs::path& file)
{
  try
  {
    return ReadDicomHeader(file).has_value();
  }
  catch (const std::exception&)
  {
    return true;
  }
}

} // namespace

std::vector<fs::path> FilesWrittenAs(const fs::path& image)
{
  std::vector<fs::path> files{image};
  AddCompanions(image, kWrittenCompanions, files);
  return files;
}

std::vector<fs::path> FilesReadFrom(const fs::path& image)
{
  std::error_code error;
  std::vector<fs::path> files{image};
  if (fs::is_directory(image, error))
  {
    for (const fs::directory_entry& entry : fs::directory_iterator(image, error))
      if (MayBeDicom(entry.path()))
        files.push_back(entry.path());
    return files;
  }
  AddCompanions(image, kReadCompanions, files);
  if (HasExtension(image.string(), ".mhd"))
    AddNamedDataFiles(image, "ElementDataFile", '=', files);
  if (HasExtension(image.string(), ".nhdr"))
    for (const char* key : {"data file", "datafile"})
      AddNamedDataFiles(image, key, ':', files);
  return files;
}

std::optional<fs::path> FindOverwritten(const std::vector<fs::path>& read, const std::vector<fs::path>& written)
{
  for (const fs::path& target : written)
    for (const fs::path& source : read)
      if (std::error_code missing; fs::equivalent(source, target, missing))
        return target;
  return std::nullopt;
}

} // namespace vesk
