#pragma once

#include <QNetworkReply>
#include <QProgressDialog>
#include <string>

/// Fetches one file over HTTP or HTTPS while it shows the progress, saves it, and can unpack it as a zip archive.
///
/// The dialog is accepted only when all of that has succeeded. After a failure it logs and shows the reason, and stays
/// open until the user cancels. Redirects are not followed.
class QveskDownloadDialog : public QProgressDialog
{
  Q_OBJECT

public:
  QveskDownloadDialog(const QString& labelText, const QString& cancelButtonText, int minimum, int maximum,
                      QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  void SetDownloadURL(std::string url) { m_DownloadURL = std::move(url); }

  /// The file's path is these two joined as they are, so one of them must bring the separator.
  void SetDestinationDirectory(std::string directory) { m_DestinationDirectory = std::move(directory); }
  void SetLocalFileName(std::string name) { m_LocalFileName = std::move(name); }

  /// Into the destination directory. The archive stays there too.
  void SetUnzipAfterDownload(bool unzip) { m_UnzipAfterDownload = unzip; }

  /// Returns at once; the event loop does the rest. Call it once.
  void StartDownload();

  /// The steps that the dialog takes after the transfer. Each reports its own failure, and then returns false. Saving
  /// fails unless a transfer has brought the whole file.
  bool SaveFileToDisk();
  bool UnzipFiles();

public slots:
  void OnDownloadReplyFinished();

  /// Logs the code. The dialog itself learns of errors when the reply finishes, and does not connect this.
  void OnDownloadError(QNetworkReply::NetworkError errorMessage);

  /// Shows the percentage, if the total is known.
  void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
  bool CheckReply();
  void AbortTransfer();

  /// Always false.
  bool Fail(const std::string& reason);
  std::string LocalPath() const { return m_DestinationDirectory + m_LocalFileName; }

  std::string m_DownloadURL;
  std::string m_DestinationDirectory;
  std::string m_LocalFileName;
  bool m_UnzipAfterDownload = false;

  QNetworkReply* m_Reply = nullptr;
  bool m_Canceled = false;
  bool m_ShowingProgress = false;
};
