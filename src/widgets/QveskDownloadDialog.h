#pragma once

#include "widgets/ZipArchive.h"

#include <QNetworkReply>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QSaveFile;

namespace vesk
{

/// What unpacking on a thread of its own comes to.
struct Unpacking
{
  std::string problem = {}; ///< empty when the files are in place
  std::vector<std::string> leftOut = {};
};

} // namespace vesk

/// Fetches one file over HTTP or HTTPS while it shows the progress, saves it, and can unpack it as a zip archive.
///
/// The body goes to a file beside the target as it arrives, and takes the target's place only when it is whole. The
/// transfer stops with a message when the body would be larger than `vesk::settings::DownloadLimitBytes`, when the
/// server compresses it on the way, and when nothing arrives for `vesk::settings::DownloadTimeout`. Redirects are not
/// followed. A user name and password in the URL are used, but never logged or shown.
///
/// The archive is unpacked on a thread of its own, with its progress shown. The dialog is accepted only when all of
/// that has succeeded. After a failure it removes the body, logs and shows the reason, and stays open until the user
/// cancels.
class QveskDownloadDialog : public QProgressDialog
{
  Q_OBJECT

public:
  QveskDownloadDialog(const QString& labelText, const QString& cancelButtonText, int minimum, int maximum,
                      QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~QveskDownloadDialog() override;

  void SetDownloadURL(std::string url) { m_DownloadURL = std::move(url); }

  /// The file's path is these two joined as they are, so one of them must bring the separator.
  void SetDestinationDirectory(std::string directory) { m_DestinationDirectory = std::move(directory); }
  void SetLocalFileName(std::string name) { m_LocalFileName = std::move(name); }

  /// Into the destination directory. The archive stays there too.
  void SetUnzipAfterDownload(bool unzip) { m_UnzipAfterDownload = unzip; }

  /// Which of the archive's files may be unpacked, and how they are checked. The limit is the dialog's own.
  void SetArchiveRules(vesk::ArchiveRules rules) { m_ArchiveRules = std::move(rules); }

  /// Returns at once; the event loop does the rest. Call it once.
  void StartDownload();

  /// The steps that the dialog takes after the transfer, here on the calling thread. Each reports its own failure, and
  /// then returns false. Saving fails unless a transfer has brought the whole file; saving again does nothing.
  bool SaveFileToDisk();
  bool UnzipFiles();

public slots:
  void OnDownloadReplyFinished();

  /// Logs the code. The dialog itself learns of errors when the reply finishes, and does not connect this.
  void OnDownloadError(QNetworkReply::NetworkError errorMessage);

  /// Shows the percentage, if the total is known.
  void OnDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);

private:
  void OnHeaders();
  void OnBodyArrived();
  bool WriteBody();
  bool CheckReply();
  void AbortTransfer();

  /// Ends the transfer, which then fails for this reason.
  void Refuse(std::string reason);

  void StartUnpacking();
  void OnUnpacked(const vesk::Unpacking& outcome);

  /// Whether there is no problem. Otherwise it removes the body, and reports the problem.
  bool Unpacked(const vesk::Unpacking& outcome);

  /// Always false.
  bool Fail(const std::string& reason);
  void ShowValue(int value);
  std::string LocalPath() const { return m_DestinationDirectory + m_LocalFileName; }

  std::string m_DownloadURL;
  std::string m_DestinationDirectory;
  std::string m_LocalFileName;
  bool m_UnzipAfterDownload = false;
  vesk::ArchiveRules m_ArchiveRules;

  QNetworkReply* m_Reply = nullptr;
  std::unique_ptr<QSaveFile> m_Body;
  qint64 m_Received = 0;
  std::string m_Refusal;
  bool m_Saved = false;
  QTimer m_Silence;

  bool m_Canceled = false;
  bool m_ShowingProgress = false;

  std::thread m_Unpacker;
  std::atomic<bool> m_StopUnpacking = false;
  std::atomic<bool> m_UnpackedWhole = false;
  std::atomic<double> m_UnpackedShare = 0;
  QTimer m_UnpackingProgress;
};
