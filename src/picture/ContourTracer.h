#pragma once

#include "picture/Picture.h"

extern "C" {
/// Traces the border of the 8-connected region of non-zero pixels that holds element `start`, in the first slice of
/// `pic`. Started at the region's first pixel in storage order, this is its outer border.
///
/// The result is `*count` pairs of x and y, the last equal to the first. They are pixel corners: pixel (x, y) covers
/// the square from (x, y) to (x + 1, y + 1). The points are written to `buffer`, a block from malloc with room for
/// `*capacity` points, or to a new block when it is null. The block may grow and move; the caller frees the one
/// returned.
///
/// - A start that is no border pixel of a region returns `buffer` with a count of 0.
/// - An unsupported pixel type returns null and touches nothing.
/// - When memory runs out, the block is freed and null is returned, with a count and capacity of 0.
float* veskIpTraceContour8(const veskIpPicDescriptor* pic, int start, int* count, int* capacity, float* buffer);
}
