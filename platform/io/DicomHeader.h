#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace vesk
{

/// What tells the files in a DICOM folder apart. A text that the file lacks is empty.
struct DicomHeader
{
  std::string classUid; ///< the kind of object: CT image, report, index...
  std::string seriesUid;
  bool isLocalizer = false; ///< a scout view
  bool hasPixels = false;
  /// Why its image cannot be read, though the file is sound as a whole; empty where it can. Such a file is refused
  /// where it is read as an image, and a folder that holds it beside another series is still read.
  std::string unreadable = {};
  /// From each of a dose grid's frames to the next, along the normal of its rows and columns, where its offsets state
  /// it; negative where they fall.
  std::optional<double> frameStepMM = {};
};

/// A file whose walk met damage, with what its elements before it say: often enough to tell that it is none of the
/// slices of a series. Where they came out of order, it says nothing.
class DamagedDicomFile : public std::runtime_error
{
public:
  DamagedDicomFile(const std::string& reason, DicomHeader before)
    : std::runtime_error(reason), m_Before(std::move(before))
  {}

  const DicomHeader& Before() const { return m_Before; }

private:
  DicomHeader m_Before;
};

/// Walks the file's elements to its end, without decoding its pixels. Empty for a file of another format.
/// Throws `DamagedDicomFile` when an element is malformed or cut short, or there are too few pixels. A data set that
/// is deflated as a whole is not looked into, and so has no pixels.
std::optional<DicomHeader> ReadDicomHeader(const std::filesystem::path& path);

} // namespace vesk
