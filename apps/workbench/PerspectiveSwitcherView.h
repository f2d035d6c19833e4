#pragma once

#include <QWidget>

namespace druv
{
class WorkbenchWindow;
}

namespace vesk
{

/// A drop-down list of the window's perspectives.
class PerspectiveSwitcherView : public QWidget
{
  Q_OBJECT

public:
  explicit PerspectiveSwitcherView(druv::WorkbenchWindow& window);
};

} // namespace vesk
