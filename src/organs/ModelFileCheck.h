#pragma once

#include "shapemodel/OrganModels.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vesk
{

/// The names of an organ's model files that an archive of the model must hold, and the one that it may hold besides.
std::vector<std::string> RequiredModelFiles(const OrganModel& model);
std::vector<std::string> OptionalModelFiles(const OrganModel& model);

/// Loads the model's files from `directory` as a segmentation would. Throws `itk::ExceptionObject`, naming the file and
/// what is wrong with it, when one is missing or damaged, or when the two do not fit together. May run on any thread.
void CheckModelFiles(const OrganModel& model, const std::filesystem::path& directory);

} // namespace vesk
