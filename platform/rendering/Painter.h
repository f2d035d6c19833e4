#pragma once

#include "platform/data/Color.h"
#include "platform/data/Space.h"

#include <string>

class vtkImageData;

namespace vesk
{

/// A colour and its opacity. A painter clamps each component to the range from 0 to 1.
struct Rgba
{
  double red = 1;
  double green = 1;
  double blue = 1;
  double alpha = 1;

  bool operator==(const Rgba&) const = default;
};

inline Rgba WithOpacity(const Color& color, double opacity)
{
  return {color.red, color.green, color.blue, opacity};
}

/// The corner of a line of text that lies at the point where it is drawn.
enum class TextCorner
{
  LowerLeft,
  UpperLeft
};

/// What a 2-D mapper draws on. Positions and widths are display units, from the lower left corner of the view. Each
/// shape is blended over what was drawn before it.
class Painter
{
public:
  virtual ~Painter() = default;

  virtual void DrawLine(const Point2D& from, const Point2D& to, double width, const Rgba& color) = 0;
  virtual void FillRectangle(const Point2D& lowerLeft, const Point2D& upperRight, const Rgba& color) = 0;

  /// One line of UTF-8.
  virtual void DrawText(const Point2D& at, TextCorner corner, const std::string& text, const Rgba& color) = 0;

  /// A picture of four bytes to the pixel (red, green, blue, opacity), bottom row first, that covers the whole view.
  virtual void DrawPicture(vtkImageData& picture) = 0;
};

} // namespace vesk
