#include "widgets/QveskShapeModelToolGUI.h"

#include "organs/ModelFileCheck.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/interaction/ToolManager.h"
#include "platform/io/StandardFileLocations.h"
#include "widgets/QveskDownloadDialog.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QToolButton>

namespace
{

bool UserWantsDownload()
{
  QMessageBox question;
  question.setText("This tool needs additional files.");
  question.setInformativeText("Do you want to download this files from the internet? \n \n If you have problems with "
                              "downloading the files please choose help for additional information.");
  question.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  return question.exec() == QMessageBox::Yes;
}

/// So that the tool's button starts it again with one click.
void SwitchOff(vesk::Tool& tool)
{
  vesk::ToolManager* manager = tool.GetToolManager();
  if (manager && manager->GetActiveTool() == &tool)
    manager->ActivateTool(vesk::ToolManager::kNoTool);
  else
    tool.Deactivated();
}

void GiveUp(vesk::Tool& tool, const std::string& reason)
{
  const std::string text = VESK_TEXT("The tool \"" << tool.GetName() << "\" failed: " << reason);
  VESK_ERROR << text;
  tool.ErrorMessage.Send(text);
  SwitchOff(tool);
}

} // namespace

QveskShapeModelToolGUI::QveskShapeModelToolGUI()
{
  setLayout(new QHBoxLayout);
  m_StartButton = AddButton("Start segmentation", ":/QveskShapeModelToolGUI/Start.xpm");
  m_AbortButton = AddButton("Abort segmentation", ":/QveskShapeModelToolGUI/Abort.xpm");
  m_AbortButton->setEnabled(false);

  // Queued, because the panel may be deleted during the run, and the button must be done with its click by then.
  connect(m_StartButton, &QToolButton::clicked, this, &Self::RunSegmentation, Qt::QueuedConnection);
  connect(m_AbortButton, &QToolButton::clicked, this, &Self::StopSegmentation);
  connect(this, &QveskToolGUI::NewToolAssociated, this, &Self::OnNewToolAssociated);
}

QveskShapeModelToolGUI::~QveskShapeModelToolGUI()
{
  RemoveToolMessageObservers();
}

QToolButton* QveskShapeModelToolGUI::AddButton(const char* text, const char* icon)
{
  auto* button = new QToolButton(this);
  button->setText(text);
  button->setIcon(QPixmap(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout()->addWidget(button);
  return button;
}

void QveskShapeModelToolGUI::SetButtonsVisible(bool visible)
{
  m_StartButton->setVisible(visible);
  m_AbortButton->setVisible(visible);
}

void QveskShapeModelToolGUI::OnNewToolAssociated(vesk::Tool* tool)
{
  RemoveToolMessageObservers();
  m_ShapeModelTool = dynamic_cast<vesk::ShapeModelTool*>(tool);
  SetButtonsVisible(true);
  m_StartButton->setEnabled(true);
  m_AbortButton->setEnabled(false);
  AddToolMessageObservers();
}

void QveskShapeModelToolGUI::AddToolMessageObservers()
{
  if (!m_ShapeModelTool)
    return;
  m_ShapeModelTool->SegmentationFinishedMessage.AddListener(this, &Self::OnSegmentationFinished);
  m_ShapeModelTool->AutomaticSegmentationStartedMessage.AddListener(this, &Self::OnAutomaticToolActivated);
  m_ShapeModelTool->ModelFilesMissingMessage.AddListener(this, &Self::OnLoadFromExternSource);
  m_ShapeModelTool->PlacementByHandMessage.AddListener(this, &Self::OnPlacementByHand);
}

void QveskShapeModelToolGUI::RemoveToolMessageObservers()
{
  if (!m_ShapeModelTool)
    return;
  m_ShapeModelTool->SegmentationFinishedMessage.RemoveListeners(this);
  m_ShapeModelTool->AutomaticSegmentationStartedMessage.RemoveListeners(this);
  m_ShapeModelTool->ModelFilesMissingMessage.RemoveListeners(this);
  m_ShapeModelTool->PlacementByHandMessage.RemoveListeners(this);
}

void QveskShapeModelToolGUI::RunSegmentation()
{
  if (!m_ShapeModelTool)
    return;
  m_AbortButton->setEnabled(true);
  m_StartButton->setEnabled(false);
  CallTool(&vesk::ShapeModelTool::RunSegmentation);
}

void QveskShapeModelToolGUI::StopSegmentation()
{
  if (m_ShapeModelTool)
    m_ShapeModelTool->AbortSegmentation();
}

void QveskShapeModelToolGUI::OnAutomaticToolActivated()
{
  m_StartButton->hide();
  m_AbortButton->setEnabled(true);
}

void QveskShapeModelToolGUI::OnPlacementByHand()
{
  m_StartButton->show();
  m_StartButton->setEnabled(true);
  m_AbortButton->setEnabled(false);
}

void QveskShapeModelToolGUI::OnSegmentationFinished()
{
  m_AbortButton->setEnabled(false);
}

void QveskShapeModelToolGUI::OnLoadFromExternSource()
{
  SetButtonsVisible(false);
  // The dialog has checked the files, so another download would bring the same.
  if (m_ActivatingAfterDownload)
  {
    GiveUp(*m_ShapeModelTool, "The downloaded model cannot be loaded; the log says why");
    return;
  }

  const QPointer<Self> self = this;
  const bool download = UserWantsDownload();
  if (!self || !m_ShapeModelTool)
    return;

  if (download)
    DownloadShapeModelFiles();
  else
    SwitchOff(*m_ShapeModelTool);
}

void QveskShapeModelToolGUI::DownloadShapeModelFiles()
{
  vesk::StandardFileLocations* locations = vesk::StandardFileLocations::GetInstance();
  const std::string directory = locations->GetOptionDirectory();
  locations->AddDirectoryForSearch(directory, /*insertInFront=*/true);

  m_DownloadDialog = new QveskDownloadDialog("Downloading shape model files...", "Cancel Download", 0, 100, this);
  m_DownloadDialog->setWindowModality(Qt::WindowModal);
  // Queued for the same reason as Start: the liver's run follows at once.
  connect(m_DownloadDialog, &QDialog::accepted, this, &Self::OnDownloadFinished, Qt::QueuedConnection);
  connect(m_DownloadDialog, &QProgressDialog::canceled, this, &Self::OnDownloadCanceled);

  m_DownloadDialog->SetDownloadURL(m_ShapeModelTool->GetShapeModelDownloadURL());
  m_DownloadDialog->SetDestinationDirectory(directory);
  m_DownloadDialog->SetLocalFileName("/tmpShapeModelFile.zip");
  m_DownloadDialog->SetUnzipAfterDownload(true);
  const vesk::OrganModel model = m_ShapeModelTool->GetShapeModelFiles();
  m_DownloadDialog->SetArchiveRules(
    {.requiredFiles = vesk::RequiredModelFiles(model),
     .optionalFiles = vesk::OptionalModelFiles(model),
     .check = [model](const auto& directory) { vesk::CheckModelFiles(model, directory); }});
  m_DownloadDialog->show();
  m_DownloadDialog->StartDownload();
}

void QveskShapeModelToolGUI::OnDownloadFinished()
{
  // First, or a run that starts with the activation could not be aborted.
  SetButtonsVisible(true);
  if (!m_ShapeModelTool)
    return;
  const QPointer<Self> self = this;
  emit ModelDownloaded();
  if (!self)
    return;
  m_ActivatingAfterDownload = true;
  CallTool(&vesk::ShapeModelTool::Activated);
  if (self)
    m_ActivatingAfterDownload = false;
}

void QveskShapeModelToolGUI::OnDownloadCanceled()
{
  if (m_DownloadDialog)
    m_DownloadDialog->hide();
  if (m_ShapeModelTool)
    SwitchOff(*m_ShapeModelTool);
}

void QveskShapeModelToolGUI::CallTool(void (vesk::ShapeModelTool::*operation)())
{
  // A run handles events, and so a user who picks another tool can have this panel deleted before it returns.
  const QPointer<Self> self = this;
  const vesk::ShapeModelTool::Pointer tool = m_ShapeModelTool;
  try
  {
    std::invoke(operation, *tool);
  }
  catch (const std::exception& error)
  {
    if (self)
      m_AbortButton->setEnabled(false);
    GiveUp(*tool, vesk::MessageOf(error));
  }
}
