#include "platform/framework/Advisors.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>

namespace druv
{
namespace
{

constexpr int kFontPixels = 12;

QPalette DarkPalette()
{
  const QColor window(0x2f, 0x32, 0x37), base(0x21, 0x23, 0x27), button(0x3d, 0x41, 0x47);
  const QColor text(0xe3, 0xe5, 0xe8), faintText(0x86, 0x8b, 0x93), accent(0x2f, 0x7f, 0xb5);

  QPalette palette(button, window);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::Highlight, accent);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, accent.lighter());
  palette.setColor(QPalette::PlaceholderText, faintText);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
  {
    palette.setColor(role, text);
    palette.setColor(QPalette::Disabled, role, faintText);
  }
  return palette;
}

} // namespace

void QtWorkbenchAdvisor::Initialize(WorkbenchConfigurer&)
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;

  QApplication::setStyle("Fusion");
  QApplication::setPalette(DarkPalette());
  QToolTip::setPalette(DarkPalette());

  QFont font = QApplication::font();
  font.setPixelSize(kFontPixels);
  QApplication::setFont(font);
}

} // namespace druv
