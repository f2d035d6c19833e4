#include "platform/pipeline/StatusBar.h"

#include "platform/pipeline/GuiThread.h"

namespace vesk
{

StatusBar* StatusBar::GetInstance()
{
  static StatusBar instance;
  return &instance;
}

void StatusBar::DisplayText(const std::string& text)
{
  RunOnGuiThread([this, text] { TextChanged.Send(text); });
}

} // namespace vesk
