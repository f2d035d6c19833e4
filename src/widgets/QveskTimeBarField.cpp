#include "widgets/QveskTimeBarField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <array>

namespace
{

/// In the order of the states.
constexpr std::array kStateIcons{":/QveskKestrixView/btnPending.xpm", ":/QveskKestrixView/btnDone.xpm",
                                 ":/QveskKestrixView/btnAuto.xpm"};
constexpr double kIconScale = 0.5;

} // namespace

QveskTimeBarField::QveskTimeBarField(QWidget* parent)
  : QFrame(parent), m_IndexLabel(new QLabel(this)), m_IconLabel(new QLabel(this)), m_AnnotationLabel(new QLabel(this))
{
  setLineWidth(1);
  m_IndexLabel->setAlignment(Qt::AlignRight);
  m_AnnotationLabel->setAlignment(Qt::AlignCenter);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QLabel* label : {m_IndexLabel, m_IconLabel, m_AnnotationLabel})
    layout->addWidget(label);

  SetState(Pending);
}

void QveskTimeBarField::SetState(TimeStepState state)
{
  m_State = state;
  if (state >= 0 && state < std::ssize(kStateIcons))
    m_IconLabel->setPixmap(QPixmap(kStateIcons[state]).transformed(QTransform::fromScale(kIconScale, kIconScale)));
}

void QveskTimeBarField::SetAnnotation(const QString& text)
{
  m_AnnotationLabel->setText(text);
}
