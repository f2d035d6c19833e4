#pragma once

#include <istream>

namespace vesk
{

/// Walks a legacy VTK file of polygonal data, ASCII or binary, in the order in which VTK's reader takes it, and keeps
/// nothing of what it reads. VTK's reader trusts every count and id in such a file, and some damaged ones end the
/// process. Throws `std::runtime_error` with one line that names the first fault: a count that the file cannot hold, a
/// cell that runs past its list or names a point that the file does not hold, a cell list that holds other numbers of
/// cells or values than its header states, point or cell data that count other points or cells than the surface has,
/// an array without components, and a section or type that no such file holds. `file` is opened as binary.
void CheckLegacyPolyData(std::istream& file);

} // namespace vesk
