#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vesk
{

class DataNode;

/// The extensions, each with its dot, under which the node's data can be saved, the most suitable first. Empty when
/// nothing can save it.
std::vector<std::string> GetSaveExtensions(DataNode* node);

/// Saves the node's data with the core object factory's first writer that takes both it and the extension, or else as
/// an image or a surface. Throws `itk::ExceptionObject` when there is no such writer, or it fails.
void SaveNode(DataNode* node, const std::filesystem::path& path);

} // namespace vesk
