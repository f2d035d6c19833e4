#pragma once

#include "platform/data/Surface.h"

#include <filesystem>
#include <iosfwd>

namespace vesk
{

/// Whether the name ends in ".vtp", ".vtk", ".stl" or ".obj", in any case.
bool HasSurfaceExtension(const std::filesystem::path& path);

/// Throws, naming the file, when it is missing, damaged, of another format or without points.
Surface::Pointer ReadSurfaceFile(const std::filesystem::path& path);

/// Reads the bytes of a ".vtp" file from a buffer that can seek. Throws a `std::exception` when they are damaged or of
/// another format.
vtkSmartPointer<vtkPolyData> ParsePolyDataXml(std::streambuf& document);

/// Writes the polygons in world millimetres. Throws, naming the file and leaving an earlier one, when it cannot be
/// written, or unless exactly one time step has polygons: these formats hold no more.
void WriteSurfaceFile(const Surface& surface, const std::filesystem::path& path);

} // namespace vesk
