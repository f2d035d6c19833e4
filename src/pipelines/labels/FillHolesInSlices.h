#pragma once

#include "picture/Picture.h"

namespace vesk
{

/// Fills the holes of each of the picture's n[2] slices, in place. A pixel of 0 that is joined to its slice's border
/// through the edges of other such pixels stays 0, and all others become 1.
///
/// The object must not have the value 3, which serves as a mark and ends as 0. Takes integers of 8 to 64 bits, `float`
/// and `double`, and leaves any other picture alone.
void FillHolesInSlices(veskIpPicDescriptor* pic);

} // namespace vesk
