#pragma once

#include "platform/common/Numbers.h"

#include <fstream>
#include <string>

namespace vesk
{

/// A text file that follows a computation line by line. While it is closed, a line costs no formatting.
class TraceFile
{
public:
  /// Opens "<prefix><local time>-<n>.txt" in the current directory, where n counts the trace files of the process. Does
  /// nothing while a file is open. Throws when the file cannot be made.
  void Open(const std::string& prefix);
  void Close() { m_Stream.close(); }

  template <typename... TPieces>
  void Line(const TPieces&... pieces)
  {
    if (m_Stream.is_open())
      (m_Stream << ... << pieces) << '\n';
  }

private:
  ClassicStream<std::ofstream> m_Stream;
};

} // namespace vesk
