#pragma once

#include "platform/framework/Parts.h"

#include <QObject>
#include <QUrl>

class QWebView;

/// The welcome page. It is shown at every start until the user closes it while the workbench runs on.
///
/// It can be made and destroyed without a plug-in or a workbench, and then skips what needs them.
class QveskOkapiIntroPart : public QObject, public druv::QtIntroPart
{
  Q_OBJECT

public:
  QveskOkapiIntroPart();

  /// Unless the workbench is closing, leaves the welcome perspective for basic image processing.
  ~QveskOkapiIntroPart() override;

  /// Only the first call does anything.
  void CreateQtPartControl(QWidget* parent) override;

public Q_SLOTS:
  /// Follows a link of the page. "vesk://vesk.perspectives/ID" shows that perspective and the editor, a web link to a
  /// host with "vesk" in its name loads the configured home page, and a "qrc" link loads itself. Others do nothing.
  void DelegateMeTo(const QUrl& ShowMeNext);

protected:
  /// Does nothing before the controls exist.
  virtual void CreateConnections();

private:
  void EnterPerspective(const std::string& perspectiveId) const;
  void Load(const QUrl& url);

  QWebView* m_View = nullptr;
};
