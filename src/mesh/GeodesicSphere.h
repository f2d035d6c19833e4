#pragma once

#include "mesh/TriangleMesh.h"

namespace vesk
{

/// The unit sphere with 10 f² + 2 points and 20 f² outward-facing triangles: an icosahedron whose edges are cut into
/// f = `frequency` equal parts, projected onto the sphere. Throws when the frequency is 0.
TriangleMesh GeodesicSphere(unsigned int frequency);

/// The unit sphere with 10 · 4^depth + 2 points: an icosahedron whose edges are halved `depth` times, projected
/// after each round. From depth 2 on, its points are not those of `GeodesicSphere` with the same count.
TriangleMesh HalvedGeodesicSphere(unsigned int depth);

} // namespace vesk
