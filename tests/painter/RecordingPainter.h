#pragma once

#include "platform/rendering/Painter.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <variant>
#include <vector>

namespace vesk::test
{

/// Keeps what a 2-D mapper paints, in order.
class RecordingPainter : public Painter
{
public:
  struct Line
  {
    Point2D from, to;
    double width;
    Rgba color;
  };

  struct Rectangle
  {
    Point2D lowerLeft, upperRight;
    Rgba color;
  };

  struct Text
  {
    Point2D at;
    TextCorner corner;
    std::string text;
    Rgba color;
  };

  struct Picture
  {
    vtkSmartPointer<vtkImageData> pixels;

    /// The colour of the pixel that holds a display position, at one pixel to the display unit.
    Rgba At(const Point2D& display) const;
  };

  using Shape = std::variant<Line, Rectangle, Text, Picture>;

  const std::vector<Shape>& Shapes() const { return m_Shapes; }

  /// The shapes of one kind: `painter.All<RecordingPainter::Line>()`.
  template <class TShape>
  std::vector<TShape> All() const
  {
    std::vector<TShape> shapes;
    for (const Shape& shape : m_Shapes)
      if (const TShape* wanted = std::get_if<TShape>(&shape))
        shapes.push_back(*wanted);
    return shapes;
  }

  void DrawLine(const Point2D& from, const Point2D& to, double width, const Rgba& color) override;
  void FillRectangle(const Point2D& lowerLeft, const Point2D& upperRight, const Rgba& color) override;
  void DrawText(const Point2D& at, TextCorner corner, const std::string& text, const Rgba& color) override;
  void DrawPicture(vtkImageData& picture) override;

private:
  std::vector<Shape> m_Shapes;
};

} // namespace vesk::test
