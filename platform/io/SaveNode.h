#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk
{

class DataNode;

/// The extensions, each with its dot, under which the node's data can be saved, the most suitable first. Empty when
/// nothing can save it.
std::vector<std::string> GetSaveExtensions(DataNode* node);

/// Saves the node's data with the core object factory's first writer that takes both it and the extension, or else as
/// an image or a surface. An image file keeps the node's string properties under `notedKeys` that are not empty, as
/// notes that opening the file puts back on its node. Throws `itk::ExceptionObject` when there is no such writer, or
/// it fails, or when a format cannot keep those notes.
void SaveNode(DataNode* node, const std::filesystem::path& path, std::span<const std::string_view> notedKeys = {});

} // namespace vesk
