#pragma once

namespace vesk
{

/// Components from 0 to 1; white when new.
struct Color
{
  float red = 1;
  float green = 1;
  float blue = 1;

  bool operator==(const Color&) const = default;
};

} // namespace vesk
