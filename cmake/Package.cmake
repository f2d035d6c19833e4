# What `find_package(Vantor)` reads. The folders install their own headers, libraries and programs.
include(CMakePackageConfigHelpers)

write_basic_package_version_file(VantorConfigVersion.cmake COMPATIBILITY SameMinorVersion)
install(EXPORT VantorTargets NAMESPACE Vantor:: DESTINATION lib/cmake/Vantor)
install(FILES cmake/Dependencies.cmake cmake/VantorConfig.cmake ${PROJECT_BINARY_DIR}/VantorConfigVersion.cmake
  DESTINATION lib/cmake/Vantor)
