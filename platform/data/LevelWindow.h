#pragma once

namespace vesk
{

/// The grey values that an image shows between black and white, in the image's own units.
struct LevelWindow
{
  double level = 127.5; ///< the middle of the window
  double window = 255;  ///< its width
  double defaultLevel = level;
  double defaultWindow = window;
  double rangeMin = level - window / 2; ///< the range within which a user may move the window
  double rangeMax = level + window / 2;
  bool fixed = false; ///< the user may not move it at all

  double GetLowerWindowBound() const { return level - window / 2; }
  double GetUpperWindowBound() const { return level + window / 2; }

  bool operator==(const LevelWindow&) const = default;
};

} // namespace vesk
