#include "platform/common/Error.h"
#include "platform/common/Factory.h"
#include "platform/common/Files.h"
#include "platform/common/PixelTypes.h"
#include "platform/common/Settings.h"
#include "platform/common/Xml.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::ThrowsError;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

class Probe : public itk::Object
{
public:
  VESK_CLASS(Probe, itk::Object);
  VESK_NEW();

  void Fail() const { VESK_THROW("Level " << 2.5 << ": too deep"); }
};

class BetterProbe : public Probe
{
public:
  VESK_CLASS(BetterProbe, Probe);
  VESK_NEW();
};

template <class T, Literal Name>
using ProbeFactory = OverrideFactory<T, Name + Literal("Factory"), "probe", Name, "A probe">;

TEST(Log, RecordsLevelAndPlace)
{
  const test::LogCapture log;
  VESK_WARN << "Skipped " << 3;
  const unsigned line = __LINE__ - 1;

  ASSERT_THAT(log.Messages(LogLevel::Warning), ElementsAre("Skipped 3"));
  EXPECT_THAT(log.Records()[0].file, EndsWith("CommonTests.cpp"));
  EXPECT_EQ(log.Records()[0].line, line);
  EXPECT_THAT(log.Records()[0].function, HasSubstr("TestBody"));
}

TEST(Log, PrintsToStandardOutputUnlessASinkTakesTheLines)
{
  {
    const test::StreamCapture output(std::cout), errors(std::cerr);
    VESK_PRINT << "Volume " << 1.5 << " ml\nin 2 pieces";
    VESK_WARN << "Skipped " << 3;
    EXPECT_EQ(output.Text(), "Volume 1.5 ml\nin 2 pieces\n");
    EXPECT_EQ(errors.Text(), "WARNING: Skipped 3\n");
  }
  const test::StreamCapture output(std::cout);
  std::vector<std::string> taken;
  const ScopedLogSink sink([&](const LogRecord& record) { taken.push_back(record.message); });
  VESK_PRINT << "Volume " << 1.5 << " ml";
  EXPECT_THAT(taken, ElementsAre("Volume 1.5 ml"));
  EXPECT_EQ(output.Text(), "");
}

TEST(Error, NamesTheObjectForDevelopersButNotForUsers)
{
  const Probe::Pointer probe = Probe::New();
  try
  {
    probe->Fail();
    FAIL();
  }
  catch (const itk::ExceptionObject& error)
  {
    EXPECT_EQ(error.GetDescription(),
              VESK_TEXT("itk::ERROR: Probe(" << probe.GetPointer() << "): Level 2.5: too deep"));
    EXPECT_EQ(MessageOf(error), "Level 2.5: too deep");
  }
}

TEST(Numbers, AreReadWholeOrNotAtAll)
{
  EXPECT_EQ(ParseNumber<double>(" +1.5e2\r\n"), 150.0);
  for (const char* text : {"", " ", "1,5", "1.5 mm", "+-1", "1e999"})
    EXPECT_EQ(ParseNumber<double>(text), std::nullopt) << text;
  EXPECT_EQ(ParseNumber<unsigned>("-1"), std::nullopt);
  EXPECT_EQ(ParseNumber<short>("32768"), std::nullopt);

  std::string_view text = " 7 mm";
  EXPECT_EQ(ConsumeNumber<int>(text), 7);
  EXPECT_EQ(text, " mm");
}

TEST(Xml, RoundTripsNumbersUnderADecimalComma)
{
  const test::DecimalCommaLocale german;
  char printed[8];
  std::snprintf(printed, sizeof printed, "%.1f", 1.5);
  ASSERT_STREQ(printed, "1,5");
  EXPECT_EQ(FormatSignificant(1234.5678), "1234.57");
  EXPECT_EQ(FormatFixed(1234.5, 2), "1234.50");

  const TemporaryDirectory directory;
  TiXmlDocument written, read;
  SetNumberAttribute(AddElement(written, "point"), "x", 1234.1 / 3);
  SaveXml(written, directory / "a.xml");
  LoadXml(read, directory / "a.xml");
  EXPECT_EQ(NumberAttribute<double>(*read.RootElement(), "x"), 1234.1 / 3);
  EXPECT_EQ(NumberAttribute<double>(*read.RootElement(), "y"), std::nullopt);
}

TEST(Xml, RefusesWhatIsBrokenOrAbsurdlyDeep)
{
  const auto repeated = [](std::string_view text) {
    std::string result;
    for (int i = 0; i < 100'000; ++i)
      result += text;
    return result;
  };
  TiXmlDocument document;
  const std::string refused[] = {"",
                                 "<!-- -->",
                                 "<a><b></a>",
                                 repeated("<a>"),
                                 repeated("<a b='/>'>"),
                                 repeated("<a><!-- > </a> -->"),
                                 "<?hide '>" + repeated("<a>"),
                                 "<1 '>" + repeated("<a>"),
                                 "</a '>" + repeated("<a>"),
                                 "<?xml a' version='><!--'>" + repeated("<a>"),
                                 repeated("<a>&#x</a>x41;"),
                                 "<?xml version='1.0'?>" + repeated("<a b='\xC3' c='/>'>")};
  for (const std::string& text : refused)
    EXPECT_THAT([&] { ParseXml(document, text, "scene"); }, ThrowsError("Cannot read scene")) << text.substr(0, 20);

  ParseXml(document, "<a>" + repeated("<b c='>'/><d></d>") + "</a>", "wide");
  EXPECT_STREQ(document.RootElement()->Value(), "a");
}

TEST(Xml, KeepsTheBytesOfAnyEncoding)
{
  const std::pair<const char*, const char*> cases[] = {
    {"\xEF\xBB\xBF<?xml version='1.0'?><a>\xC3\xA4&#xE4;</a>", "\xC3\xA4\xC3\xA4"},
    {"<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE4</a>", "\xE4"},
    {"<?xml version='1.0'?><a>\xC3</a>", "\xC3"}};
  for (const auto& [text, expected] : cases)
  {
    TiXmlDocument document;
    ParseXml(document, text, "scene");
    EXPECT_STREQ(document.RootElement()->GetText(), expected);
  }
}

TEST(Files, AFailedSaveLeavesTheEarlierFileAndNothingElse)
{
  const TemporaryDirectory directory;
  WriteFile(directory / "a.txt", "earlier");
  const auto failHalfWay = [](const fs::path& draft) {
    WriteFile(draft, "la");
    VESK_THROW_FROM("Test", "Disk full");
  };

  EXPECT_THAT([&] { WriteSafely(directory / "a.txt", failHalfWay); }, ThrowsError("Disk full"));
  EXPECT_EQ(ReadFile(directory / "a.txt"), "earlier");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), {}), 1);
}

TEST(Files, CompanionsMoveWithTheMainFile)
{
  const TemporaryDirectory directory;
  WriteSafely(directory / "a.mhd", [](fs::path draft) {
    WriteFile(draft, "header");
    WriteFile(draft.replace_extension(".raw"), "voxels");
  });
  EXPECT_EQ(ReadFile(directory / "a.mhd") + ReadFile(directory / "a.raw"), "headervoxels");
}

TEST(Files, ASetIsReplacedWholeOrNotAtAll)
{
  const TemporaryDirectory directory;
  WriteFile(directory / "a.ssm", "earlier a");
  WriteFile(directory / "b.bap", "earlier b");
  const fs::path earlierB = directory / "b.bap";
  const auto before = fs::hard_link_count(earlierB);

  // The second file cannot take its place: a folder does not replace a file.
  EXPECT_THROW(WriteTogether(directory.Path(),
                             [](const fs::path& staging) {
                               WriteFile(staging / "a.ssm", "new a");
                               fs::create_directory(staging / "b.bap");
                             }),
               itk::ExceptionObject);
  EXPECT_EQ(ReadFile(directory / "a.ssm") + ReadFile(directory / "b.bap"), "earlier aearlier b");
  EXPECT_EQ(fs::hard_link_count(earlierB), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), {}), 2);

  WriteTogether(directory.Path(), [](const fs::path& staging) {
    WriteFile(staging / "a.ssm", "new a");
    WriteFile(staging / "b.bap", "new b");
    WriteFile(staging / "c.bsm", "new c");
  });
  EXPECT_EQ(ReadFile(directory / "a.ssm") + ReadFile(directory / "b.bap") + ReadFile(directory / "c.bsm"),
            "new anew bnew c");
  EXPECT_EQ(std::distance(fs::directory_iterator(directory.Path()), {}), 3);
}

/// Another process, which makes a draft in the directory and is then killed, or else holds it until `Release`.
class DraftingProcess
{
public:
  DraftingProcess(const fs::path& directory, bool killed)
  {
    int toParent[2], toChild[2];
    if (pipe(toParent) != 0 || pipe(toChild) != 0)
      throw std::runtime_error("no pipe");
    m_Process = fork();
    if (m_Process == 0)
    {
      close(toParent[0]);
      close(toChild[1]);
      {
        const TemporaryDirectory draft(directory);
        WriteFile(draft / "mask.nii", "half");
        const std::string name = draft.Path().filename();
        [[maybe_unused]] const auto written = write(toParent[1], name.data(), name.size());
        if (killed)
          raise(SIGKILL);
        char ignored;
        [[maybe_unused]] const auto read = ::read(toChild[0], &ignored, 1);
      }
      _exit(0);
    }
    close(toParent[1]);
    close(toChild[0]);
    m_Release = toChild[1];
    std::string name(16, '\0');
    name.resize(std::max<ssize_t>(read(toParent[0], name.data(), name.size()), 0));
    close(toParent[0]);
    m_Draft = directory / name;
    if (killed)
      Wait();
  }

  ~DraftingProcess() { Wait(); }

  const fs::path& Draft() const { return m_Draft; }

  void Release() { Wait(); }

private:
  void Wait()
  {
    if (m_Release >= 0)
      close(m_Release);
    m_Release = -1;
    if (m_Process > 0)
      waitpid(m_Process, nullptr, 0);
    m_Process = -1;
  }

  pid_t m_Process = -1;
  int m_Release = -1;
  fs::path m_Draft;
};

TEST(Files, ASaveRemovesTheDraftsOfKilledSavesButNotOfLiveOnes)
{
  const TemporaryDirectory directory;
  DraftingProcess killed(directory.Path(), true), live(directory.Path(), false);
  ASSERT_TRUE(fs::exists(killed.Draft() / "mask.nii"));
  ASSERT_TRUE(fs::exists(live.Draft() / "mask.nii"));
  const TemporaryDirectory ownLive(directory.Path());
  fs::create_directory(directory / ".vantor-notes");
  WriteFile(directory / ".vantor-abc123", "a file");
  // A user's own folder under a draft's name, even one that only its owner may enter.
  fs::create_directory(directory / ".vantor-backup");
  fs::permissions(directory / ".vantor-backup", fs::perms::owner_all);
  WriteFile(directory / ".vantor-backup" / "plan.txt", "keep");

  WriteFile(directory / "mask.nii", "whole");
  EXPECT_FALSE(fs::exists(killed.Draft()));
  for (const fs::path& kept : {live.Draft() / "mask.nii", ownLive.Path(), directory / ".vantor-notes",
                               directory / ".vantor-abc123", directory / ".vantor-backup" / "plan.txt"})
    EXPECT_TRUE(fs::exists(kept)) << kept;

  live.Release();
  EXPECT_FALSE(fs::exists(live.Draft()));
  EXPECT_EQ(ReadFile(directory / "mask.nii"), "whole");
}

TEST(Files, ErrorsNameTheFile)
{
  const TemporaryDirectory directory;
  for (const fs::path& path : {directory / "missing/a.txt", directory.Path()})
  {
    EXPECT_THAT([&] { ReadFile(path); }, ThrowsError("Cannot read " + path.string()));
    EXPECT_THAT([&] { WriteFile(path, "text"); }, ThrowsError("Cannot write " + path.string()));
  }
}

TEST(Factory, OffersItsProductOnceHoweverOftenItIsRegistered)
{
  using Factory = ProbeFactory<Probe, "Probe">;
  Factory::RegisterOneFactory();
  Factory::RegisterOneFactory();
  itk::ObjectFactoryBase::RegisterFactory(Factory::New());

  const auto probes = CreateAll<Probe>("probe");
  ASSERT_EQ(probes.size(), 1u);
  EXPECT_EQ(probes[0]->GetReferenceCount(), 1);
  EXPECT_STREQ(Factory::New()->GetNameOfClass(), "ProbeFactory");
}

TEST(Factory, CanReplaceAClassInNew)
{
  struct Replacement : ProbeFactory<BetterProbe, "BetterProbe">
  {
    Replacement()
    {
      RegisterOverride(typeid(Probe).name(), "", "", true, itk::CreateObjectFunction<BetterProbe>::New());
    }
  };
  const auto factory = Adopt(new Replacement);
  itk::ObjectFactoryBase::RegisterFactory(factory);
  const Probe::Pointer probe = Probe::New();
  itk::ObjectFactoryBase::UnRegisterFactory(factory);

  EXPECT_STREQ(probe->GetNameOfClass(), "BetterProbe");
  EXPECT_EQ(probe->GetReferenceCount(), 1);
}

TEST(PixelTypes, DispatchCallsOnlyTheMatchingInstance)
{
  std::vector<std::size_t> sizes;
  const auto noteSize = [&]<class T>() { sizes.push_back(sizeof(T)); };
  EXPECT_TRUE(DispatchPixelType(typeid(short), noteSize));
  EXPECT_FALSE(DispatchPixelType(typeid(long), noteSize));
  EXPECT_THAT(sizes, ElementsAre(2));
}

TEST(Settings, AreCompletedOrRefused)
{
  const test::ScopedVariable server("VANTOR_MODEL_SERVER", "https://example.org/models");
  const test::ScopedVariable key("VANTOR_SURFACE_KEY", "256");
  EXPECT_EQ(settings::ModelServer(), "https://example.org/models/");
  EXPECT_THAT(settings::SurfaceKey, ThrowsError("0 to 255"));
  EXPECT_EQ(settings::DownloadLimitBytes(), 2048ull << 20);
  EXPECT_EQ(settings::DownloadTimeout(), std::chrono::seconds(60));

  for (const char* wrong : {"0", "-1", "2 GB", "1e3", "99999999999999999999"})
  {
    SCOPED_TRACE(wrong);
    const test::ScopedVariable limit("VANTOR_DOWNLOAD_LIMIT_MB", wrong);
    const test::ScopedVariable timeout("VANTOR_DOWNLOAD_TIMEOUT_S", wrong);
    EXPECT_THAT(settings::DownloadLimitBytes, ThrowsError("VANTOR_DOWNLOAD_LIMIT_MB must be a whole number"));
    EXPECT_THAT(settings::DownloadTimeout, ThrowsError("VANTOR_DOWNLOAD_TIMEOUT_S must be a whole number"));
  }
  const test::ScopedVariable limit("VANTOR_DOWNLOAD_LIMIT_MB", "3");
  EXPECT_EQ(settings::DownloadLimitBytes(), 3 * 1024 * 1024);
}

} // namespace
} // namespace vesk
