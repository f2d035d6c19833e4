#pragma once

#include <filesystem>

namespace vesk
{

/// Segments the liver of a synthetic torso, leaves "ct.nii" and "liver.nii" in the directory, and prints the overlap
/// with the known truth. Throws when that is poor.
///
/// The model is trained on other synthetic torsos, and kept in the subdirectory "models" for the next run. It knows
/// nothing of real livers.
void RunDemo(const std::filesystem::path& directory);

} // namespace vesk
