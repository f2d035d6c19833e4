#pragma once

#include "platform/rendering/Painter.h"

#include <QPainter>

/// Paints on a widget, during its paint event. A display unit is one of Qt's device-independent pixels.
class QveskPainter : public vesk::Painter
{
public:
  /// Starts with black.
  explicit QveskPainter(QWidget& widget);

  void DrawLine(const vesk::Point2D& from, const vesk::Point2D& to, double width, const vesk::Rgba& color) override;
  void FillRectangle(const vesk::Point2D& lowerLeft, const vesk::Point2D& upperRight, const vesk::Rgba& color) override;
  void DrawText(const vesk::Point2D& at, vesk::TextCorner corner, const std::string& text,
                const vesk::Rgba& color) override;
  void DrawPicture(vtkImageData& picture) override;

  /// Text at an edge or in a corner of the view.
  void DrawLabel(Qt::Alignment place, const QString& text, const vesk::Rgba& color);

private:
  QPointF ToQt(const vesk::Point2D& display) const { return {display[0], m_View.height() - display[1]}; }

  /// On a dark patch, so that it can be read on bone and across the crosshair.
  void DrawBackedText(const QRectF& box, Qt::Alignment place, const QString& text, const vesk::Rgba& color);

  QRectF m_View;
  QPainter m_Painter;
};
