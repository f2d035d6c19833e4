#include "platform/common/Files.h"
#include "platform/framework/Preferences.h"
#include "tests/support/Capture.h"

namespace druv
{
namespace
{

TEST(Preferences, OutliveTheProgramAndADamagedFile)
{
  const vesk::TemporaryDirectory directory;
  const std::filesystem::path file = directory / "preferences.ini";
  const std::string damaged[] = {"",
                                 "[General\nShowIntro=false\n",
                                 "\x01\xff\xfe=\n[[[\n\"open",
                                 "[a]\nkey\n",
                                 "showIntro=\n",
                                 "showIntro=maybe\n",
                                 "[General]\nshowIntro=0\n"};
  for (const std::string& text : damaged)
  {
    SCOPED_TRACE(testing::PrintToString(text));
    vesk::WriteFile(file, text);
    const vesk::test::LogCapture log;
    {
      Preferences preferences(file);
      EXPECT_TRUE(preferences.GetBool("showIntro", true));
      EXPECT_EQ(preferences.Node("DepartmentLogo").Get("DepartmentLogo", "none"), "none");
      preferences.PutBool("showIntro", false);
      preferences.Node("DepartmentLogo").Put("DepartmentLogo", "/logo = ü.png");
      preferences.Flush();
    }
    EXPECT_TRUE(log.Messages().empty());

    const Preferences restarted(file);
    EXPECT_FALSE(restarted.GetBool("showIntro", true));
    EXPECT_EQ(restarted.Node("DepartmentLogo").Get("DepartmentLogo", ""), "/logo = ü.png");
  }
}

TEST(Preferences, SayWhenTheyCannotBeKept)
{
  const vesk::TemporaryDirectory directory;
  vesk::WriteFile(directory / "plain file", "");
  const vesk::test::LogCapture log;
  Preferences preferences(directory / "plain file/preferences.ini");
  preferences.PutBool("showIntro", false);
  preferences.Flush();
  EXPECT_THAT(log.Messages(vesk::LogLevel::Warning),
              testing::ElementsAre(testing::HasSubstr("Cannot keep the preferences")));
}

} // namespace
} // namespace druv
