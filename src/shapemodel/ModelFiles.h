#pragma once

// Shape files (".ssm", ".bsm") and appearance files (".bap"), as laid out in docs/formats.md.
//
// All functions throw when they fail, and for contents that do not pass Validate(). A failed write leaves the earlier
// file.

#include "shapemodel/ModelContents.h"

#include <filesystem>

namespace vesk
{

ShapeStatistics ReadShapeFile(const std::filesystem::path& path);
void WriteShapeFile(const std::filesystem::path& path, const ShapeStatistics& statistics);

Appearance ReadAppearanceFile(const std::filesystem::path& path);
void WriteAppearanceFile(const std::filesystem::path& path, const Appearance& appearance);

} // namespace vesk
