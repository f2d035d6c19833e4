#pragma once

#include "platform/qt/QveskViewInput.h"
#include "platform/rendering/Renderer2D.h"
#include "platform/rendering/SliceNavigator.h"

#include <QWidget>
#include <memory>

class QveskPainter;

/// The render window of one slice: the nodes, the crosshair, and the patient's sides as letters at the edges.
///
/// What the active tool and the interactors have no use for navigates:
///
/// | input | does |
/// |---|---|
/// | left button | moves the crosshair |
/// | middle button, or shift and left | pans |
/// | right button | widens the window to the right, and raises the level upwards |
/// | wheel, up and down keys | step through the slices |
/// | control and wheel | zooms about the pointer |
/// | home key | shows the whole slice again |
class QveskSliceView : public QWidget
{
  Q_OBJECT

public:
  QveskSliceView(const std::string& name, vesk::DataStorage* storage, std::shared_ptr<vesk::SliceNavigator> navigator,
                 vesk::ViewDirection direction, QWidget* parent = nullptr);
  ~QveskSliceView() override;

  vesk::Renderer2D* GetRenderer() const { return m_Renderer; }

  /// Shows the whole slice, also after a change of size, until the user pans or zooms.
  void ResetView();

  /// The colour that stands for that view's slice in all views.
  static vesk::Color ColorOf(vesk::ViewDirection direction);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  enum class Navigation
  {
    None,
    Crosshair,
    Pan,
    LevelWindow
  };

  static Navigation NavigationFor(const QMouseEvent& press);

  void FollowNavigator();
  void Navigate(const vesk::Point2D& pointer);
  void TurnWheel(bool up, const QWheelEvent& event);
  void ShowPointerInStatusBar();

  void PaintCrosshair(QveskPainter& painter) const;
  void PaintLabels(QveskPainter& painter) const;

  std::shared_ptr<vesk::SliceNavigator> m_Navigator;
  vesk::ViewDirection m_Direction;
  vesk::Renderer2D::Pointer m_Renderer;
  QveskViewInput m_Input;

  Navigation m_Navigation = Navigation::None;
  vesk::Point2D m_Pointer = vesk::MakePoint(0, 0);
  int m_UnusedWheelAngle = 0;
  bool m_FitsSlice = true;
};
