#include "apps/workbench/FileActions.h"

#include "apps/workbench/Dialogs.h"
#include "apps/workbench/Workspace.h"
#include "platform/common/Log.h"
#include "platform/io/CoreObjectFactory.h"
#include "platform/io/SaveNode.h"
#include "platform/pipeline/StatusBar.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <iostream>

namespace vesk
{
namespace
{

/// The factories' entries for these extensions, and "All files".
QString SaveFilter(const std::vector<std::string>& extensions)
{
  const auto described = CoreObjectFactory::GetInstance()->GetSaveFileExtensionsMap();
  CoreObjectFactoryBase::MultimapType patterns;
  for (const std::string& extension : extensions)
  {
    const auto entry = described.find('*' + extension);
    patterns.emplace('*' + extension, entry == described.end() ? "Other formats" : entry->second);
  }
  return QString::fromStdString(CoreObjectFactoryBase::CreateFileExtensions(patterns));
}

/// The first of the extensions that a dialog's filter entry offers, or else the first of all.
QString ExtensionFor(const QString& filterEntry, const std::vector<std::string>& extensions)
{
  const QStringList words = filterEntry.split(QRegExp("[ ()]"));
  for (const std::string& extension : extensions)
    if (words.contains(QString::fromStdString('*' + extension)))
      return QString::fromStdString(extension);
  return QString::fromStdString(extensions.front());
}

QString NameOf(const DataNode& node)
{
  return QString::fromStdString(node.GetName());
}

bool MayReplace(const QString& path, QWidget& window)
{
  return !QFileInfo::exists(path) ||
         QMessageBox::question(&window, "Save", QFileInfo(path).fileName() + " exists already. Replace it?") ==
           QMessageBox::Yes;
}

/// Empty when the user cancels. A name without an extension gets that of the chosen filter, and gets it here, because
/// the dialog's own default suffix is not always applied.
QString AskForTarget(DataNode& node, const QString& directory, QWidget& window)
{
  const std::vector<std::string> extensions = GetSaveExtensions(&node);
  if (extensions.empty())
    return {};

  const QString suggestion = QDir(directory).filePath(NameOf(node).replace(QRegExp("[/.]"), "_"));
  QString filterEntry;
  QString path = QFileDialog::getSaveFileName(&window, "Save " + NameOf(node), suggestion, SaveFilter(extensions),
                                              &filterEntry, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty())
    return {};
  if (QFileInfo(path).suffix().isEmpty())
    path += ExtensionFor(filterEntry, extensions);
  return MayReplace(path, window) ? path : QString();
}

} // namespace

FileActions::FileActions(Workspace& workspace, QWidget& window)
  : QObject(&window), m_Workspace(workspace), m_Window(window), m_OpenFiles(new QAction("&Open…", this)),
    m_OpenFolder(new QAction("Open &DICOM Folder…", this)), m_Save(new QAction("&Save…", this)),
    m_Remove(new QAction("&Remove", this))
{
  m_OpenFiles->setShortcut(QKeySequence::Open);
  m_Save->setShortcut(QKeySequence::Save);
  connect(m_OpenFiles, &QAction::triggered, this, &FileActions::AskForFiles);
  connect(m_OpenFolder, &QAction::triggered, this, &FileActions::AskForFolder);
  connect(m_Save, &QAction::triggered, this, &FileActions::SaveSelected);
  connect(m_Remove, &QAction::triggered, this, &FileActions::RemoveSelected);

  connect(&workspace, &Workspace::Changed, this, &FileActions::EnableActions);
  connect(&workspace, &Workspace::BusyChanged, this, &FileActions::EnableActions);
  EnableActions();
}

QMenu* FileActions::CreateMenu()
{
  auto* menu = new QMenu("&File", &m_Window);
  menu->addActions({m_OpenFiles, m_OpenFolder, m_Save});
  menu->addSeparator();
  menu->addAction("&Quit", &m_Window, &QWidget::close, QKeySequence("Ctrl+Q"));
  return menu;
}

void FileActions::EnableActions()
{
  const bool idle = !m_Workspace.IsBusy();
  DataNode* selected = m_Workspace.GetSelected();
  m_OpenFiles->setEnabled(idle);
  m_OpenFolder->setEnabled(idle);
  m_Save->setEnabled(idle && selected && !GetSaveExtensions(selected).empty());
  m_Remove->setEnabled(idle && selected);
}

void FileActions::AskForFiles()
{
  const QString filter = CoreObjectFactory::GetInstance()->GetFileExtensions();
  OpenChosen(QFileDialog::getOpenFileNames(&m_Window, "Open", m_Directory, filter));
}

void FileActions::AskForFolder()
{
  if (const QString folder = QFileDialog::getExistingDirectory(&m_Window, "Open DICOM Folder", m_Directory);
      !folder.isEmpty())
    OpenChosen({folder});
}

void FileActions::OpenChosen(const QStringList& paths)
{
  for (const QString& path : paths)
  {
    m_Directory = QFileInfo(path).path();
    if (!Open(QFile::encodeName(path).toStdString()).empty())
      Q_EMIT Opened();
  }
}

DataStorage::Nodes FileActions::Open(const std::filesystem::path& path)
{
  // A reader that leaves a part of its file out says so only in the log, and nobody should plan on half a scene.
  std::string omissions;
  DataStorage::Nodes nodes;
  const auto open = [&] {
    const ScopedLogSink listen([&](const LogRecord& record) {
      if (record.level == LogLevel::Output)
        std::cout << record.message + '\n';
      else if (record.level != LogLevel::Info)
        omissions += '\n' + record.message;
    });
    nodes = m_Workspace.Open(path);
  };
  if (AttemptForUser(m_Window, "Open", open) && !omissions.empty())
    ShowFailure(m_Window, "Open", path.string() + " was opened, but:\n" + omissions);
  return nodes;
}

void FileActions::SaveSelected()
{
  // A tool may hold corrections that reach the node only when it is switched off.
  m_Workspace.GetToolHost().SwitchOff();
  if (const DataNode::Pointer node = m_Workspace.GetSelected())
    AskWhereToSave(*node);
}

bool FileActions::AskWhereToSave(DataNode& node)
{
  const QString path = AskForTarget(node, m_Directory, m_Window);
  if (path.isEmpty())
    return false;

  m_Directory = QFileInfo(path).path();
  return AttemptForUser(m_Window, "Save", [&] {
    m_Workspace.Save(node, QFile::encodeName(path).toStdString());
    StatusBar::GetInstance()->DisplayText("Saved " + path.toStdString());
  });
}

void FileActions::RemoveSelected()
{
  const DataNode::Pointer node = m_Workspace.GetSelected();
  if (!node)
    return;

  m_Workspace.GetToolHost().SwitchOff();
  DataStorage::Nodes leaving = m_Workspace.GetStorage().GetDerivations(node, /*onlyDirect=*/false);
  leaving.insert(leaving.begin(), node);
  if (MayLose(leaving, "Remove " + NameOf(*node)))
    m_Workspace.Remove(*node);
}

bool FileActions::MayClose()
{
  if (m_Workspace.IsBusy())
  {
    ShowFailure(m_Window, "Quit", "A tool is still running. Abort it, or wait until it has finished.");
    return false;
  }
  m_Workspace.GetToolHost().SwitchOff();
  return MayLose(m_Workspace.GetStorage().GetAll(), "Quit");
}

bool FileActions::MayLose(const DataStorage::Nodes& nodes, const QString& title)
{
  const DataStorage::Nodes unsaved = m_Workspace.GetUnsaved(nodes);
  if (unsaved.empty())
    return true;

  QString text = "These results have not been saved:\n";
  for (const DataNode* node : unsaved)
    text += "\n• " + NameOf(*node);
  QMessageBox question(QMessageBox::Question, title, text,
                       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_Window);
  question.setTextFormat(Qt::PlainText);
  question.setButtonText(QMessageBox::Discard, "&Discard");

  const int answer = question.exec();
  if (answer == QMessageBox::Save)
    return std::ranges::all_of(unsaved, [this](DataNode* node) { return AskWhereToSave(*node); });
  return answer == QMessageBox::Discard;
}

} // namespace vesk
