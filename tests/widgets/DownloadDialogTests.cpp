#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"
#include "tests/widgets/LoopbackServer.h"
#include "widgets/QveskDownloadDialog.h"

#include <QEventLoop>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::HttpResponse;
using test::LoopbackServer;
using test::WaitUntil;
using test::Zip;
using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr const char* kNetworkProblem = "Faild to download file due to some kind of network problem: ";
constexpr const char* kCannotDecompress = "Cannot decompress files!";

/// A modal dialog, as the organ panel makes it, with a destination whose name is not ASCII.
struct Download
{
  Download() { fs::create_directory(destination); }

  void Start(const LoopbackServer& server) { Start(server.Url() + "/model.zip"); }

  void Start(const std::string& url)
  {
    dialog.setWindowModality(Qt::WindowModal);
    dialog.SetDownloadURL(url);
    dialog.SetDestinationDirectory(destination);
    dialog.SetLocalFileName("/local.zip");
    dialog.SetUnzipAfterDownload(true);
    dialog.show();
    dialog.StartDownload();
  }

  bool WaitForOutcome()
  {
    return WaitUntil([&] { return !accepted.empty() || !Errors().empty(); });
  }

  std::vector<std::string> Errors() const { return log.Messages(LogLevel::Error); }

  /// Writes "old" into each.
  void WriteEarlierFiles(std::initializer_list<const char*> names) const
  {
    for (const char* name : names)
      WriteFile(destination / name, "old");
  }

  /// Everything in and beside the destination, relative to it.
  std::set<std::string> Files() const
  {
    std::set<std::string> files;
    for (const fs::path& path : fs::recursive_directory_iterator(root.Path()))
      if (path != destination)
        files.insert(path.lexically_relative(destination));
    return files;
  }

  const TemporaryDirectory root;
  const fs::path destination = root / "Zoë";
  const test::LogCapture log;
  /// So that a test may delete it early.
  std::unique_ptr<QveskDownloadDialog> owned = std::make_unique<QveskDownloadDialog>("Downloading", "Cancel", 0, 100);
  QveskDownloadDialog& dialog = *owned;
  QSignalSpy accepted{&dialog, &QDialog::accepted};
};

/// In pieces of 1000 bytes, each with its length in front.
std::string Chunked(const std::string& body)
{
  constexpr std::size_t kPiece = 1000;
  std::string response = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  for (std::size_t at = 0; at < body.size(); at += kPiece)
  {
    const std::string piece = body.substr(at, kPiece);
    response += QByteArray::number(static_cast<qulonglong>(piece.size()), 16).toStdString() + "\r\n" + piece + "\r\n";
  }
  return response + "0\r\n\r\n";
}

/// The archive with so many more records in its table of contents, each naming an entry that it does not hold.
std::string WithLongerTable(const std::string& archive, int records)
{
  const auto number = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<unsigned char>(archive[at + i]);
    return value;
  };
  const std::size_t end = archive.rfind("PK\5\6");
  std::string record = archive.substr(number(end + 16, 4), 46);
  constexpr int kNameBytes = 7;
  record.replace(28, 6, std::string{kNameBytes, 0, 0, 0, 0, 0});
  std::string table;
  for (int i = 0; i < records; ++i)
    table += record + QString::number(i).rightJustified(kNameBytes, '0').toStdString();
  return archive.substr(0, end) + table + archive.substr(end);
}

TEST(DownloadDialog, SavesAndUnpacksAnArchive)
{
  const std::string binary("\0\1\r\n\xff", 5);
  const std::string archive = Zip(
    {{"shape", binary}, {"folder/", ""}, {"folder/appearance", std::string(100'000, 'a')}}, test::Packing::Streamed);
  const std::string ofUnknownLength = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + archive;
  const std::string longerThanAnnounced = HttpResponse("200 OK", archive) + "and more";
  for (const std::string& response :
       {HttpResponse("200 OK", archive), ofUnknownLength, longerThanAnnounced, Chunked(archive)})
  {
    const LoopbackServer server(response);
    Download download;
    WriteFile(download.destination / "shape", "outdated");
    download.Start(server);

    ASSERT_TRUE(download.WaitForOutcome());
    ASSERT_THAT(download.Errors(), IsEmpty());
    EXPECT_FALSE(download.dialog.isVisible());
    EXPECT_THAT(download.Files(), ElementsAre("folder", "folder/appearance", "local.zip", "shape"));
    EXPECT_EQ(ReadFile(download.destination / "local.zip"), archive);
    EXPECT_EQ(ReadFile(download.destination / "shape"), binary);
    EXPECT_EQ(ReadFile(download.destination / "folder/appearance"), std::string(100'000, 'a'));

    EXPECT_TRUE(download.dialog.SaveFileToDisk());
    EXPECT_EQ(ReadFile(download.destination / "local.zip"), archive);
  }
}

TEST(DownloadDialog, StaysOpenAndKeepsTheEarlierFilesAfterAFailure)
{
  const std::string archive = Zip({{"a", "first content"}, {"b", "second content"}}, test::Packing::Stored);
  const std::string whole = HttpResponse("200 OK", archive);
  std::string damaged = archive;
  damaged[damaged.find("second")] = 'S';
  const std::size_t secondEntry = archive.find("PK\3\4", 1);
  std::string headless = archive;
  headless[secondEntry] = 'Q';
  std::string streamed = Zip({{"a", "first content"}}, test::Packing::Streamed);
  constexpr std::size_t kFirstByteOfData = 31;
  streamed[kFirstByteOfData] ^= 4;
  const std::string ofUnknownLength = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
  const std::string twoMebibytes(2 << 20, 'z');

  const struct
  {
    const char* name;
    std::string response;
    const char* cause;
    LoopbackServer::Then then = LoopbackServer::Then::HangUp;
    const char* limitMB = nullptr;
    const char* timeoutS = nullptr;
  } cases[] = {
    {"not found", HttpResponse("404 Not Found", archive), "server replied: Not Found"},
    {"server error", HttpResponse("500 Internal Server Error", archive), "server replied: Internal Server Error"},
    {"redirect", HttpResponse("302 Found", archive, "Location: /elsewhere\r\n"),
     "HTTP status 302: the server sends the file from another address, which is not followed"},
    {"redirect to another server", HttpResponse("301 Moved Permanently", "", "Location: http://127.0.0.2:1/m.zip\r\n"),
     "HTTP status 301: the server sends the file from another address"},
    {"redirect to a local file", HttpResponse("307 Temporary Redirect", "", "Location: file:///etc/hostname\r\n"),
     "HTTP status 307: the server sends the file from another address"},
    {"short body", whole.substr(0, whole.size() - 10), kNetworkProblem},
    {"short chunked body", Chunked(archive).substr(0, Chunked(archive).size() - 100), kNetworkProblem},
    {"negative Content-Length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n" + archive,
     "The server has given \"-5\" as the file's length, which is no number of bytes"},
    {"Content-Length of no number", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n" + archive,
     "The server has given \"12abc\" as the file's length, which is no number of bytes"},
    {"two Content-Lengths",
     "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size()) + "\r\nContent-Length: 5\r\n\r\n" + archive,
     "as the file's length, which is no number of bytes"},
    {"too small a Content-Length",
     "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(archive.size() / 2) + "\r\n\r\n" + archive,
     "damaged or cut short"},
    {"4 GiB announced", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n" + archive,
     "larger than 2048 MiB, the limit VANTOR_DOWNLOAD_LIMIT_MB", LoopbackServer::Then::Stall},
    {"larger than the limit", HttpResponse("200 OK", twoMebibytes), "larger than 1 MiB", {}, "1"},
    {"one byte over the limit", HttpResponse("200 OK", std::string((1 << 20) + 1, 'z')), "larger than 1 MiB", {}, "1"},
    {"one byte over the limit, chunked", Chunked(std::string((1 << 20) + 1, 'z')), "larger than 1 MiB", {}, "1"},
    {"larger than the limit, of unknown length", ofUnknownLength + twoMebibytes, "larger than 1 MiB", {}, "1"},
    {"compressed on the way", HttpResponse("200 OK", archive, "Content-Encoding: gzip\r\n"),
     "compressed as \"gzip\", which was not asked for"},
    {"stall", whole.substr(0, whole.size() / 2), "Nothing has arrived for 1 s", LoopbackServer::Then::Stall, {}, "1"},
    {"web page", HttpResponse("200 OK", "<html>Please log in</html>"), kCannotDecompress},
    {"nothing", HttpResponse("200 OK", ""), kCannotDecompress},
    {"bad checksum", HttpResponse("200 OK", damaged), "The entry \"b\" is damaged"},
    {"damaged stream", HttpResponse("200 OK", streamed), "The entry \"a\" is damaged"},
    {"damaged header", HttpResponse("200 OK", headless), "The entry \"b\" is damaged"},
    {"cut within an entry", HttpResponse("200 OK", archive.substr(0, archive.find("second") + 3)), kCannotDecompress},
    {"cut between entries", HttpResponse("200 OK", archive.substr(0, secondEntry)), "no table of contents"},
    {"escaping entry", HttpResponse("200 OK", Zip({{"../../x", "x"}, {"../x", "x"}, {"a", "a"}})),
     "The entry \"../../x\" would lie outside the directory"},
    {"absolute entry", HttpResponse("200 OK", Zip({{"a", "a"}, {"/tmp/x", "x"}})),
     "The entry \"/tmp/x\" would lie outside the directory"},
    {"a table of contents of thousands more entries", HttpResponse("200 OK", WithLongerTable(archive, 200'000)),
     "The archive has more headers than 10000 entries need"},
    {"one name twice", HttpResponse("200 OK", Zip({{"a", "first"}, {"b", "b"}, {"a", "second"}})),
     "The archive holds \"a\" twice"},
    {"zip bomb",
     HttpResponse("200 OK", Zip({{"a", std::string(8 << 20, '\0')}})),
     "The archive unpacks to more than 1 MiB",
     {},
     "1"},
  };
  for (const auto& [name, response, cause, then, limitMB, timeoutS] : cases)
  {
    SCOPED_TRACE(name);
    std::optional<test::ScopedVariable> limit, timeout;
    if (limitMB)
      limit.emplace("VANTOR_DOWNLOAD_LIMIT_MB", limitMB);
    if (timeoutS)
      timeout.emplace("VANTOR_DOWNLOAD_TIMEOUT_S", timeoutS);
    const LoopbackServer server(response, then);
    Download download;
    download.WriteEarlierFiles({"a", "b"});
    download.Start(server);

    ASSERT_TRUE(download.WaitForOutcome());
    EXPECT_THAT(download.Errors(), ElementsAre(HasSubstr(cause)));
    EXPECT_THAT(download.dialog.labelText().toStdString(), HasSubstr(cause));
    EXPECT_TRUE(download.accepted.empty());
    EXPECT_TRUE(download.dialog.isVisible());
    EXPECT_THAT(download.Files(), ElementsAre("a", "b"));
    EXPECT_EQ(ReadFile(download.destination / "a") + ReadFile(download.destination / "b"), "oldold");
  }
}

TEST(DownloadDialog, WritesOnlyTheFilesOfTheModel)
{
  const std::string shape = "shape data", appearance = "appearance data";
  const auto refuseAll = [](const fs::path&) { VESK_THROW_FROM("Check", "The two files do not fit together"); };
  const struct
  {
    const char* name;
    std::vector<std::pair<std::string, std::string>> entries;
    const char* cause; ///< none for a success
    std::function<void(const fs::path&)> check = {};
  } cases[] = {
    {"the model and more",
     {{"s.bsm", shape},
      {"a.bap", appearance},
      {"workbench.ini", "[server]"},
      {"../x", "x"},
      {"/tmp/x", "x"},
      {"folder/", ""},
      {"folder/notes.txt", "x"}},
     nullptr},
    {"the model with its second name", {{"s.bsm", shape}, {"a.bap", appearance}, {"s.ssm", shape}}, nullptr},
    {"in a folder",
     {{"Model/s.bsm", shape}, {"Model/a.bap", appearance}},
     "The archive holds \"Model/s.bsm\" in a folder; the model's files must stand at its top"},
    {"of another organ",
     {{"other.bsm", shape}, {"other.bap", appearance}},
     "The archive does not hold \"s.bsm\", a file of the model"},
    {"damaged model", {{"s.bsm", shape}, {"a.bap", appearance}}, "The two files do not fit together", refuseAll},
  };
  for (const auto& [name, entries, cause, check] : cases)
  {
    SCOPED_TRACE(name);
    const LoopbackServer server(HttpResponse("200 OK", Zip(entries)));
    Download download;
    download.WriteEarlierFiles({"s.bsm", "a.bap", "workbench.ini"});
    std::vector<fs::path> checked;
    const auto noteAndCheck = [&](const fs::path& directory) {
      checked.push_back(directory);
      if (check)
        check(directory);
    };
    download.dialog.SetArchiveRules(
      {.requiredFiles = {"s.bsm", "a.bap"}, .optionalFiles = {"s.ssm"}, .check = noteAndCheck});
    download.Start(server);

    ASSERT_TRUE(download.WaitForOutcome());
    EXPECT_EQ(ReadFile(download.destination / "workbench.ini"), "old");
    if (cause)
    {
      EXPECT_THAT(download.Errors(), ElementsAre(AllOf(StartsWith(kCannotDecompress), HasSubstr(cause))));
      EXPECT_THAT(download.Files(), ElementsAre("a.bap", "s.bsm", "workbench.ini"));
      EXPECT_EQ(ReadFile(download.destination / "s.bsm"), "old");
      continue;
    }
    ASSERT_THAT(download.Errors(), IsEmpty());
    ASSERT_THAT(checked, ElementsAre(testing::Ne(download.destination)));
    EXPECT_EQ(ReadFile(download.destination / "s.bsm"), shape);
    EXPECT_EQ(ReadFile(download.destination / "a.bap"), appearance);
    std::set<std::string> expected{"a.bap", "local.zip", "s.bsm", "workbench.ini"};
    if (entries.size() == 3)
      expected.insert("s.ssm");
    EXPECT_EQ(download.Files(), expected);
  }
}

TEST(DownloadDialog, TakesATableOfContentsAsLongAsThatOfTheMostEntries)
{
  // Ten thousand entries with names of 250 letters, in records of 53 bytes.
  constexpr int kRecords = 10'000 * (46 + 250) / 53;
  const std::string archive = WithLongerTable(Zip({{"s.bsm", "shape"}, {"a.bap", "appearance"}}), kRecords);
  const LoopbackServer server(HttpResponse("200 OK", archive));
  Download download;
  download.dialog.SetArchiveRules({.requiredFiles = {"s.bsm", "a.bap"}});
  download.Start(server);

  ASSERT_TRUE(download.WaitForOutcome());
  EXPECT_THAT(download.Errors(), IsEmpty());
  EXPECT_EQ(ReadFile(download.destination / "s.bsm"), "shape");
}

TEST(DownloadDialog, KeepsTheEarlierFilesWhenOneCannotBeReplaced)
{
  // The archive's files are moved in one at a time, in no fixed order, and "d" stops one of them.
  const std::string archive = Zip({{"a", "new"}, {"b", "new"}, {"c", "new"}, {"d/e", "new"}, {"f", "new"}});
  const std::function<void(const fs::path&)> obstacles[] = {
    [](const fs::path& d) { WriteFile(d, "old"); },
    [](const fs::path& d) { fs::create_directories(d / "e"); },
  };
  for (const auto& obstruct : obstacles)
  {
    const LoopbackServer server(HttpResponse("200 OK", archive));
    Download download;
    for (const char* name : {"a", "b", "c", "f"})
      WriteFile(download.destination / name, "old");
    obstruct(download.destination / "d");
    const std::set<std::string> before = download.Files();
    download.Start(server);

    ASSERT_TRUE(download.WaitForOutcome());
    EXPECT_THAT(download.Errors(), ElementsAre(StartsWith(kCannotDecompress)));
    EXPECT_TRUE(download.accepted.empty());
    std::set<std::string> after = download.Files();
    after.erase("local.zip");
    EXPECT_EQ(after, before);
    for (const char* name : {"a", "b", "c", "f"})
      EXPECT_EQ(ReadFile(download.destination / name), "old") << name;
  }
}

TEST(DownloadDialog, UnpacksOffTheGuiThreadWhileItShowsTheProgress)
{
  // The user may cancel, or close the dialog, while it unpacks; its owner may delete it.
  enum class Then
  {
    Wait,
    Cancel,
    Close,
    Delete
  };
  for (const Then then : {Then::Wait, Then::Cancel, Then::Close, Then::Delete})
  {
    SCOPED_TRACE(static_cast<int>(then));
    const LoopbackServer server(HttpResponse("200 OK", Zip({{"a", std::string(1 << 20, 'a')}})));
    Download download;
    download.WriteEarlierFiles({"a"});

    // The check of the unpacked files waits, for a bounded time, until the GUI thread has shown their progress and
    // done what the user or owner does.
    std::atomic<int> shown = -1;
    std::atomic<bool> done = false;
    std::thread::id unpacker;
    const auto waitForTheGui = [&](const fs::path&) {
      unpacker = std::this_thread::get_id();
      for (int patience = 0; patience < 1000 && (shown < 0 || !done); ++patience)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    download.dialog.SetArchiveRules({.check = waitForTheGui});
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (shown >= 0 || !download.dialog.labelText().startsWith("Unpacking") || download.dialog.value() <= 0)
        return;
      shown = download.dialog.value();
      if (then == Then::Cancel)
        download.dialog.findChild<QPushButton*>()->click();
      else if (then == Then::Close)
        download.dialog.close();
      done = true;
      if (then == Then::Delete)
        download.owned.reset();
    });
    watch.start(10);
    download.Start(server);

    ASSERT_TRUE(WaitUntil([&] { return !download.owned || !download.accepted.empty() || !download.Errors().empty(); }));
    watch.stop();
    EXPECT_NE(unpacker, std::this_thread::get_id());
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 100);
    if (then == Then::Wait)
    {
      EXPECT_THAT(download.Errors(), IsEmpty());
      EXPECT_EQ(ReadFile(download.destination / "a"), std::string(1 << 20, 'a'));
      continue;
    }
    if (then != Then::Delete)
    {
      EXPECT_THAT(download.Errors(), ElementsAre("Cannot decompress files! The unpacking has been cancelled"));
      EXPECT_FALSE(download.dialog.isVisible());
    }
    EXPECT_THAT(download.Files(), ElementsAre("a"));
    EXPECT_EQ(ReadFile(download.destination / "a"), "old");
  }
}

TEST(DownloadDialog, TakesABodyOfExactlyTheLimit)
{
  const test::ScopedVariable limit("VANTOR_DOWNLOAD_LIMIT_MB", "1");
  constexpr std::size_t kMebibyte = 1 << 20;
  const auto archiveOf = [](std::size_t bytes) { return Zip({{"a", std::string(bytes, 'a')}}, test::Packing::Stored); };
  // A stored entry's archive is its content and a fixed number of bytes more.
  const std::size_t frame = archiveOf(0).size();
  const std::string archive = archiveOf(kMebibyte - frame);
  ASSERT_EQ(archive.size(), kMebibyte);
  for (const std::string& response :
       {HttpResponse("200 OK", archive), "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + archive, Chunked(archive)})
  {
    const LoopbackServer server(response);
    Download download;
    download.Start(server);

    ASSERT_TRUE(download.WaitForOutcome());
    EXPECT_THAT(download.Errors(), IsEmpty());
    EXPECT_EQ(ReadFile(download.destination / "local.zip"), archive);
  }
}

/// Of the whole process.
std::int64_t ResidentBytes()
{
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:"))
      return std::stoll(line.substr(line.find_first_of("0123456789"))) * 1024;
  return 0;
}

TEST(DownloadDialog, StopsAnEndlessBodyWithoutHoldingIt)
{
  const test::ScopedVariable limit("VANTOR_DOWNLOAD_LIMIT_MB", "1024");
  const LoopbackServer server("HTTP/1.1 200 OK\r\n\r\n", LoopbackServer::Then::SendForever);
  Download download;
  const std::int64_t before = ResidentBytes();
  std::int64_t most = before;
  download.Start(server);

  // The test's own event loop, since waiting in steps would slow the transfer down.
  QEventLoop loop;
  QTimer sampler;
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    most = std::max(most, ResidentBytes());
    if (!download.Errors().empty())
      loop.quit();
  });
  sampler.start(5);
  constexpr int kPatienceMS = 120'000;
  QTimer::singleShot(kPatienceMS, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_THAT(download.Errors(), ElementsAre(HasSubstr("larger than 1024 MiB")));
  EXPECT_THAT(download.Files(), IsEmpty());
  // The sanitizers hold freed memory back for a while, so there the resident memory says nothing of what is kept.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  constexpr std::int64_t kFewMebibytes = 16 << 20;
  EXPECT_LT(most - before, kFewMebibytes);
#endif
}

TEST(DownloadDialog, KeepsTheUserAndPasswordOutOfTheLogAndTheDialog)
{
  const std::string archive = Zip({{"a", "a"}});
  for (const std::string& response : {HttpResponse("200 OK", archive), HttpResponse("404 Not Found", "")})
  {
    const LoopbackServer server(response);
    Download download;
    const std::string plainUrl = server.Url() + "/model.zip";
    download.Start("http://reader:s3cret%40word@" + plainUrl.substr(std::string("http://").size()));

    ASSERT_TRUE(download.WaitForOutcome());
    std::vector<std::string> shown = download.log.Messages();
    shown.push_back(download.dialog.labelText().toStdString());
    for (const std::string& text : shown)
      for (const char* secret : {"reader", "s3cret"})
        EXPECT_THAT(text, Not(HasSubstr(secret)));
    EXPECT_THAT(download.log.Messages(), Contains("Downloading: " + plainUrl));
  }
}

TEST(DownloadDialog, StopsWhenTheFileCannotBeSaved)
{
  const LoopbackServer server(HttpResponse("200 OK", Zip({{"a", "content"}})));
  Download download;
  fs::create_directory(download.destination / "local.zip");
  download.Start(server);

  ASSERT_TRUE(download.WaitForOutcome());
  EXPECT_THAT(download.Errors(),
              ElementsAre("Could not open local file for writing: " + download.destination.string()));
  EXPECT_TRUE(download.accepted.empty());
  EXPECT_TRUE(download.dialog.isVisible());
}

TEST(DownloadDialog, LeavesNoTraceOfACancelledTransfer)
{
  const std::string response = HttpResponse("200 OK", std::string(100'000, 'a'));
  const LoopbackServer server(response.substr(0, response.size() / 2), LoopbackServer::Then::Stall);
  Download download;
  download.Start(server);
  ASSERT_TRUE(WaitUntil([&] { return !server.RequestedPath().empty(); }));

  download.dialog.findChild<QPushButton*>()->click();

  ASSERT_TRUE(download.WaitForOutcome());
  EXPECT_THAT(download.Errors(), ElementsAre(StartsWith(kNetworkProblem)));
  EXPECT_TRUE(download.accepted.empty());
  EXPECT_FALSE(download.dialog.isVisible());
  EXPECT_THAT(download.Files(), IsEmpty());
}

TEST(DownloadDialog, SavesNothingBeforeTheTransferIsOver)
{
  const LoopbackServer server("HTTP/1.1 200 OK\r\n\r\nthe first half", LoopbackServer::Then::Stall);
  Download download;
  EXPECT_FALSE(download.dialog.SaveFileToDisk());
  download.Start(server);
  EXPECT_FALSE(download.dialog.SaveFileToDisk());
  EXPECT_THAT(download.Files(), IsEmpty());
}

TEST(DownloadDialog, ShowsThePercentageOfAKnownTotal)
{
  Download download;
  const std::array<qint64, 3> reports[] = {{50, 200, 25}, {70, 0, 25}, {30'000'000, -1, 25}, {1, 3, 33}};
  for (const auto& [received, total, percentage] : reports)
  {
    download.dialog.OnDownloadProgress(received, total);
    EXPECT_EQ(download.dialog.value(), percentage);
  }
}

TEST(DownloadDialog, RefusesToStartWithoutAnAddress)
{
  Download download;
  download.dialog.SetDestinationDirectory(download.destination);
  download.dialog.StartDownload();
  EXPECT_THAT(download.log.Messages(), ElementsAre("No URL or destination path given! Stopping download attempt"));
}

} // namespace
} // namespace vesk
