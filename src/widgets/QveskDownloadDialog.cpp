#include "widgets/QveskDownloadDialog.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "widgets/ZipArchive.h"

#include <QFile>
#include <QLabel>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QTimer>
#include <fstream>

namespace
{

/// Empty for a transfer that brought the file.
QString ProblemOf(const QNetworkReply* reply)
{
  if (!reply || !reply->isFinished())
    return "The transfer has not finished";
  if (reply->error() != QNetworkReply::NoError)
    return reply->errorString();

  // To Qt a redirect is no error, but its body is not the file.
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  const bool successful = !status.isValid() || (status.toInt() >= 200 && status.toInt() <= 299);
  return successful ? QString() : "HTTP status " + status.toString();
}

} // namespace

QveskDownloadDialog::QveskDownloadDialog(const QString& labelText, const QString& cancelButtonText, int minimum,
                                         int maximum, QWidget* parent, Qt::WindowFlags flags)
  : QProgressDialog(labelText, cancelButtonText, minimum, maximum, parent, flags)
{
  // Stops the timer by which a new progress dialog shows itself.
  reset();
  connect(this, &QProgressDialog::canceled, this, &QveskDownloadDialog::AbortTransfer);
}

void QveskDownloadDialog::StartDownload()
{
  if (m_DownloadURL.empty() || m_DestinationDirectory.empty())
  {
    Fail("No URL or destination path given! Stopping download attempt");
    return;
  }

  VESK_INFO << "Downloading: " << m_DownloadURL;
  const QNetworkRequest request(QUrl(QString::fromStdString(m_DownloadURL)));
  VESK_INFO << request.url().toString().toStdString();

  m_Reply = (new QNetworkAccessManager(this))->get(request);
  connect(m_Reply, &QNetworkReply::finished, this, &QveskDownloadDialog::OnDownloadReplyFinished, Qt::QueuedConnection);
  connect(m_Reply, &QNetworkReply::downloadProgress, this, &QveskDownloadDialog::OnDownloadProgress);
}

void QveskDownloadDialog::OnDownloadReplyFinished()
{
  // A modal dialog handles events inside `setValue`, and may hide itself afterwards. The outcome must come last.
  if (m_ShowingProgress)
  {
    QTimer::singleShot(0, this, &QveskDownloadDialog::OnDownloadReplyFinished);
    return;
  }

  if (SaveFileToDisk() && (!m_UnzipAfterDownload || UnzipFiles()))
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
  if (bytesTotal <= 0 || m_Canceled || m_ShowingProgress)
    return;
  const QScopedValueRollback showing(m_ShowingProgress, true);
  setValue(static_cast<int>(static_cast<float>(bytesReceived) / static_cast<float>(bytesTotal) * 100));
}

bool QveskDownloadDialog::CheckReply()
{
  // A cancel can arrive when the transfer is already over, too late to show in the reply.
  const QString problem = m_Canceled ? "Operation canceled" : ProblemOf(m_Reply);
  return problem.isEmpty() ||
         Fail("Faild to download file due to some kind of network problem: " + problem.toLocal8Bit().toStdString());
}

bool QveskDownloadDialog::SaveFileToDisk()
{
  if (!CheckReply())
    return false;

  VESK_INFO << "Downloading to " << LocalPath();
  QSaveFile file(QFile::decodeName(LocalPath().c_str()));
  if (!file.open(QIODevice::WriteOnly))
    return Fail("Could not open local file for writing: " + m_DestinationDirectory);

  // Peeking leaves the body in the reply, so that saving again does not empty the file.
  const QByteArray body = m_Reply->peek(m_Reply->bytesAvailable());
  if (file.write(body) != body.size() || !file.commit())
    return Fail("Encountered problem while writing local file. May be incomplete: " + m_DestinationDirectory);
  return true;
}

bool QveskDownloadDialog::UnzipFiles()
{
  VESK_INFO << "Decompressing downloaded shapemodelfile";
  std::ifstream archive(LocalPath(), std::ios::binary);
  if (!archive)
    return Fail("Cannot open file for decompressing!");

  try
  {
    vesk::ExtractZipArchive(archive, m_DestinationDirectory);
    return true;
  }
  catch (const std::exception& error)
  {
    VESK_WARN << vesk::MessageOf(error);
    return Fail("Cannot decompress files!");
  }
}

void QveskDownloadDialog::AbortTransfer()
{
  m_Canceled = true;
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
