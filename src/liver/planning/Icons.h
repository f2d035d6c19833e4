#pragma once

/// The planning tools' pictures, as XPM.
namespace vesk::icons
{

extern const char* const kHand[];
extern const char* const kLetterT[];
extern const char* const kLetterR[];
extern const char* const kLetterD[];

} // namespace vesk::icons
