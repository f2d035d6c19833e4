#pragma once

#include <QTcpServer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vesk::test
{

/// Answers every request on the loopback interface with the same bytes.
class LoopbackServer
{
public:
  enum class Then
  {
    HangUp,
    Stall,
    /// Go on sending bytes as fast as the client takes them, up to some gibibytes, without holding more than a few
    /// hundred kibibytes.
    SendForever
  };

  explicit LoopbackServer(std::string response, Then then = Then::HangUp);

  /// Without a final "/".
  std::string Url() const;

  /// The path that was last asked for.
  const std::string& RequestedPath() const { return m_RequestedPath; }

private:
  QTcpServer m_Server;
  std::string m_RequestedPath;
};

/// `headers` are further lines, each with its CR LF.
std::string HttpResponse(const std::string& status, const std::string& body, const std::string& headers = "");

enum class Packing
{
  Stored,
  Compressed,
  Streamed ///< compressed, with each entry's size and checksum behind its data
};

/// An archive with these names and contents, made by Python.
/// Names may repeat.
std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries, Packing packing = Packing::Compressed);

/// Runs the event loop until the condition holds. False if it never does.
bool WaitUntil(const std::function<bool()>& condition);

} // namespace vesk::test
