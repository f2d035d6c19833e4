#include "platform/common/Settings.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vesk::settings
{
namespace
{

std::string Variable(const char* name, const std::string& fallback = "")
{
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

/// A whole number from 1 on.
std::uint64_t Count(const char* name, const char* fallback)
{
  const auto count = ParseNumber<std::uint64_t>(Variable(name, fallback));
  if (!count || *count == 0)
    VESK_THROW_FROM("Settings", name << " must be a whole number from 1 on");
  return *count;
}

} // namespace

std::string ModelServer()
{
  const std::string url = Variable("VANTOR_MODEL_SERVER", "http://localhost:8000/data/ssm/");
  return url.ends_with('/') ? url : url + '/';
}

std::filesystem::path OptionDirectory()
{
  const std::string configuration = Variable("XDG_CONFIG_HOME", Variable("HOME", ".") + "/.config");
  return Variable("VANTOR_OPTION_DIR", configuration + "/vantor");
}

std::string ProductName()
{
  return Variable("VANTOR_PRODUCT_NAME", "Vantor");
}

std::string HomePage()
{
  return Variable("VANTOR_HOME_PAGE");
}

unsigned char SurfaceKey()
{
  const std::string text = Variable("VANTOR_SURFACE_KEY", "90");
  const auto key = ParseNumber<unsigned char>(text);
  if (!key)
    VESK_THROW_FROM("Settings", "VANTOR_SURFACE_KEY must be a number from 0 to 255");
  return *key;
}

std::uint64_t DownloadLimitBytes()
{
  constexpr std::uint64_t kMebibyte = 1 << 20;
  const std::uint64_t mebibytes = Count("VANTOR_DOWNLOAD_LIMIT_MB", "2048");
  if (mebibytes > std::numeric_limits<std::uint64_t>::max() / kMebibyte)
    VESK_THROW_FROM("Settings", "VANTOR_DOWNLOAD_LIMIT_MB is too large");
  return mebibytes * kMebibyte;
}

std::chrono::seconds DownloadTimeout()
{
  constexpr std::uint64_t kLongest = 24 * 60 * 60;
  return std::chrono::seconds(std::min(Count("VANTOR_DOWNLOAD_TIMEOUT_S", "60"), kLongest));
}

} // namespace vesk::settings
