#pragma once

#include "widgets/QveskTimeBarField.h"

#include <optional>
#include <vector>

class QVBoxLayout;

/// The steps of a time series as a column of fields, with a back and a next button below. The active step is shaded
/// dark, and the one under the mouse light.
class QveskTimeBarWidget : public QFrame
{
  Q_OBJECT

public:
  explicit QveskTimeBarWidget(QWidget* parent = nullptr);

  /// Adds or deletes fields at the end, except that no steps at all leave the fields as they are. The active step
  /// stays, even if it no longer exists.
  void SetNumberOfTimeSteps(int timeSteps);

  /// Wraps round: any step beyond the last gives 0, and any negative one the last, which is -1 when there are none.
  void SetActiveTimeStep(int timeStep);

  /// These two ignore a step that does not exist. The annotation is UTF-8.
  void SetTimeStepState(int timeStep, QveskTimeBarField::TimeStepState state);
  void SetTimeStepAnnotation(int timeStep, const char* annotation);

  void SetAllTimeStepStates(QveskTimeBarField::TimeStepState state);

  /// Back to no steps, with step 0 active and all fields pending.
  void Reset();

signals:
  /// Also when the step was active already.
  void TimeStepSelected(int timeStep);

  /// Whether the bar is worth showing, which it is with more than one step.
  void ShowTimeBar(bool show);

public slots:
  void OnButtonBackClicked() { SetActiveTimeStep(m_ActiveTimeStep - 1); }
  void OnButtonNextClicked() { SetActiveTimeStep(m_ActiveTimeStep + 1); }
  void OnTimeBarFieldMouseEnter(QveskTimeBarField* field) { HighlightTimeBarField(field, true); }
  void OnTimeBarFieldMouseLeave(QveskTimeBarField* field) { HighlightTimeBarField(field, false); }
  void OnTimeBarFieldMousePress(QveskTimeBarField* field) { SelectTimeBarField(field); }

protected:
  void SelectTimeBarField(QveskTimeBarField* field);
  void HighlightTimeBarField(QveskTimeBarField* field, bool highlight);

  /// Makes the list as long as the number of steps.
  void AdjustTimeBarFieldList();

  /// Numbers and shades the fields.
  void DecorateTimeBarFieldList();

private:
  static constexpr int kNoTimeStep = -1;

  void AppendField();
  bool HasTimeStep(int timeStep) const { return timeStep >= 0 && timeStep < m_NumberOfTimeSteps; }
  std::optional<int> TimeStepOf(const QveskTimeBarField* field) const;

  int m_NumberOfTimeSteps = 0;
  int m_ActiveTimeStep = 0;
  int m_HighlightedTimeStep = kNoTimeStep;
  QVBoxLayout* m_FieldLayout;
  std::vector<QveskTimeBarField*> m_Fields;
};
