#include "apps/workbench/Dialogs.h"

#include "platform/common/Error.h"

#include <QMessageBox>
#include <QScopeGuard>

namespace vesk
{

void ShowFailure(QWidget& parent, const QString& title, const std::string& reason)
{
  auto* box =
    new QMessageBox(QMessageBox::Warning, title, QString::fromStdString(reason), QMessageBox::Ok, parent.window());
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

bool AttemptForUser(QWidget& parent, const QString& title, const std::function<void()>& work)
{
  QWidget* window = parent.window();
  const QCursor before = window->cursor();
  window->setCursor(Qt::BusyCursor);
  const auto restore = qScopeGuard([&] { window->setCursor(before); });
  try
  {
    work();
    return true;
  }
  catch (const std::exception& error)
  {
    ShowFailure(parent, title, MessageOf(error));
    return false;
  }
}

} // namespace vesk
