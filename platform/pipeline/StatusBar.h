#pragma once

#include "platform/data/Message.h"

#include <string>

namespace vesk
{

/// One line for the user. It may be set from any thread, and goes unseen while nobody listens.
class StatusBar
{
public:
  static StatusBar* GetInstance();

  void DisplayText(const std::string& text);
  void Clear() { DisplayText(""); }

  /// Sent on the GUI thread where there is one.
  Message<const std::string&> TextChanged;

private:
  StatusBar() = default;
};

} // namespace vesk
