#pragma once

#include <QPainter>
#include <QWidget>
#include <array>

/// A fixed drawing of the 16 points of the mitral annulus model, from which the user picks one.
///
/// The points refine the ring in four levels. In hierarchical editing only those of the current level can be picked;
/// those of lower levels are drawn darker, and those of higher ones grey.
///
/// The widget only reports picks. Its owner decides what is selected, and calls `update` after the setters.
class QveskKestrixAnnulusScheme : public QWidget
{
  Q_OBJECT

public:
  static constexpr int kPoints = 16;

  /// For each point, its rank in the order of refinement.
  static constexpr std::array<int, kPoints> m_AnnulusPointLookupReverse{0,  1, 2, 4,  8,  9, 5,  10,
                                                                        11, 3, 6, 12, 13, 7, 14, 15};

  explicit QveskKestrixAnnulusScheme(QWidget* parent = nullptr) : QWidget(parent) {}

  /// -1 for none.
  void SetSelectedPoint(int point) { m_SelectedPoint = point; }
  void SetHierarchicalEditingEnabled(bool enabled) { m_HierarchicalEditingEnabled = enabled; }
  void SetHierarchicalEditingLevel(int level) { m_HierarchicalEditingLevel = level; }

signals:
  void PointSelected(int i);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

  /// Only while the widget is being painted.
  void DrawPoint(int point, bool editable, bool currentLevel, bool selected);

private:
  QPointF CenterOf(int point) const;
  bool IsEditable(int point) const;
  bool IsOfCurrentLevel(int point) const;

  int m_SelectedPoint = -1;
  bool m_HierarchicalEditingEnabled = true;
  int m_HierarchicalEditingLevel = 0;
  QPainter m_Painter;
};
