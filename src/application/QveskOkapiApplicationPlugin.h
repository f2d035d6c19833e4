#pragma once

#include "platform/framework/Plugin.h"

#include <QString>

/// The plug-in's activator, through which its other classes reach the bundle and the preferences.
class QveskOkapiApplicationPlugin : public druv::AbstractUIPlugin
{
public:
  QveskOkapiApplicationPlugin();
  ~QveskOkapiApplicationPlugin() override;

  /// The one that was made last; null before that, and once it is destroyed.
  static QveskOkapiApplicationPlugin* GetDefault();

  /// The full path; empty when there is no such file, or the plug-in is not started.
  QString GetQtHelpCollectionFile() const;
};
