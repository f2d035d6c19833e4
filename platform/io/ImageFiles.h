#pragma once

#include "platform/data/Image.h"

#include <filesystem>
#include <map>
#include <string>

namespace vesk
{

/// Makes ITK's MetaImage, NIfTI and Analyze, NRRD, VTK, PNG, JPEG, TIFF and DICOM formats known to ITK's own readers
/// and writers. This happens when the library is loaded; further calls do nothing.
void RegisterImageFormats();

/// Whether one of those formats claims the file.
bool IsImageFile(const std::filesystem::path& path);

/// What the program keeps with an image beyond its voxels, as short texts under names. A name holds no '=' and a
/// text no ';', and neither holds a line break.
using ImageNotes = std::map<std::string, std::string>;

/// Reads an image file, or a folder as by ReadDicomFolder. 64-bit integers become doubles. Times without a unit count
/// as seconds in NIfTI, and as milliseconds elsewhere. A NIfTI slice of two axes that lies off the plane z = 0 comes
/// as one slice of three axes. Throws, naming the file, when it is missing, damaged, of an
/// unknown format, holds colours or vectors, or has axes that are not at right angles.
/// With `notes`, also the notes that WriteImageFile kept in the file; a file written elsewhere has none.
Image::Pointer ReadImageFile(const std::filesystem::path& path, ImageNotes* notes = nullptr);

/// Writes in the format that the extension names, and reads the file back before it replaces an earlier one. Throws,
/// naming the file, when it cannot be written or the format would lose voxels, their values, their place or the times
/// of the steps. MetaImage and NRRD keep the notes in a field of their header, "VantorNotes", and NIfTI in its
/// description, which holds 79 characters; other formats refuse notes, as a format that would lose them.
void WriteImageFile(const Image& image, const std::filesystem::path& path, const ImageNotes& notes = {});

} // namespace vesk
