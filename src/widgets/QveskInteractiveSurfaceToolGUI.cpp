#include "widgets/QveskInteractiveSurfaceToolGUI.h"

#include "tools/InteractiveSurfaceTool.h"

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace
{

constexpr int kFewestRings = 5;
constexpr int kMostRings = 20;

QLabel* MakeUsageHint(QWidget* parent)
{
  auto* hint = new QLabel("Usage: mouse-drag parts of the segmentation border", parent);
  hint->setWordWrap(true);
  QPalette palette = hint->palette();
  for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(role, QColor(200, 0, 0));
  hint->setPalette(palette);
  return hint;
}

} // namespace

QveskInteractiveSurfaceToolGUI::QveskInteractiveSurfaceToolGUI()
{
  QLabel* hint = MakeUsageHint(this);
  auto* caption = new QLabel("Interaction size", this);

  auto* size = new QSlider(Qt::Horizontal, this);
  size->setRange(kFewestRings, kMostRings);
  size->setPageStep(1);
  size->setValue(s_InteractionRadius);
  connect(size, &QSlider::valueChanged, this, &Self::OnSliderValueChanged);

  auto* updateEachTime = new QCheckBox("Find contour after each manual correction", this);
  updateEachTime->setChecked(s_UpdateAfterEachCorrection);
  connect(updateEachTime, &QCheckBox::toggled, this, &Self::OnCheckBoxValueChanged);

  QFont font = hint->font();
  font.setWeight(QFont::Normal);
  auto* column = new QVBoxLayout(this);
  for (QWidget* row : std::initializer_list<QWidget*>{hint, caption, size, updateEachTime})
  {
    row->setFont(font);
    column->addWidget(row);
  }
}

void QveskInteractiveSurfaceToolGUI::OnSliderValueChanged(int value)
{
  s_InteractionRadius = value;
  if (auto* tool = dynamic_cast<vesk::InteractiveSurfaceTool*>(GetTool()))
    tool->SetInteractionRadius(value);
}

void QveskInteractiveSurfaceToolGUI::OnCheckBoxValueChanged(bool checked)
{
  s_UpdateAfterEachCorrection = checked;
  if (auto* tool = dynamic_cast<vesk::InteractiveSurfaceTool*>(GetTool()))
    tool->SetUpdateAfterEachCorrection(checked);
}
