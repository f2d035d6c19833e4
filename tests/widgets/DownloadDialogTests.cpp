#include "platform/common/Files.h"
#include "tests/support/Capture.h"
#include "tests/widgets/LoopbackServer.h"
#include "widgets/QveskDownloadDialog.h"

#include <QPushButton>
#include <QSignalSpy>
#include <set>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::HttpResponse;
using test::LoopbackServer;
using test::WaitUntil;
using test::Zip;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

constexpr const char* kNetworkProblem = "Faild to download file due to some kind of network problem: ";
constexpr const char* kCannotDecompress = "Cannot decompress files!";

/// A modal dialog, as the organ panel makes it, with a destination whose name is not ASCII.
struct Download
{
  Download() { fs::create_directory(destination); }

  void Start(const LoopbackServer& server)
  {
    dialog.setWindowModality(Qt::WindowModal);
    dialog.SetDownloadURL(server.Url() + "/model.zip");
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
  QveskDownloadDialog dialog{"Downloading", "Cancel", 0, 100};
  QSignalSpy accepted{&dialog, &QDialog::accepted};
};

TEST(DownloadDialog, SavesAndUnpacksAnArchive)
{
  const std::string binary("\0\1\r\n\xff", 5);
  const std::string archive = Zip(
    {{"shape", binary}, {"folder/", ""}, {"folder/appearance", std::string(100'000, 'a')}}, test::Packing::Streamed);
  const std::string ofUnknownLength = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + archive;
  for (const std::string& response : {HttpResponse("200 OK", archive), ofUnknownLength})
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

TEST(DownloadDialog, StaysOpenAndUnpacksNothingAfterAFailure)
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

  const struct
  {
    const char* name;
    std::string response;
    const char* error;
  } cases[] = {
    {"not found", HttpResponse("404 Not Found", archive), kNetworkProblem},
    {"redirect", HttpResponse("302 Found", archive, "Location: /elsewhere\r\n"), kNetworkProblem},
    {"cut connection", whole.substr(0, whole.size() - 10), kNetworkProblem},
    {"web page", HttpResponse("200 OK", "<html>Please log in</html>"), kCannotDecompress},
    {"nothing", HttpResponse("200 OK", ""), kCannotDecompress},
    {"bad checksum", HttpResponse("200 OK", damaged), kCannotDecompress},
    {"damaged stream", HttpResponse("200 OK", streamed), kCannotDecompress},
    {"damaged header", HttpResponse("200 OK", headless), kCannotDecompress},
    {"cut within an entry", HttpResponse("200 OK", archive.substr(0, archive.find("second") + 3)), kCannotDecompress},
    {"cut between entries", HttpResponse("200 OK", archive.substr(0, secondEntry)), kCannotDecompress},
    {"escaping entry", HttpResponse("200 OK", Zip({{"../../x", "x"}, {"../x", "x"}, {"a", "a"}})), kCannotDecompress},
  };
  for (const auto& [name, response, error] : cases)
  {
    SCOPED_TRACE(name);
    const LoopbackServer server(response);
    Download download;
    download.Start(server);

    ASSERT_TRUE(download.WaitForOutcome());
    EXPECT_THAT(download.Errors(), ElementsAre(StartsWith(error)));
    EXPECT_TRUE(download.accepted.empty());
    EXPECT_TRUE(download.dialog.isVisible());
    if (error == kNetworkProblem)
      EXPECT_THAT(download.Files(), IsEmpty());
    else
      EXPECT_THAT(download.Files(), ElementsAre("local.zip"));
  }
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
    EXPECT_THAT(download.Errors(), ElementsAre(kCannotDecompress));
    EXPECT_TRUE(download.accepted.empty());
    std::set<std::string> after = download.Files();
    after.erase("local.zip");
    EXPECT_EQ(after, before);
    for (const char* name : {"a", "b", "c", "f"})
      EXPECT_EQ(ReadFile(download.destination / name), "old") << name;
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
