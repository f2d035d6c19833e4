#pragma once

#include "platform/framework/Extensions.h"

#include <QWebElement>
#include <filesystem>

class QWebView;

namespace vesk::test
{

inline const std::string kPerspectives = "org.vesk.okapi.perspectives.";
inline const std::string kViews = "org.vesk.views.";

/// Where the build puts the application's plug-in.
std::filesystem::path PluginDirectory();

/// Starts the real plug-in and plays the scenario in its window, from inside the event loop. The workbench is closed
/// afterwards, without a question, unless the scenario has ended it. Returns the application's exit code.
int RunWorkbench(const std::filesystem::path& preferencesFile, druv::Extensions extensions,
                 const std::function<void(druv::WorkbenchWindow&)>& scenario);

/// Handles the pending events, and those that follow from them.
void Settle();

/// Handles events until the condition holds. False when it never does.
[[nodiscard]] bool WaitFor(const std::function<bool()>& condition);

/// The welcome page within a widget, and a mouse on it.
class WelcomePage
{
public:
  /// Waits until the buttons are there.
  explicit WelcomePage(QWidget& parent);

  QWebView& View() const { return *m_View; }
  QWebElement Find(const QString& selector) const;
  QWebElementCollection FindAll(const QString& selector) const;
  QVariant Evaluate(const QString& script) const;

  void Hover(const QString& selector) const;
  void Click(const QString& selector) const;

private:
  QPoint ScrollTo(const QString& selector) const;

  QWebView* m_View;
};

} // namespace vesk::test
