#include "apps/workbench/SegmentationView.h"

#include "apps/workbench/Dialogs.h"
#include "apps/workbench/NodeChooser.h"
#include "apps/workbench/NodeKinds.h"
#include "apps/workbench/ToolBox.h"
#include "apps/workbench/Workspace.h"
#include "platform/qt/QveskToolGUI.h"
#include "platform/rendering/RenderingManager.h"
#include "widgets/QveskShapeModelToolGUI.h"

#include <QFormLayout>
#include <QLabel>

namespace vesk
{
namespace
{

constexpr char kWarningStyle[] = "color: #ffc04d; background: palette(base);";

QLabel* CreateNote(const char* objectName)
{
  auto* note = new QLabel;
  note->setObjectName(objectName);
  note->setTextFormat(Qt::PlainText);
  note->setWordWrap(true);
  note->setMargin(4);
  note->setBackgroundRole(QPalette::Base);
  note->setAutoFillBackground(true);
  return note;
}

void ShowIfAny(QLabel& note, const QString& text)
{
  note.setText(text);
  note.setVisible(!text.isEmpty());
}

DataStorage::Nodes NodesThat(bool (*are)(const DataNode&), const DataStorage& storage)
{
  DataStorage::Nodes nodes = storage.GetAll();
  std::erase_if(nodes, [=](const DataNode* node) { return !are(*node); });
  return nodes;
}

} // namespace

SegmentationView::SegmentationView(Workspace& workspace)
  : m_Workspace(workspace), m_Reference(new NodeChooser), m_Working(new NodeChooser),
    m_Tools(new ToolBox(workspace.GetToolManager())), m_Instructions(CreateNote("instructions")),
    m_PanelPlace(new QVBoxLayout), m_Warnings(CreateNote("warnings")), m_Measures(CreateNote("measures"))
{
  m_Warnings->setStyleSheet(kWarningStyle);
  m_Measures->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* choosers = new QFormLayout;
  choosers->addRow("Reference", m_Reference);
  choosers->addRow("Working", m_Working);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 4, 6, 4);
  layout->setSpacing(3);
  layout->addLayout(choosers);
  layout->addWidget(m_Tools, 1);
  layout->addWidget(m_Instructions);
  layout->addLayout(m_PanelPlace);
  layout->addWidget(m_Warnings);
  layout->addWidget(m_Measures);

  connect(m_Reference, &NodeChooser::Chosen, &workspace, &Workspace::ChooseReference);
  connect(m_Working, &NodeChooser::Chosen, &workspace, &Workspace::ChooseWorking);
  connect(m_Tools, &ToolBox::ToolRequested, this, &SegmentationView::RequestTool);
  connect(&workspace, &Workspace::Changed, this, &SegmentationView::Refresh);
  connect(&workspace, &Workspace::BusyChanged, this, &SegmentationView::ShowBusy);
  connect(&workspace.GetWarnings(), &Warnings::Changed, this, &SegmentationView::ShowWarnings);

  // Not from the event loop: the panel must be there before the tool's activation sends its first message.
  workspace.GetToolManager().ActiveToolChanged.AddListener(this, &SegmentationView::ShowActiveTool);
  ShowActiveTool();
  ShowWarnings();
  Refresh();
}

SegmentationView::~SegmentationView()
{
  m_Workspace.GetToolManager().ActiveToolChanged.RemoveListeners(this);
}

void SegmentationView::Refresh()
{
  const ToolManager& manager = m_Workspace.GetToolManager();
  m_Reference->Show(NodesThat(IsScan, m_Workspace.GetStorage()), manager.GetReferenceData(0));

  DataStorage::Nodes editable = NodesThat(IsEditable, m_Workspace.GetStorage());
  editable.insert(editable.begin(), nullptr);
  m_Working->Show(editable, manager.GetWorkingData(0));

  // A tool at work keeps its scan, while the selected node may belong to another. One of no known scan is seen
  // against that on show.
  const unsigned timeStep = RenderingManager::GetInstance()->GetTimeStepper().GetPos();
  DataNode* selected = m_Workspace.GetSelected();
  DataNode* scan = m_Workspace.ScanOf(selected);
  const std::string measures = m_MeasureCache.Describe(selected, scan ? scan : manager.GetReferenceData(0), timeStep);
  ShowIfAny(*m_Measures, QString::fromStdString(measures));
}

void SegmentationView::RequestTool(int toolId)
{
  const Tool* tool = m_Workspace.GetToolManager().GetToolById(toolId);
  m_Workspace.GetWarnings().Clear();
  AttemptForUser(*this, tool ? tool->GetName() : "Tool", [&] { m_Workspace.GetToolHost().Activate(toolId); });
  m_Tools->ShowActive(m_Workspace.GetToolManager().GetActiveToolID());
}

void SegmentationView::ShowActiveTool()
{
  const ToolManager& manager = m_Workspace.GetToolManager();
  Tool* tool = manager.GetActiveTool();
  m_Tools->ShowActive(manager.GetActiveToolID());
  ShowIfAny(*m_Instructions, tool ? ToolBox::InstructionsFor(*tool) : QString());

  if (m_Panel)
  {
    // It lives on for a while, and must not answer its tool beside a new panel.
    m_Panel->SetTool(nullptr);
    m_Panel->hide();
    m_Panel->deleteLater();
  }
  m_Panel = QveskToolGUI::CreateFor(tool, *this);
  if (m_Panel)
  {
    if (m_Panel->layout())
      m_Panel->layout()->setContentsMargins(0, 0, 0, 0);
    m_PanelPlace->addWidget(m_Panel);
    m_Panel->show();
  }
  if (auto* organPanel = qobject_cast<QveskShapeModelToolGUI*>(m_Panel))
    connect(organPanel, &QveskShapeModelToolGUI::ModelDownloaded, this, [this] { m_Workspace.GetWarnings().Clear(); });
}

void SegmentationView::ShowWarnings()
{
  ShowIfAny(*m_Warnings, m_Workspace.GetWarnings().GetText());
}

// The panel stays in reach, since its button is what aborts the run.
void SegmentationView::ShowBusy(bool busy)
{
  for (QWidget* control : std::initializer_list<QWidget*>{m_Reference, m_Working, m_Tools})
    control->setDisabled(busy);
}

} // namespace vesk
