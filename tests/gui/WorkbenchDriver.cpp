#include "tests/gui/WorkbenchDriver.h"

#include "platform/framework/Platform.h"
#include "platform/framework/Workbench.h"
#include "platform/framework/WorkbenchWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWebFrame>
#include <QWebView>

namespace vesk::test
{

std::filesystem::path PluginDirectory()
{
  return druv::Platform::GetBundleDirectory("org.vesk.gui.qt.okapiapplication");
}

int RunWorkbench(const std::filesystem::path& preferencesFile, druv::Extensions extensions,
                 const std::function<void(druv::WorkbenchWindow&)>& scenario)
{
  const auto play = [&](druv::WorkbenchWindow& window) {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_NO_THROW(scenario(window));
    window.SetCloseGuard({});
    if (!window.GetWorkbench().IsClosing())
      window.close();
  };
  extensions.windowOpened = [&, setUp = extensions.windowOpened](druv::WorkbenchWindow& window) {
    if (setUp)
      setUp(window);
    QTimer::singleShot(0, &window, [&] { play(window); });
  };
  return druv::Platform::Run(PluginDirectory(), preferencesFile, std::move(extensions));
}

void Settle()
{
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round)
    QTest::qWait(1);
}

bool WaitFor(const std::function<bool()>& condition)
{
  constexpr int kPatienceMs = 60'000;
  return QTest::qWaitFor(std::cref(condition), kPatienceMs);
}

WelcomePage::WelcomePage(QWidget& parent) : m_View(parent.findChild<QWebView*>())
{
  if (!m_View || !WaitFor([this] { return !Find(".clearfloat").isNull(); }))
    throw std::runtime_error("There is no welcome page.");
  Settle();
}

QWebElement WelcomePage::Find(const QString& selector) const
{
  return m_View->page()->mainFrame()->findFirstElement(selector);
}

QWebElementCollection WelcomePage::FindAll(const QString& selector) const
{
  return m_View->page()->mainFrame()->findAllElements(selector);
}

QVariant WelcomePage::Evaluate(const QString& script) const
{
  return m_View->page()->mainFrame()->evaluateJavaScript(script);
}

QPoint WelcomePage::ScrollTo(const QString& selector) const
{
  Settle();
  QWebElement element = Find(selector);
  EXPECT_FALSE(element.isNull()) << selector.toStdString();
  element.evaluateJavaScript("this.scrollIntoViewIfNeeded()");
  return element.geometry().center() - m_View->page()->mainFrame()->scrollPosition();
}

void WelcomePage::Hover(const QString& selector) const
{
  QMouseEvent move(QEvent::MouseMove, ScrollTo(selector), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(m_View, &move);
}

void WelcomePage::Click(const QString& selector) const
{
  Hover(selector);
  QMouseEvent press(QEvent::MouseButtonPress, ScrollTo(selector), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, press.pos(), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(m_View, &press);
  QApplication::sendEvent(m_View, &release);
  Settle();
}

} // namespace vesk::test
