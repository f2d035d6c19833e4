#include <gtest/gtest.h>

#include <QApplication>
#include <QNetworkProxy>
#include <optional>

namespace
{

/// One application for all tests, which needs no display and reaches the loopback server without a proxy.
class WithApplication : public testing::Environment
{
  void SetUp() override
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    m_Application.emplace(m_ArgumentCount, nullptr);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
  }
  void TearDown() override { m_Application.reset(); }

  int m_ArgumentCount = 0;
  std::optional<QApplication> m_Application;
};

const auto* const kApplication = testing::AddGlobalTestEnvironment(new WithApplication);

} // namespace
