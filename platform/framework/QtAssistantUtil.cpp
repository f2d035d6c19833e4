#include "platform/framework/QtAssistantUtil.h"

#include <QDir>
#include <QMap>

namespace druv
{
namespace
{

struct Help
{
  QMap<QString, QStringList> filesByCollection;
  QString collectionFile;
  QString defaultUrl;
};

Help& TheHelp()
{
  static Help help;
  return help;
}

} // namespace

void QtAssistantUtil::RegisterQCHFiles(const QString& collectionFile, const std::vector<Bundle>& bundles)
{
  QStringList files;
  for (const Bundle& bundle : bundles)
  {
    const QDir resources(QString::fromStdString((bundle.directory / "resources").string()));
    for (const QString& name : resources.entryList({"*.qch"}, QDir::Files))
      files << resources.filePath(name);
  }
  TheHelp().filesByCollection[collectionFile] = files;
}

QStringList QtAssistantUtil::GetRegisteredQCHFiles(const QString& collectionFile)
{
  return TheHelp().filesByCollection.value(collectionFile);
}

void QtAssistantUtil::SetHelpColletionFile(const QString& file)
{
  TheHelp().collectionFile = file;
}

QString QtAssistantUtil::GetHelpCollectionFile()
{
  return TheHelp().collectionFile;
}

void QtAssistantUtil::SetDefaultHelpUrl(const QString& url)
{
  TheHelp().defaultUrl = url;
}

QString QtAssistantUtil::GetDefaultHelpUrl()
{
  return TheHelp().defaultUrl;
}

} // namespace druv
