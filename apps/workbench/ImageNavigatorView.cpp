#include "apps/workbench/ImageNavigatorView.h"

#include "platform/rendering/RenderingManager.h"

#include <QBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

namespace vesk
{
namespace
{

/// In the order of `kViewDirections`.
constexpr std::array kSliceNames{"Axial", "Sagittal", "Coronal"};

constexpr int kLabelPixels = 52;
constexpr QSize kNumberPixels{54, 20};

Stepper& TimeStepper()
{
  return RenderingManager::GetInstance()->GetTimeStepper();
}

} // namespace

/// A name, a slider and a number. The number is an index, as in the slice views.
class ImageNavigatorView::Row : public QWidget
{
public:
  /// `move` gets the index that the user has chosen.
  Row(const QString& name, const std::function<void(int)>& move)
    : m_Slider(new QSlider(Qt::Horizontal)), m_Number(new QSpinBox)
  {
    auto* label = new QLabel(name);
    label->setFixedWidth(kLabelPixels);
    m_Slider->setAccessibleName(name);
    m_Number->setFixedSize(kNumberPixels);
    m_Number->setKeyboardTracking(false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(m_Slider);
    layout->addWidget(m_Number);

    connect(m_Slider, &QSlider::valueChanged, this, move);
    connect(m_Number, qOverload<int>(&QSpinBox::valueChanged), this, move);
  }

  void Show(int index, int count)
  {
    const QSignalBlocker sliderNotByUser(m_Slider), numberNotByUser(m_Number);
    m_Slider->setRange(0, count - 1);
    m_Slider->setValue(index);
    m_Number->setRange(0, count - 1);
    m_Number->setValue(index);
    setEnabled(count > 1);
  }

private:
  QSlider* m_Slider;
  QSpinBox* m_Number;
};

ImageNavigatorView::ImageNavigatorView(std::shared_ptr<SliceNavigator> navigator)
  : m_Navigator(std::move(navigator)), m_Time(new Row("Time", [](int step) { TimeStepper().SetPos(step); }))
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 2);
  layout->setSpacing(2);
  for (std::size_t i = 0; i < m_Slices.size(); ++i)
  {
    m_Slices[i] = new Row(kSliceNames[i], [this, i](int slice) { m_Navigator->SetSlice(kViewDirections[i], slice); });
    layout->addWidget(m_Slices[i]);
  }
  layout->addWidget(m_Time);
  layout->addStretch();

  m_Navigator->PositionChanged.AddListener(this, &ImageNavigatorView::Refresh);
  TimeStepper().Changed.AddListener(this, &ImageNavigatorView::Refresh);
  Refresh();
}

ImageNavigatorView::~ImageNavigatorView()
{
  m_Navigator->PositionChanged.RemoveListeners(this);
  TimeStepper().Changed.RemoveListeners(this);
}

void ImageNavigatorView::Refresh()
{
  for (std::size_t i = 0; i < m_Slices.size(); ++i)
    m_Slices[i]->Show(m_Navigator->GetSlice(kViewDirections[i]), m_Navigator->GetSliceCount(kViewDirections[i]));

  m_Time->Show(static_cast<int>(TimeStepper().GetPos()), static_cast<int>(TimeStepper().GetSteps()));
  m_Time->setVisible(TimeStepper().GetSteps() > 1);
}

} // namespace vesk
