#pragma once

/// The organs' icons, as the lines of XPM pictures. Each shows its organ in colour among grey neighbours, seen as on a
/// scan: the patient's left is on the right.
namespace vesk::icons
{

extern const char* const kHeartLV[];
extern const char* const kHeartRV[];
extern const char* const kEndocardLV[];
extern const char* const kEpicardLV[];
extern const char* const kLiver[];
extern const char* const kLeftLung[];
extern const char* const kRightLung[];
extern const char* const kLeftHippocampus[];
extern const char* const kRightHippocampus[];
extern const char* const kProstate[];

} // namespace vesk::icons
