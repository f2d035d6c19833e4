#include "widgets/QveskKestrixAnnulusScheme.h"

#include <QMouseEvent>
#include <bit>

namespace
{

struct SchemePoint
{
  float x, y;
};

/// In units of the distance between the first two.
constexpr std::array<SchemePoint, QveskKestrixAnnulusScheme::kPoints> kAnnulusPoints{{
  {0.0f, 0.0f},
  {1.0f, 0.0f},
  {0.5f, 0.25f},
  {0.165f, 0.221f},
  {0.045f, 0.145f},
  {0.325f, 0.245f},
  {0.835f, 0.221f},
  {0.675f, 0.245f},
  {0.955f, 0.145f},
  {0.5f, -0.55f},
  {0.886f, -0.422f},
  {0.982f, -0.247f},
  {0.717f, -0.53f},
  {0.114f, -0.422f},
  {0.283f, -0.53f},
  {0.018f, -0.247f},
}};
constexpr QPointF kMiddleOfScheme(0.5, -0.15);
constexpr double kPixelsPerUnit = 180;

// In pixels.
constexpr int kDotRadius = 8;
constexpr int kRingRadius = 11;
constexpr int kPickRadius = 10;

constexpr int kFullCircle = 360 * 16;

/// Level 0 has two points, and each further level doubles their number.
int LevelOf(int point)
{
  const unsigned rank = QveskKestrixAnnulusScheme::m_AnnulusPointLookupReverse[point];
  return std::bit_width(rank / 2);
}

QPoint Truncated(const QPointF& point)
{
  return {static_cast<int>(point.x()), static_cast<int>(point.y())};
}

QRect SquareAround(const QPointF& center, int radius)
{
  return {Truncated(center - QPointF(radius, radius)), QSize(2 * radius, 2 * radius)};
}

Qt::GlobalColor ColorOf(bool editable, bool currentLevel, bool selected)
{
  if (!editable)
    return Qt::lightGray;
  if (selected)
    return Qt::red;
  return currentLevel ? Qt::green : Qt::darkGreen;
}

} // namespace

void QveskKestrixAnnulusScheme::paintEvent(QPaintEvent*)
{
  m_Painter.begin(this);
  m_Painter.setPen(Qt::black);
  for (int point = 0; point < kPoints; ++point)
    DrawPoint(point, IsEditable(point), IsOfCurrentLevel(point), point == m_SelectedPoint);
  m_Painter.end();
}

void QveskKestrixAnnulusScheme::mousePressEvent(QMouseEvent* event)
{
  for (int point = 0; point < kPoints; ++point)
  {
    const QPoint offset = event->pos() - Truncated(CenterOf(point));
    if (QPoint::dotProduct(offset, offset) < kPickRadius * kPickRadius && IsOfCurrentLevel(point))
    {
      emit PointSelected(point);
      return;
    }
  }
}

void QveskKestrixAnnulusScheme::DrawPoint(int point, bool editable, bool currentLevel, bool selected)
{
  m_Painter.setBrush(ColorOf(editable, currentLevel, selected));
  m_Painter.drawEllipse(SquareAround(CenterOf(point), kDotRadius));
  if (currentLevel)
    m_Painter.drawArc(SquareAround(CenterOf(point), kRingRadius), 0, kFullCircle);
}

/// The scheme's x runs to the left of the screen, and its y up.
QPointF QveskKestrixAnnulusScheme::CenterOf(int point) const
{
  const QPointF inScheme(kAnnulusPoints[point].x, kAnnulusPoints[point].y);
  return QPointF(width(), height()) / 2 - (inScheme - kMiddleOfScheme) * kPixelsPerUnit;
}

bool QveskKestrixAnnulusScheme::IsEditable(int point) const
{
  return !m_HierarchicalEditingEnabled || LevelOf(point) <= m_HierarchicalEditingLevel;
}

bool QveskKestrixAnnulusScheme::IsOfCurrentLevel(int point) const
{
  return !m_HierarchicalEditingEnabled || LevelOf(point) == m_HierarchicalEditingLevel;
}
