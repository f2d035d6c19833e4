#include "tests/support/Environment.h"

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <locale>
#include <stdexcept>

namespace vesk::test
{
namespace
{

struct GermanNumbers : std::numpunct<char>
{
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

/// A system need not have the locale installed, so it is compiled once for each test program.
struct GermanLocaleFiles
{
  TemporaryDirectory directory;

  GermanLocaleFiles()
  {
    const std::string command = "localedef -i de_DE -f ISO-8859-1 '" + (directory / "de_DE").string() + "'";
    if (std::system(command.c_str()) != 0)
      throw std::runtime_error("Failed: " + command);
  }
};

} // namespace

ScopedVariable::ScopedVariable(std::string name, const std::string& value) : m_Name(std::move(name))
{
  if (const char* previous = std::getenv(m_Name.c_str()))
    m_Previous = previous;
  setenv(m_Name.c_str(), value.c_str(), /*overwrite=*/1);
}

ScopedVariable::~ScopedVariable()
{
  if (m_Previous)
    setenv(m_Name.c_str(), m_Previous->c_str(), /*overwrite=*/1);
  else
    unsetenv(m_Name.c_str());
}

DecimalCommaLocale::DecimalCommaLocale()
{
  static const GermanLocaleFiles files;
  const ScopedVariable path("LOCPATH", files.directory.Path());
  if (!std::setlocale(LC_NUMERIC, "de_DE"))
    throw std::runtime_error("The German locale cannot be loaded");
  std::locale::global(std::locale(std::locale::classic(), new GermanNumbers));
}

DecimalCommaLocale::~DecimalCommaLocale()
{
  std::locale::global(std::locale::classic());
}

// The system would also end the process with a signal.
FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) : m_PreviousHandler(std::signal(SIGXFSZ, SIG_IGN))
{
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  m_Previous = limit.rlim_cur;
  limit.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
    throw std::runtime_error("Cannot limit the size of files");
}

FileSizeLimit::~FileSizeLimit()
{
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = m_Previous;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, m_PreviousHandler);
}

} // namespace vesk::test
