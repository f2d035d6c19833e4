#include "apps/workbench/Host.h"

#include "apps/workbench/DataManagerView.h"
#include "apps/workbench/Dialogs.h"
#include "apps/workbench/FileActions.h"
#include "apps/workbench/ImageNavigatorView.h"
#include "apps/workbench/PerspectiveSwitcherView.h"
#include "apps/workbench/SegmentationView.h"
#include "platform/common/Error.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/qt/DataStorageEditorInput.h"
#include "platform/qt/QveskStdMultiWidgetEditor.h"

#include <QMenuBar>

namespace vesk
{
namespace
{

const std::string kViewPrefix = "org.vesk.views.";

/// The views that the perspectives name and that are not part of this program.
constexpr std::pair<const char*, const char*> kAbsentViews[] = {
  {"volumevisualization", "Volume Visualisation"},
  {"basicimageprocessing", "Basic Image Processing"},
  {"measurement", "Measurement"},
  {"imagestatistics", "Image Statistics"},
  {"vesseltreesegmentation", "Vessel Tree Segmentation"},
  {"dicombrowser", "DICOM Browser"},
  {"controlvisualizationpropertiesview", "Visualisation Properties"},
  {"qballreconstruction", "Q-Balls"},
  {"tensorreconstruction", "Tensors"},
  {"diffusionquantification", "Quantify"},
  {"diffusiondicomimport", "Import"},
  {"pointbasedregistration", "Point-Based"},
  {"rigidregistration", "Rigid"},
  {"deformableregistration", "Deformable"}};

constexpr char kDemoScan[] = "ct.nii";
constexpr char kDemoModels[] = "models";

} // namespace

Host::Host(Files files) : m_Files(std::move(files)), m_Workspace(DataStorageEditorInput().GetDataStorage())
{
  ToolManager& manager = m_Workspace.GetToolManager();
  manager.ReferenceDataChanged.AddListener(this, &Host::FollowReference);
  manager.ToolErrorMessage.AddListener(this, [this](const std::string& text) {
    if (m_Window)
      ShowFailure(*m_Window, "Tool", text);
  });
}

Host::~Host()
{
  m_Workspace.GetToolManager().ReferenceDataChanged.RemoveListeners(this);
  m_Workspace.GetToolManager().ToolErrorMessage.RemoveListeners(this);
  if (m_Files.demo)
    StandardFileLocations::GetInstance()->RemoveDirectoryForSearch(*m_Files.demo / kDemoModels);
}

druv::Extensions Host::CreateExtensions()
{
  druv::Extensions extensions;
  extensions.windowOpened = [this](druv::WorkbenchWindow& window) { SetUpWindow(window); };
  extensions.editors[QveskStdMultiWidgetEditor::EDITOR_ID] = [this](const druv::IEditorInput& input) {
    m_Editor = new QveskStdMultiWidgetEditor(input);
    FollowReference();
    return m_Editor.data();
  };

  auto& views = extensions.views;
  views[kViewPrefix + "datamanager"] = {"Data Manager",
                                        [this](auto&) { return new DataManagerView(m_Workspace, *m_FileActions); }};
  views[kViewPrefix + "imagenavigator"] = {
    "Image Navigator", [this](auto&) { return new ImageNavigatorView(ShowEditor().GetSliceNavigator()); }};
  views[kViewPrefix + "perspectiveswitcher"] = {"Perspective",
                                                [](auto& window) { return new PerspectiveSwitcherView(window); }};
  views[kViewPrefix + "segmentation"] = {"Segmentation", [this](auto&) { return new SegmentationView(m_Workspace); }};
  for (const auto& [id, name] : kAbsentViews)
    views[kViewPrefix + id].name = name;
  return extensions;
}

void Host::SetUpWindow(druv::WorkbenchWindow& window)
{
  m_Window = &window;
  m_FileActions = new FileActions(m_Workspace, window);
  window.menuBar()->insertMenu(window.menuBar()->actions().value(0), m_FileActions->CreateMenu());
  window.SetCloseGuard([this] { return m_FileActions->MayClose(); });

  const auto showEditor = [this] { AttemptForUser(*m_Window, "Display", [this] { ShowEditor(); }); };
  connect(m_FileActions, &FileActions::Opened, this, showEditor);
  connect(&window.GetActivePage(), &druv::WorkbenchPage::PerspectiveChanged, this, showEditor);

  OpenStartFiles();
  if (!window.GetActivePage().HasIntro())
    showEditor();
}

void Host::OpenStartFiles()
{
  if (m_Files.demo)
  {
    for (DataNode* scan : m_FileActions->Open(*m_Files.demo / kDemoScan))
    {
      scan->SetName("Demo CT");
      m_DemoScan = scan;
    }
    FollowReference();
  }
  for (const std::filesystem::path& path : std::exchange(m_Files.others, {}))
    m_FileActions->Open(path);
}

void Host::FollowReference()
{
  DataNode* reference = m_Workspace.GetToolManager().GetReferenceData(0);
  if (m_Editor)
    m_Editor->SetReferenceNode(reference);

  // The demo's models know only synthetic torsos: on a patient they would give a plausible organ that is wrong.
  if (!m_Files.demo)
    return;
  if (reference && reference == m_DemoScan)
    StandardFileLocations::GetInstance()->AddDirectoryForSearch(*m_Files.demo / kDemoModels);
  else
    StandardFileLocations::GetInstance()->RemoveDirectoryForSearch(*m_Files.demo / kDemoModels);
}

QveskStdMultiWidgetEditor& Host::ShowEditor()
{
  m_Window->GetActivePage().OpenEditor(std::make_shared<DataStorageEditorInput>(),
                                       QveskStdMultiWidgetEditor::EDITOR_ID);
  if (!m_Editor)
    VESK_THROW_FROM("Host", "The views cannot be opened.");
  return *m_Editor;
}

} // namespace vesk
