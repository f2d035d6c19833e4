#pragma once

#include <QFrame>

class QLabel;

/// One row of a `QveskTimeBarWidget`: a time step's number, an icon for its state, and an annotation.
class QveskTimeBarField : public QFrame
{
  Q_OBJECT

public:
  enum TimeStepState : int
  {
    Pending = 0,
    Done = 1,
    Auto = 2
  };

  explicit QveskTimeBarField(QWidget* parent = nullptr);

  /// A value without an icon is stored, and leaves the icon as it was.
  void SetState(TimeStepState state);
  TimeStepState GetState() const { return m_State; }

  void SetAnnotation(const QString& text);
  QLabel* GetIndexLabel() const { return m_IndexLabel; }

signals:
  void OnMouseEnter(QveskTimeBarField* field);
  void OnMouseLeave(QveskTimeBarField* field);
  void OnMousePress(QveskTimeBarField* field);

protected:
  void enterEvent(QEvent*) override { emit OnMouseEnter(this); }
  void leaveEvent(QEvent*) override { emit OnMouseLeave(this); }
  void mousePressEvent(QMouseEvent*) override { emit OnMousePress(this); }

private:
  QLabel* m_IndexLabel;
  QLabel* m_IconLabel;
  QLabel* m_AnnotationLabel;
  TimeStepState m_State = Pending;
};
