// Every reader gets a good file of its format cut short, and with seeded changes. VANTOR_DAMAGED_FILE_CASES sets the
// number of cases for each format. After a crash or a hang, the file that caused it is left at the printed path.

#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "tests/damagedfiles/Damage.h"
#include "tests/damagedfiles/Formats.h"
#include "tests/damagedfiles/HeapWatch.h"
#include "tests/support/Capture.h"

#include <unistd.h>
#include <vtkLogger.h>

#include <fstream>

namespace vesk::test
{

void PrintTo(const Format& format, std::ostream* stream)
{
  *stream << format.name;
}

namespace
{

constexpr unsigned kCasesOfShortRound = 400;

/// A load takes milliseconds. One that is still running after this time ends the program.
constexpr unsigned kHangSeconds = 120;

unsigned CasesForEachFormat()
{
  const char* setting = std::getenv("VANTOR_DAMAGED_FILE_CASES");
  return setting ? ParseNumber<unsigned>(setting).value() : kCasesOfShortRound;
}

class DamagedFile : public testing::TestWithParam<Format>
{
protected:
  DamagedFile() { vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF); }

  bool Loads(std::string_view bytes)
  {
    // Replacing a file, as WriteFile does, makes some file systems wait for the disk.
    std::filesystem::remove(m_Path);
    std::ofstream(m_Path, std::ios::binary) << bytes;
    const StreamCapture output(std::cout), errors(std::cerr);

    bool loads = false;
    alarm(kHangSeconds);
    const std::int64_t heap = PeakHeapGrowth([&] { EXPECT_NO_THROW(loads = GetParam().load(m_Path)); });
    alarm(0);
    EXPECT_LE(heap, GetParam().heapBytes);
    m_MostHeap = std::max(m_MostHeap, heap);
    return loads;
  }

  const TemporaryDirectory m_Directory;
  const std::filesystem::path m_Path = m_Directory / GetParam().fileName;
  std::int64_t m_MostHeap = 0;
};

TEST_P(DamagedFile, LoadsOrIsRefused)
{
  std::cout << "The current case is " << m_Path.string() << std::endl;
  const std::string good = GetParam().makeGoodFile();
  ASSERT_TRUE(Loads(good));

  const unsigned cases = CasesForEachFormat();
  const std::size_t cuts = std::min<std::size_t>(good.size(), cases / 4);
  unsigned loaded = 0;
  for (std::size_t cut = 0; cut < cuts; ++cut)
  {
    const std::size_t length = cut * good.size() / cuts;
    SCOPED_TRACE(VESK_TEXT("cut to " << length << " bytes"));
    const bool loads = Loads(std::string_view(good).substr(0, length));
    const std::string_view lost = std::string_view(good).substr(length);
    EXPECT_TRUE(!loads || lost.size() <= GetParam().spareBytes || lost == "\n");
    loaded += loads;
  }
  for (unsigned seed = 0; seed < cases - cuts; ++seed)
  {
    SCOPED_TRACE(VESK_TEXT("seed " << seed));
    loaded += Loads(Damaged(good, seed));
  }

  std::cout << GetParam().name << ": " << loaded << " of " << cases << " loaded, " << m_MostHeap / 1024
            << " KB of heap at most" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(, DamagedFile, testing::ValuesIn(Formats()), testing::PrintToStringParamName());

} // namespace
} // namespace vesk::test
