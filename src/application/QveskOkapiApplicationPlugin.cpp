#include "application/QveskOkapiApplicationPlugin.h"

#include <QFileInfo>

namespace
{

constexpr char kHelpCollection[] = "VeskOkapiQtHelpCollection_28041.qhc";

QveskOkapiApplicationPlugin* defaultPlugin = nullptr;

} // namespace

QveskOkapiApplicationPlugin::QveskOkapiApplicationPlugin()
{
  defaultPlugin = this;
}

QveskOkapiApplicationPlugin::~QveskOkapiApplicationPlugin()
{
  if (defaultPlugin == this)
    defaultPlugin = nullptr;
}

QveskOkapiApplicationPlugin* QveskOkapiApplicationPlugin::GetDefault()
{
  return defaultPlugin;
}

QString QveskOkapiApplicationPlugin::GetQtHelpCollectionFile() const
{
  if (!GetBundle())
    return {};
  const QString file = QString::fromStdString((GetBundle()->directory / "resources" / kHelpCollection).string());
  return QFileInfo::exists(file) ? file : QString();
}
