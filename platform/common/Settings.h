#pragma once

#include <filesystem>
#include <string>

/// The settings, read from the environment at each call. An empty variable counts as unset.
namespace vesk::settings
{

/// VANTOR_MODEL_SERVER: the URL, with its final "/", to which the name of an organ's archive is appended.
std::string ModelServer();

/// VANTOR_OPTION_DIR: where downloaded models and the preferences are kept. By default "vantor" in the user's
/// configuration directory. It need not exist yet.
std::filesystem::path OptionDirectory();

/// VANTOR_PRODUCT_NAME: the name in the workbench's title.
std::string ProductName();

/// VANTOR_HOME_PAGE: where the welcome page's web link leads. Empty when unset.
std::string HomePage();

/// VANTOR_SURFACE_KEY: the byte, 0 to 255 in decimal, with which ".uri" files are scrambled. Throws
/// `itk::ExceptionObject` for any other text.
unsigned char SurfaceKey();

} // namespace vesk::settings
