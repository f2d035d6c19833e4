#pragma once

/// The tools' icons, as the lines of XPM pictures.
namespace vesk::icons
{

extern const char* const kOutlinedLesion[];
extern const char* const kCorrectedLesion[];
extern const char* const kDraggedSurface[];
extern const char* const kCutVolume[];
extern const char* const kSphereMarker[];
extern const char* const kMarchingFront[];

} // namespace vesk::icons
