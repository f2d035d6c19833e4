#include "platform/framework/Advisors.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QToolTip>

namespace druv
{
namespace
{

/// The views' column is narrow: 300 pixels in a new window.
constexpr int kFontPixels = 11;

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

/// Fusion outlines a check box in a darker shade of the window, which a dark palette leaves invisible.
class DarkStyle : public QProxyStyle
{
public:
  DarkStyle() : QProxyStyle("Fusion") {}

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
  {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorCheckBox)
      return;

    painter->save();
    painter->setPen(option->palette.color(QPalette::PlaceholderText));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }
};

} // namespace

void QtWorkbenchAdvisor::Initialize(WorkbenchConfigurer&)
{
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return;

  QApplication::setStyle(new DarkStyle);
  QApplication::setPalette(DarkPalette());
  QToolTip::setPalette(DarkPalette());

  QFont font = QApplication::font();
  font.setPixelSize(kFontPixels);
  QApplication::setFont(font);
}

} // namespace druv
