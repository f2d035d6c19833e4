#include "widgets/QveskTimeBarWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace
{

constexpr int kFieldSpacing = 3;
constexpr int kButtonHeight = 18;

constexpr const char* kActiveStyle = "background-color: #a6a6a6;";
constexpr const char* kHighlightedStyle = "background-color: #c8c8c8;";
constexpr const char* kPlainStyle = "background-color: #F0F0F0;";

} // namespace

QveskTimeBarWidget::QveskTimeBarWidget(QWidget* parent) : QFrame(parent), m_FieldLayout(new QVBoxLayout)
{
  setFrameShape(QFrame::Box);
  setFrameShadow(QFrame::Plain);
  m_FieldLayout->setSpacing(kFieldSpacing);
  m_FieldLayout->setContentsMargins(0, 0, 0, 0);

  auto* buttons = new QHBoxLayout;
  const auto addButton = [&](const char* text, auto slot) {
    auto* button = new QPushButton(text, this);
    button->setFixedHeight(kButtonHeight);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(button, &QPushButton::clicked, this, slot);
    buttons->addWidget(button);
  };
  addButton("<", &QveskTimeBarWidget::OnButtonBackClicked);
  addButton(">", &QveskTimeBarWidget::OnButtonNextClicked);

  auto* grid = new QGridLayout(this);
  grid->addLayout(m_FieldLayout, 0, 0);
  grid->addLayout(buttons, 1, 0);
}

void QveskTimeBarWidget::SetNumberOfTimeSteps(int timeSteps)
{
  m_NumberOfTimeSteps = timeSteps;
  AdjustTimeBarFieldList();
}

void QveskTimeBarWidget::SetActiveTimeStep(int timeStep)
{
  if (timeStep >= m_NumberOfTimeSteps)
    m_ActiveTimeStep = 0;
  else if (timeStep < 0)
    m_ActiveTimeStep = m_NumberOfTimeSteps - 1;
  else
    m_ActiveTimeStep = timeStep;
  AdjustTimeBarFieldList();
  emit TimeStepSelected(m_ActiveTimeStep);
}

void QveskTimeBarWidget::SetTimeStepState(int timeStep, QveskTimeBarField::TimeStepState state)
{
  if (HasTimeStep(timeStep))
    m_Fields[timeStep]->SetState(state);
}

void QveskTimeBarWidget::SetTimeStepAnnotation(int timeStep, const char* annotation)
{
  if (HasTimeStep(timeStep))
    m_Fields[timeStep]->SetAnnotation(QString::fromUtf8(annotation));
}

void QveskTimeBarWidget::SetAllTimeStepStates(QveskTimeBarField::TimeStepState state)
{
  for (QveskTimeBarField* field : m_Fields)
    field->SetState(state);
}

void QveskTimeBarWidget::Reset()
{
  SetAllTimeStepStates(QveskTimeBarField::Pending);
  m_ActiveTimeStep = 0;
  SetNumberOfTimeSteps(0);
}

void QveskTimeBarWidget::SelectTimeBarField(QveskTimeBarField* field)
{
  m_ActiveTimeStep = TimeStepOf(field).value_or(m_ActiveTimeStep);
  DecorateTimeBarFieldList();
  emit TimeStepSelected(m_ActiveTimeStep);
}

void QveskTimeBarWidget::HighlightTimeBarField(QveskTimeBarField* field, bool highlight)
{
  m_HighlightedTimeStep = highlight ? TimeStepOf(field).value_or(m_HighlightedTimeStep) : kNoTimeStep;
  DecorateTimeBarFieldList();
}

void QveskTimeBarWidget::AdjustTimeBarFieldList()
{
  if (m_NumberOfTimeSteps > 0)
  {
    while (std::ssize(m_Fields) < m_NumberOfTimeSteps)
      AppendField();
    for (; std::ssize(m_Fields) > m_NumberOfTimeSteps; m_Fields.pop_back())
      delete m_Fields.back();
    DecorateTimeBarFieldList();
    layout()->activate();
  }
  emit ShowTimeBar(m_NumberOfTimeSteps > 1);
}

void QveskTimeBarWidget::DecorateTimeBarFieldList()
{
  for (int step = 0; step < m_NumberOfTimeSteps; ++step)
  {
    const char* inactiveStyle = step == m_HighlightedTimeStep ? kHighlightedStyle : kPlainStyle;
    m_Fields[step]->setStyleSheet(step == m_ActiveTimeStep ? kActiveStyle : inactiveStyle);
    m_Fields[step]->GetIndexLabel()->setText(QString::number(step).rightJustified(2, '0'));
  }
}

void QveskTimeBarWidget::AppendField()
{
  QveskTimeBarField* field = m_Fields.emplace_back(new QveskTimeBarField(this));
  connect(field, &QveskTimeBarField::OnMouseEnter, this, &QveskTimeBarWidget::OnTimeBarFieldMouseEnter);
  connect(field, &QveskTimeBarField::OnMouseLeave, this, &QveskTimeBarWidget::OnTimeBarFieldMouseLeave);
  connect(field, &QveskTimeBarField::OnMousePress, this, &QveskTimeBarWidget::OnTimeBarFieldMousePress);
  m_FieldLayout->addWidget(field);
  field->show();
}

std::optional<int> QveskTimeBarWidget::TimeStepOf(const QveskTimeBarField* field) const
{
  for (int step = 0; step < m_NumberOfTimeSteps; ++step)
    if (m_Fields[step] == field)
      return step;
  return std::nullopt;
}
