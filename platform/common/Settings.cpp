#include "platform/common/Settings.h"

#include "platform/common/Error.h"

#include <cstdlib>

namespace vesk::settings
{
namespace
{

std::string Variable(const char* name, const std::string& fallback = "")
{
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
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

} // namespace vesk::settings
