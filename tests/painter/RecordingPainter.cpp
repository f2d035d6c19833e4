#include "tests/painter/RecordingPainter.h"

namespace vesk::test
{

Rgba RecordingPainter::Picture::At(const Point2D& display) const
{
  const auto component = [&](int index) {
    return pixels->GetScalarComponentAsDouble(static_cast<int>(display[0]), static_cast<int>(display[1]), 0, index) /
           255;
  };
  return {component(0), component(1), component(2), component(3)};
}

void RecordingPainter::DrawLine(const Point2D& from, const Point2D& to, double width, const Rgba& color)
{
  m_Shapes.emplace_back(Line{from, to, width, color});
}

void RecordingPainter::FillRectangle(const Point2D& lowerLeft, const Point2D& upperRight, const Rgba& color)
{
  m_Shapes.emplace_back(Rectangle{lowerLeft, upperRight, color});
}

void RecordingPainter::DrawText(const Point2D& at, TextCorner corner, const std::string& text, const Rgba& color)
{
  m_Shapes.emplace_back(Text{at, corner, text, color});
}

void RecordingPainter::DrawPicture(vtkImageData& picture)
{
  const auto copy = vtkSmartPointer<vtkImageData>::New();
  copy->DeepCopy(&picture);
  m_Shapes.emplace_back(Picture{copy});
}

} // namespace vesk::test
