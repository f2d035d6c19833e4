#pragma once

#include "platform/rendering/SliceNavigator.h"

#include <QWidget>
#include <memory>

namespace vesk
{

/// A slider for each of the three slices and, where there is more than one time step, for the time.
class ImageNavigatorView : public QWidget
{
  Q_OBJECT

public:
  explicit ImageNavigatorView(std::shared_ptr<SliceNavigator> navigator);
  ~ImageNavigatorView() override;

private:
  class Row;

  void Refresh();

  std::shared_ptr<SliceNavigator> m_Navigator;
  std::array<Row*, kViewDirections.size()> m_Slices{};
  Row* m_Time;
};

} // namespace vesk
