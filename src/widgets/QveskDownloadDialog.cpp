#include "widgets/QveskDownloadDialog.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/Settings.h"

#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace
{

/// What Qt may hold of the body before it is written; Qt stops reading from the server while it is full.
constexpr qint64 kReadBufferBytes = 1 << 18;
constexpr qint64 kPieceBytes = 1 << 16;
constexpr std::uint64_t kMebibyte = 1 << 20;
constexpr int kUnpackingProgressMS = 100;

constexpr const char* kNetworkProblem = "Faild to download file due to some kind of network problem: ";

/// Qt's own texts quote the URL, with its user and password.
QString WithoutUserInfo(QString text, const QUrl& url)
{
  if (url.userInfo().isEmpty())
    return text;
  for (const QUrl::ComponentFormattingOption format : {QUrl::PrettyDecoded, QUrl::FullyEncoded})
    text.replace(url.userInfo(format) + '@', QString());
  const QString decoded = url.userName(QUrl::FullyDecoded) + ':' + url.password(QUrl::FullyDecoded) + '@';
  return text.replace(decoded, QString());
}

/// To Qt a redirect is no error, but its body is not the file.
bool IsSuccessful(const QNetworkReply& reply)
{
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return !status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299);
}

/// Empty for a transfer that brought the file.
QString ProblemOf(const QNetworkReply* reply)
{
  if (!reply || !reply->isFinished())
    return "The transfer has not finished";
  if (reply->error() != QNetworkReply::NoError)
    return WithoutUserInfo(reply->errorString(), reply->url());
  if (!IsSuccessful(*reply))
  {
    const QString status = "HTTP status " + reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toString();
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
      return status + ": the server sends the file from another address, which is not followed";
    return status;
  }
  return {};
}

/// What the server has sent as the body's length when that is no number of bytes, or when its Content-Length headers
/// disagree. Qt reads such a length as none, and would take whatever arrives until the connection ends for the file.
std::optional<QByteArray> UnreadableLength(const QNetworkReply& reply)
{
  std::optional<qint64> agreed;
  for (const auto& [name, value] : reply.rawHeaderPairs())
  {
    if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
      continue;
    bool number = false;
    const qint64 length = value.trimmed().toLongLong(&number);
    if (!number || length < 0 || (agreed && *agreed != length))
      return value;
    agreed = length;
  }
  return std::nullopt;
}

std::string TooLarge(std::uint64_t limit)
{
  return VESK_TEXT("The file is larger than "
                   << limit / kMebibyte << " MiB, the limit VANTOR_DOWNLOAD_LIMIT_MB, so the download has stopped");
}

/// Never throws, since it runs on a thread of its own.
vesk::Unpacking Unpack(const std::string& path, const std::string& directory, const vesk::ArchiveRules& rules) noexcept
{
  try
  {
    std::ifstream archive(path, std::ios::binary);
    if (!archive)
      return {.problem = "Cannot open file for decompressing!"};
    return {.leftOut = vesk::ExtractZipArchive(archive, directory, rules)};
  }
  catch (const std::exception& error)
  {
    return {.problem = "Cannot decompress files! " + vesk::MessageOf(error)};
  }
  catch (...)
  {
    return {.problem = "Cannot decompress files!"};
  }
}

} // namespace

QveskDownloadDialog::QveskDownloadDialog(const QString& labelText, const QString& cancelButtonText, int minimum,
                                         int maximum, QWidget* parent, Qt::WindowFlags flags)
  : QProgressDialog(labelText, cancelButtonText, minimum, maximum, parent, flags)
{
  // Stops the timer by which a new progress dialog shows itself.
  reset();
  connect(this, &QProgressDialog::canceled, this, &QveskDownloadDialog::AbortTransfer);

  m_Silence.setSingleShot(true);
  connect(&m_Silence, &QTimer::timeout, this, [this] {
    Refuse(VESK_TEXT("Nothing has arrived for " << m_Silence.interval() / 1000 << " s, so the download has stopped"));
  });
  m_UnpackingProgress.setInterval(kUnpackingProgressMS);
  connect(&m_UnpackingProgress, &QTimer::timeout, this, [this] {
    const int span = QProgressDialog::maximum() - QProgressDialog::minimum();
    ShowValue(QProgressDialog::minimum() + std::min(span - 1, static_cast<int>(m_UnpackedShare * span)));
  });
}

QveskDownloadDialog::~QveskDownloadDialog()
{
  m_StopUnpacking = true;
  if (!m_Unpacker.joinable())
    return;
  m_Unpacker.join();
  // Nothing handles the outcome any more, and the body of an archive that did not unpack is of no use.
  if (!m_UnpackedWhole)
  {
    std::error_code ignored;
    fs::remove(LocalPath(), ignored);
  }
}

void QveskDownloadDialog::StartDownload()
{
  if (m_DownloadURL.empty() || m_DestinationDirectory.empty())
  {
    Fail("No URL or destination path given! Stopping download attempt");
    return;
  }

  try
  {
    m_ArchiveRules.byteLimit = vesk::settings::DownloadLimitBytes();
    m_Silence.setInterval(std::chrono::milliseconds(vesk::settings::DownloadTimeout()));
  }
  catch (const std::exception& error)
  {
    Fail(vesk::MessageOf(error));
    return;
  }

  QNetworkRequest request(QUrl(QString::fromStdString(m_DownloadURL)));
  const std::string shown = request.url().toString(QUrl::RemoveUserInfo).toStdString();
  VESK_INFO << "Downloading: " << shown;
  // Qt would inflate a compressed body without a limit.
  request.setRawHeader("Accept-Encoding", "identity");
  // Another address may be another server, which the user has not chosen, and which would get the user and password.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

  m_Reply = (new QNetworkAccessManager(this))->get(request);
  m_Reply->setReadBufferSize(kReadBufferBytes);
  connect(m_Reply, &QNetworkReply::finished, this, &QveskDownloadDialog::OnDownloadReplyFinished, Qt::QueuedConnection);
  connect(m_Reply, &QNetworkReply::downloadProgress, this, &QveskDownloadDialog::OnDownloadProgress);
  connect(m_Reply, &QNetworkReply::metaDataChanged, this, &QveskDownloadDialog::OnHeaders);
  connect(m_Reply, &QNetworkReply::readyRead, this, &QveskDownloadDialog::OnBodyArrived);
  m_Silence.start();
}

void QveskDownloadDialog::OnHeaders()
{
  m_Silence.start();
  if (!IsSuccessful(*m_Reply))
    return;

  const QByteArray encoding = m_Reply->rawHeader("Content-Encoding").trimmed();
  if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0)
    return Refuse("The server has sent the file compressed as \"" + encoding.toStdString() +
                  "\", which was not asked for, so the download has stopped");

  if (const std::optional<QByteArray> length = UnreadableLength(*m_Reply))
    return Refuse("The server has given \"" + length->toStdString() +
                  "\" as the file's length, which is no number of bytes, so the download has stopped");

  const QVariant announced = m_Reply->header(QNetworkRequest::ContentLengthHeader);
  if (announced.isValid() && announced.toULongLong() > m_ArchiveRules.byteLimit)
    Refuse(TooLarge(m_ArchiveRules.byteLimit));
}

void QveskDownloadDialog::OnBodyArrived()
{
  m_Silence.start();
  if (IsSuccessful(*m_Reply))
    WriteBody();
  else
    m_Reply->readAll();
}

bool QveskDownloadDialog::WriteBody()
{
  if (!m_Refusal.empty() || m_Canceled)
    return false;
  if (!m_Body)
  {
    m_Body = std::make_unique<QSaveFile>(QFile::decodeName(LocalPath().c_str()));
    if (!m_Body->open(QIODevice::WriteOnly))
    {
      Refuse("Could not open local file for writing: " + m_DestinationDirectory);
      return false;
    }
  }

  while (m_Reply->bytesAvailable() > 0)
  {
    const QByteArray piece = m_Reply->read(kPieceBytes);
    m_Received += piece.size();
    if (static_cast<std::uint64_t>(m_Received) > m_ArchiveRules.byteLimit)
    {
      Refuse(TooLarge(m_ArchiveRules.byteLimit));
      return false;
    }
    if (m_Body->write(piece) != piece.size())
    {
      Refuse("Encountered problem while writing local file. May be incomplete: " + m_DestinationDirectory);
      return false;
    }
  }
  return true;
}

void QveskDownloadDialog::Refuse(std::string reason)
{
  if (!m_Refusal.empty())
    return;
  m_Refusal = std::move(reason);
  m_Body.reset();
  m_Silence.stop();
  if (m_Reply)
    m_Reply->abort();
}

void QveskDownloadDialog::OnDownloadReplyFinished()
{
  // A modal dialog handles events inside `setValue`, and may hide itself afterwards. The outcome must come last.
  if (m_ShowingProgress)
  {
    QTimer::singleShot(0, this, &QveskDownloadDialog::OnDownloadReplyFinished);
    return;
  }

  m_Silence.stop();
  if (!SaveFileToDisk())
    return;
  if (m_UnzipAfterDownload)
    StartUnpacking();
  else
  {
    reset();
    accept();
  }
}

void QveskDownloadDialog::OnDownloadError(QNetworkReply::NetworkError errorMessage)
{
  VESK_ERROR << "Failed to download file! Network error! :" << static_cast<int>(errorMessage);
}

void QveskDownloadDialog::OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
  if (m_Reply && !m_Reply->isFinished())
    m_Silence.start();
  if (bytesTotal > 0)
    ShowValue(static_cast<int>(static_cast<float>(bytesReceived) / static_cast<float>(bytesTotal) * 100));
}

void QveskDownloadDialog::ShowValue(int value)
{
  if (m_Canceled || m_ShowingProgress)
    return;
  const QScopedValueRollback showing(m_ShowingProgress, true);
  setValue(value);
}

bool QveskDownloadDialog::CheckReply()
{
  if (!m_Refusal.empty())
    return Fail(m_Refusal);

  // A cancel can arrive when the transfer is already over, too late to show in the reply.
  const QString problem = m_Canceled ? "Operation canceled" : ProblemOf(m_Reply);
  if (problem.isEmpty())
    return true;
  m_Body.reset();
  return Fail(kNetworkProblem + problem.toLocal8Bit().toStdString());
}

bool QveskDownloadDialog::SaveFileToDisk()
{
  if (m_Saved)
    return true;
  if (!CheckReply())
    return false;

  VESK_INFO << "Downloading to " << LocalPath();
  if (!WriteBody())
    return CheckReply();

  const QVariant announced = m_Reply->header(QNetworkRequest::ContentLengthHeader);
  if (announced.isValid() && announced.toLongLong() != m_Received)
  {
    m_Body.reset();
    return Fail(VESK_TEXT("The server announced " << announced.toLongLong() << " bytes, but sent " << m_Received));
  }
  const bool committed = m_Body->commit();
  m_Body.reset();
  if (!committed)
    return Fail("Encountered problem while writing local file. May be incomplete: " + m_DestinationDirectory);
  return m_Saved = true;
}

bool QveskDownloadDialog::UnzipFiles()
{
  VESK_INFO << "Decompressing downloaded shapemodelfile";
  return Unpacked(Unpack(LocalPath(), m_DestinationDirectory, m_ArchiveRules));
}

void QveskDownloadDialog::StartUnpacking()
{
  VESK_INFO << "Decompressing downloaded shapemodelfile";
  setLabelText("Unpacking the downloaded files...");
  // The dialog closes itself when the transfer reaches 100 %.
  show();
  m_UnpackedShare = 0;
  m_UnpackingProgress.start();

  vesk::ArchiveRules rules = m_ArchiveRules;
  rules.stop = &m_StopUnpacking;
  rules.progress = [this](double share) { m_UnpackedShare = share; };
  m_Unpacker = std::thread([this, path = LocalPath(), directory = m_DestinationDirectory, rules = std::move(rules)] {
    vesk::Unpacking outcome = Unpack(path, directory, rules);
    m_UnpackedWhole = outcome.problem.empty();
    QMetaObject::invokeMethod(
      this, [this, outcome = std::move(outcome)] { OnUnpacked(outcome); }, Qt::QueuedConnection);
  });
}

void QveskDownloadDialog::OnUnpacked(const vesk::Unpacking& outcome)
{
  m_Unpacker.join();
  m_UnpackingProgress.stop();
  if (Unpacked(outcome) && !m_Canceled)
  {
    reset();
    accept();
  }
}

bool QveskDownloadDialog::Unpacked(const vesk::Unpacking& outcome)
{
  for (const std::string& name : outcome.leftOut)
    VESK_WARN << "Left \"" << name << "\" of the archive out, as it is no file of the model";
  if (outcome.problem.empty())
    return true;

  // The body of a failed download is of no use, and may be large.
  std::error_code ignored;
  fs::remove(LocalPath(), ignored);
  return Fail(outcome.problem);
}

void QveskDownloadDialog::AbortTransfer()
{
  m_Canceled = true;
  m_StopUnpacking = true;
  if (m_Reply)
    m_Reply->abort();
}

bool QveskDownloadDialog::Fail(const std::string& reason)
{
  VESK_ERROR << reason;
  if (!m_Canceled)
  {
    // The text may quote the server, so it must not be taken for markup.
    auto* label = new QLabel(QString::fromLocal8Bit(reason.c_str()));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    setLabel(label);
    // The dialog's own size hint cuts off the top of a text of several lines.
    resize(sizeHint() + QSize(0, fontMetrics().height()));
    // The dialog closes itself at 100 %, which an error page reaches as well.
    show();
  }
  return false;
}
