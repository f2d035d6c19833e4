#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace vesk
{

/// Opens a message box over the widget's window and returns at once, so it can be called in the middle of anything.
void ShowFailure(QWidget& parent, const QString& title, const std::string& reason);

/// Does the work under a busy cursor. False, with the reason in a message box, when it threw.
bool AttemptForUser(QWidget& parent, const QString& title, const std::function<void()>& work);

} // namespace vesk
