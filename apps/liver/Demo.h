#pragma once

#include <filesystem>

namespace vesk
{

/// Segments the liver of a synthetic torso, leaves "ct.nii" and "liver.nii" in the directory, and prints the overlap
/// with the known truth. Throws when that is poor.
///
/// Models of the liver and of both lungs are trained on other synthetic torsos, and kept in the subdirectory "models"
/// for the next run and for the workbench. They know nothing of real organs.
void RunDemo(const std::filesystem::path& directory);

} // namespace vesk
