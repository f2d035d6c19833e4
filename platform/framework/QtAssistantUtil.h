#pragma once

#include "platform/framework/Plugin.h"

#include <QString>
#include <QStringList>

namespace druv
{

/// Where the help is, for a program that brings a viewer. For use on the GUI thread.
class QtAssistantUtil
{
public:
  /// Notes the ".qch" files in the bundles' "resources" as the content of that collection.
  static void RegisterQCHFiles(const QString& collectionFile, const std::vector<Bundle>& bundles);
  static QStringList GetRegisteredQCHFiles(const QString& collectionFile);

  /// Empty when there is no help.
  static void SetHelpColletionFile(const QString& file);
  static QString GetHelpCollectionFile();

  static void SetDefaultHelpUrl(const QString& url);
  static QString GetDefaultHelpUrl();
};

} // namespace druv
