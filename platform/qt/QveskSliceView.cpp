#include "platform/qt/QveskSliceView.h"

#include "platform/pipeline/StatusBar.h"
#include "platform/qt/QveskPainter.h"
#include "platform/rendering/ScanProbe.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

using vesk::Point2D;
using vesk::Vector2D;
using vesk::Vector3D;
using vesk::ViewDirection;

namespace
{

struct DirectionLook
{
  const char* name;
  vesk::Color color;
};

constexpr DirectionLook kLooks[] = {
  {"Sagittal", {0.40f, 0.85f, 0.45f}}, {"Coronal", {0.40f, 0.65f, 1.00f}}, {"Axial", {1.00f, 0.75f, 0.25f}}};

const DirectionLook& LookOf(ViewDirection direction)
{
  return kLooks[static_cast<int>(direction)];
}

/// The one that is neither of two different directions.
ViewDirection ThirdDirection(ViewDirection first, ViewDirection second)
{
  return *std::ranges::find_if(vesk::kViewDirections,
                               [=](ViewDirection other) { return other != first && other != second; });
}

} // namespace

QveskSliceView::QveskSliceView(const std::string& name, vesk::DataStorage* storage,
                               std::shared_ptr<vesk::SliceNavigator> navigator, ViewDirection direction,
                               QWidget* parent)
  : QWidget(parent), m_Navigator(std::move(navigator)), m_Direction(direction),
    m_Renderer(vesk::Renderer2D::New(name, storage)), m_Input(*this, *m_Renderer)
{
  setObjectName(QString::fromStdString(name));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::WheelFocus);
  setMouseTracking(true);

  m_Renderer->UpdateRequested.AddListener(this, [this] { update(); });
  m_Renderer->ImmediateUpdateRequested.AddListener(this, [this] { repaint(); });
  m_Navigator->PositionChanged.AddListener(this, &QveskSliceView::FollowNavigator);
  m_Navigator->GeometryChanged.AddListener(this, &QveskSliceView::ResetView);
  ResetView();
}

QveskSliceView::~QveskSliceView()
{
  m_Renderer->UpdateRequested.RemoveListeners(this);
  m_Renderer->ImmediateUpdateRequested.RemoveListeners(this);
  m_Navigator->PositionChanged.RemoveListeners(this);
  m_Navigator->GeometryChanged.RemoveListeners(this);
}

vesk::Color QveskSliceView::ColorOf(ViewDirection direction)
{
  return LookOf(direction).color;
}

void QveskSliceView::ResetView()
{
  FollowNavigator();
  m_Renderer->FitPlane();
  m_FitsSlice = true;
}

void QveskSliceView::FollowNavigator()
{
  m_Renderer->SetPlane(*m_Navigator->GetPlane(m_Direction));
  update();
}

void QveskSliceView::resizeEvent(QResizeEvent*)
{
  m_Renderer->Resize(width(), height());
  if (m_FitsSlice)
    m_Renderer->FitPlane();
}

void QveskSliceView::paintEvent(QPaintEvent*)
{
  // The ratio changes, without an event of its own, when the window moves to another screen.
  m_Renderer->GetDisplayGeometry().SetDevicePixelsPerDisplayUnit(devicePixelRatioF());

  QveskPainter painter(*this);
  if (!m_Navigator->HasScan())
    return;
  m_Renderer->Paint(painter);
  PaintCrosshair(painter);
  PaintLabels(painter);
}

void QveskSliceView::PaintCrosshair(QveskPainter& painter) const
{
  constexpr double kGap = 10; // display units; leaves the chosen voxel in sight
  constexpr double kOpacity = 0.6;

  const vesk::Point3D position = m_Navigator->GetPosition();
  const Point2D center = m_Renderer->WorldToDisplay(position);
  const double reach = center.GetVectorFromOrigin().GetNorm() + width() + height();
  for (const ViewDirection other : vesk::kViewDirections)
  {
    if (other == m_Direction)
      continue;
    const unsigned sharedAxis = m_Navigator->GetAxis(ThirdDirection(m_Direction, other));
    Vector2D along =
      m_Renderer->WorldToDisplay(position + m_Navigator->GetGeometry().GetAxisVector(sharedAxis)) - center;
    along.Normalize();
    for (const Vector2D& arm : {along, -along})
      painter.DrawLine(center + arm * kGap, center + arm * reach, 1, WithOpacity(ColorOf(other), kOpacity));
  }
}

void QveskSliceView::PaintLabels(QveskPainter& painter) const
{
  constexpr vesk::Rgba kLabelColor{0.92, 0.92, 0.92, 1};

  const Vector3D right = m_Renderer->GetCurrentWorldGeometry2D()->GetAxisVector(0);
  const Vector3D up = m_Renderer->GetCurrentWorldGeometry2D()->GetAxisVector(1);
  const std::pair<Qt::Alignment, Vector3D> sides[] = {{Qt::AlignRight | Qt::AlignVCenter, right},
                                                      {Qt::AlignLeft | Qt::AlignVCenter, -right},
                                                      {Qt::AlignTop | Qt::AlignHCenter, up},
                                                      {Qt::AlignBottom | Qt::AlignHCenter, -up}};
  for (const auto& [place, direction] : sides)
    painter.DrawLabel(place, QString::fromStdString(vesk::OrientationLetters(direction)), kLabelColor);

  const QString caption = QString("%1 %2").arg(LookOf(m_Direction).name).arg(m_Navigator->GetSlice(m_Direction));
  painter.DrawLabel(Qt::AlignLeft | Qt::AlignTop, caption, WithOpacity(ColorOf(m_Direction), 1));

  painter.DrawLabel(Qt::AlignRight | Qt::AlignBottom, QString::fromStdString(DescribeLevelWindow(*m_Renderer)),
                    kLabelColor);
}

QveskSliceView::Navigation QveskSliceView::NavigationFor(const QMouseEvent& press)
{
  switch (press.button())
  {
    case Qt::LeftButton:
      return press.modifiers().testFlag(Qt::ShiftModifier) ? Navigation::Pan : Navigation::Crosshair;
    case Qt::MiddleButton:
      return Navigation::Pan;
    case Qt::RightButton:
      return Navigation::LevelWindow;
    default:
      return Navigation::None;
  }
}

void QveskSliceView::mousePressEvent(QMouseEvent* event)
{
  m_Navigation = m_Input.OfferMouse(*event) ? Navigation::None : NavigationFor(*event);
  m_Pointer = m_Input.ToDisplay(event->localPos());
  if (m_Navigation == Navigation::Crosshair)
    Navigate(m_Pointer);
  ShowPointerInStatusBar();
}

void QveskSliceView::mouseMoveEvent(QMouseEvent* event)
{
  if (m_Input.OfferMouse(*event) || event->buttons() == Qt::NoButton)
    m_Navigation = Navigation::None;
  Navigate(m_Input.ToDisplay(event->localPos()));
  ShowPointerInStatusBar();
}

void QveskSliceView::mouseReleaseEvent(QMouseEvent* event)
{
  m_Navigation = Navigation::None;
  m_Input.OfferMouse(*event);
}

void QveskSliceView::Navigate(const Point2D& pointer)
{
  const Vector2D drag = pointer - std::exchange(m_Pointer, pointer);
  switch (m_Navigation)
  {
    case Navigation::Crosshair:
      m_Navigator->SetPosition(m_Renderer->PickWorldPoint(pointer));
      break;
    case Navigation::Pan:
      m_Renderer->GetDisplayGeometry().Pan(drag);
      m_FitsSlice = false;
      update();
      break;
    case Navigation::LevelWindow:
      vesk::DragLevelWindow(*m_Renderer, drag);
      break;
    case Navigation::None:
      break;
  }
}

void QveskSliceView::wheelEvent(QWheelEvent* event)
{
  // A touch pad reports fractions of a step.
  m_UnusedWheelAngle += event->angleDelta().y();
  const int steps = m_UnusedWheelAngle / QWheelEvent::DefaultDeltasPerStep;
  m_UnusedWheelAngle %= QWheelEvent::DefaultDeltasPerStep;

  m_Pointer = m_Input.ToDisplay(event->position());
  for (int step = 0; step < std::abs(steps); ++step)
    TurnWheel(steps > 0, *event);
  ShowPointerInStatusBar();
}

void QveskSliceView::TurnWheel(bool up, const QWheelEvent& event)
{
  constexpr double kZoomPerStep = 1.2;

  const bool zoom = event.modifiers().testFlag(Qt::ControlModifier);
  if ((!zoom && m_Input.OfferWheel(up, event.position())) || m_Input.IsToolkitDragging())
    return;

  if (zoom)
  {
    m_Renderer->GetDisplayGeometry().Zoom(up ? kZoomPerStep : 1 / kZoomPerStep, m_Pointer);
    m_FitsSlice = false;
    update();
  }
  else
    m_Navigator->Step(m_Direction, up ? 1 : -1);
}

void QveskSliceView::keyPressEvent(QKeyEvent* event)
{
  m_Input.OfferKey(*event);
  if (m_Input.IsToolkitDragging())
    return;

  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
  {
    m_Navigator->Step(m_Direction, event->key() == Qt::Key_Up ? 1 : -1);
    ShowPointerInStatusBar();
  }
  else if (event->key() == Qt::Key_Home)
    ResetView();
  else
    QWidget::keyPressEvent(event);
}

void QveskSliceView::keyReleaseEvent(QKeyEvent* event)
{
  m_Input.OfferKey(*event);
  QWidget::keyReleaseEvent(event);
}

void QveskSliceView::ShowPointerInStatusBar()
{
  if (m_Navigator->HasScan())
    vesk::StatusBar::GetInstance()->DisplayText(
      vesk::DescribePosition(*m_Renderer, m_Renderer->PickWorldPoint(m_Pointer)));
}
