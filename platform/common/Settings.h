#pragma once

#include <chrono>
#include <cstdint>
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

/// VANTOR_DOWNLOAD_LIMIT_MB: the most mebibytes that a model download may bring, both as the archive that arrives and
/// as the files that it unpacks to. By default 2048, far above a real model. Throws `itk::ExceptionObject` unless a
/// whole number from 1 on.
std::uint64_t DownloadLimitBytes();

/// VANTOR_DOWNLOAD_TIMEOUT_S: how long a download may go without receiving a byte before it stops. By default 60 s.
/// Throws `itk::ExceptionObject` unless a whole number of seconds from 1 on.
std::chrono::seconds DownloadTimeout();

} // namespace vesk::settings
