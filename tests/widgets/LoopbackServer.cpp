#include "tests/widgets/LoopbackServer.h"

#include "platform/common/Files.h"

#include <QProcess>
#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace vesk::test
{
namespace
{

constexpr qint64 kMostEndlessBytes = qint64{8} << 30;
constexpr qint64 kEndlessQueueBytes = 1 << 18;

/// Keeps the socket's queue short, so that the server's memory stays small whatever the client does.
void SendForever(QTcpSocket* socket)
{
  const QByteArray piece(1 << 16, 'v');
  auto sent = std::make_shared<qint64>(0);
  const auto feed = [=] {
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kEndlessQueueBytes &&
           *sent < kMostEndlessBytes)
    {
      const qint64 written = socket->write(piece);
      if (written <= 0)
        return;
      *sent += written;
    }
  };
  QObject::connect(socket, &QTcpSocket::bytesWritten, socket, feed);
  feed();
}

} // namespace

LoopbackServer::LoopbackServer(std::string response, Then then)
{
  m_Server.listen(QHostAddress::LocalHost);
  QObject::connect(&m_Server, &QTcpServer::newConnection, [=, this] {
    QTcpSocket* socket = m_Server.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, [=, this] {
      if (!socket->peek(socket->bytesAvailable()).endsWith("\r\n\r\n"))
        return;
      m_RequestedPath = socket->readAll().split(' ').at(1).toStdString();
      socket->write(response.data(), std::ssize(response));
      if (then == Then::HangUp)
        socket->disconnectFromHost();
      else if (then == Then::SendForever)
        SendForever(socket);
    });
  });
}

std::string LoopbackServer::Url() const
{
  return "http://127.0.0.1:" + std::to_string(m_Server.serverPort());
}

std::string HttpResponse(const std::string& status, const std::string& body, const std::string& headers)
{
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers + "\r\n" + body;
}

std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries, Packing packing)
{
  constexpr const char* kScript = R"(
import sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, "w", getattr(zipfile, sys.argv[1])) as archive:
    for name, path in zip(sys.argv[2::2], sys.argv[3::2]):
        archive.writestr(name, open(path, "rb").read())
)";

  const TemporaryDirectory directory;
  const std::filesystem::path archive = directory / "archive.zip";
  QStringList arguments{"-c", kScript, packing == Packing::Stored ? "ZIP_STORED" : "ZIP_DEFLATED"};
  for (const auto& [name, content] : entries)
  {
    const std::filesystem::path path = directory / std::to_string(arguments.size());
    WriteFile(path, content);
    arguments << name.c_str() << path.c_str();
  }

  // Python streams when it cannot seek, as in a pipe.
  QProcess python;
  if (packing != Packing::Streamed)
    python.setStandardOutputFile(archive.c_str());
  python.start("python3", arguments);
  python.waitForFinished();
  return packing == Packing::Streamed ? python.readAllStandardOutput().toStdString() : ReadFile(archive);
}

bool WaitUntil(const std::function<bool()>& condition)
{
  constexpr int kPatienceMS = 120'000;
  return QTest::qWaitFor(condition, kPatienceMS);
}

} // namespace vesk::test
