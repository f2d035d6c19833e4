#pragma once

#include <string>
#include <string_view>

namespace vesk
{

/// The file that a reader or a writer works on. A null text counts as empty, and a change marks the ITK object that
/// derives from this class modified.
class FileNames
{
public:
  virtual ~FileNames() = default;

  const char* GetFileName() const { return m_FileName.c_str(); }
  void SetFileName(const char* name) { Set(m_FileName, name); }
  void SetFileName(const std::string& name) { SetFileName(name.c_str()); }

  /// Prefix and pattern name a numbered series of files.
  const char* GetFilePrefix() const { return m_FilePrefix.c_str(); }
  void SetFilePrefix(const char* prefix) { Set(m_FilePrefix, prefix); }
  void SetFilePrefix(const std::string& prefix) { SetFilePrefix(prefix.c_str()); }

  const char* GetFilePattern() const { return m_FilePattern.c_str(); }
  void SetFilePattern(const char* pattern) { Set(m_FilePattern, pattern); }
  void SetFilePattern(const std::string& pattern) { SetFilePattern(pattern.c_str()); }

protected:
  std::string m_FileName;
  std::string m_FilePrefix;
  std::string m_FilePattern;

private:
  void Set(std::string& field, const char* text);
};

/// Whether the name ends in the extension (given in lower case, with its dot), written all in lower or all in upper
/// case.
bool HasExtension(std::string_view name, std::string_view extension);

} // namespace vesk
