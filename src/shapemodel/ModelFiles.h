#pragma once

// Shape files (".ssm", ".bsm") and appearance files (".bap"), as laid out in docs/formats.md.
//
// All functions throw when they fail, and for contents that do not pass Validate(). A failed write leaves the earlier
// file.

#include "shapemodel/ModelContents.h"

#include <cstdint>
#include <filesystem>

namespace vesk
{

/// The files of one training carry the same stamp, so that a loader can tell them from a mixture of two. 0 means none,
/// as in files of version 1.
using TrainingStamp = std::uint64_t;

/// Differs between two trainings unless they learned exactly the same; never 0.
TrainingStamp StampOf(const ShapeStatistics& statistics, const Appearance& appearance);

/// The readers give the file's stamp to a `stamp` that is not null.
ShapeStatistics ReadShapeFile(const std::filesystem::path& path, TrainingStamp* stamp = nullptr);
void WriteShapeFile(const std::filesystem::path& path, const ShapeStatistics& statistics, TrainingStamp stamp = 0);

Appearance ReadAppearanceFile(const std::filesystem::path& path, TrainingStamp* stamp = nullptr);
void WriteAppearanceFile(const std::filesystem::path& path, const Appearance& appearance, TrainingStamp stamp = 0);

} // namespace vesk
