#include "platform/qt/QveskPainter.h"

#include <vtkImageData.h>

#include <QWidget>
#include <algorithm>

namespace
{

QColor ToQColor(const vesk::Rgba& color)
{
  const auto clamped = [](double share) { return std::clamp(share, 0.0, 1.0); };
  return QColor::fromRgbF(clamped(color.red), clamped(color.green), clamped(color.blue), clamped(color.alpha));
}

} // namespace

QveskPainter::QveskPainter(QWidget& widget) : m_View(widget.rect()), m_Painter(&widget)
{
  m_Painter.fillRect(m_View, Qt::black);
  m_Painter.setRenderHint(QPainter::Antialiasing);
}

void QveskPainter::DrawLine(const vesk::Point2D& from, const vesk::Point2D& to, double width, const vesk::Rgba& color)
{
  // Round caps join the segments of a curve, but would show as beads where translucent ones overlap.
  m_Painter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, color.alpha >= 1 ? Qt::RoundCap : Qt::FlatCap));
  m_Painter.drawLine(ToQt(from), ToQt(to));
}

void QveskPainter::FillRectangle(const vesk::Point2D& lowerLeft, const vesk::Point2D& upperRight,
                                 const vesk::Rgba& color)
{
  m_Painter.fillRect(QRectF(ToQt(lowerLeft), ToQt(upperRight)).normalized(), ToQColor(color));
}

void QveskPainter::DrawText(const vesk::Point2D& at, vesk::TextCorner corner, const std::string& text,
                            const vesk::Rgba& color)
{
  const Qt::Alignment side = corner == vesk::TextCorner::LowerLeft ? Qt::AlignBottom : Qt::AlignTop;
  DrawBackedText(QRectF(ToQt(at), QSizeF(0, 0)), Qt::AlignLeft | side, QString::fromStdString(text), color);
}

void QveskPainter::DrawPicture(vtkImageData& picture)
{
  const QImage bottomUp(static_cast<const uchar*>(picture.GetScalarPointer()), picture.GetDimensions()[0],
                        picture.GetDimensions()[1], QImage::Format_RGBA8888);
  m_Painter.drawImage(m_View, bottomUp.mirrored());
}

void QveskPainter::DrawLabel(Qt::Alignment place, const QString& text, const vesk::Rgba& color)
{
  constexpr QMarginsF kInset(6, 3, 6, 3);
  DrawBackedText(m_View - kInset, place, text, color);
}

void QveskPainter::DrawBackedText(const QRectF& box, Qt::Alignment place, const QString& text, const vesk::Rgba& color)
{
  constexpr QMarginsF kPadding(3, 0, 3, 0);
  constexpr vesk::Rgba kBacking{0, 0, 0, 0.7};

  if (text.isEmpty())
    return;
  const QRectF line = m_Painter.boundingRect(box, static_cast<int>(place) | Qt::TextDontClip, text);
  m_Painter.fillRect(line + kPadding, ToQColor(kBacking));
  m_Painter.setPen(ToQColor(color));
  m_Painter.drawText(line, Qt::AlignCenter | Qt::TextDontClip, text);
}
