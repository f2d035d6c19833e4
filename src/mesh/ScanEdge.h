#pragma once

namespace vesk
{

class Geometry3D;
class Image;

/// Whether a voxel other than 0 lies in the two outermost layers of the scan's voxels, or beyond them. The object may
/// then go on outside the scan, and the mask be only part of it. The mask need not lie on the scan's grid.
bool ReachesEdgeOfScan(const Image& mask, const Geometry3D& scan, unsigned timeStep = 0);

} // namespace vesk
