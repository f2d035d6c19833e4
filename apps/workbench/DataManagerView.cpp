#include "apps/workbench/DataManagerView.h"

#include "apps/workbench/FileActions.h"
#include "apps/workbench/NodeKinds.h"
#include "apps/workbench/Workspace.h"
#include "platform/data/Image.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/VolumeDataVtkMapper3D.h"

#include <QPainter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vesk
{
namespace
{

constexpr char kVolumeRenderingKey[] = "volumerendering";
constexpr int kSwatchPixels = 11;
constexpr int kLeastTreePixels = 40;

/// The node's colour; a ramp of grey for a scan.
QIcon SwatchOf(const DataNode& node)
{
  const Color color = IsMask(node) ? MaskColorOf(node) : node.GetColor();
  QLinearGradient ramp(0, 0, kSwatchPixels, kSwatchPixels);
  ramp.setColorAt(0, QColor::fromRgbF(color.red, color.green, color.blue));
  if (IsScan(node))
    ramp.setColorAt(1, Qt::black);

  QPixmap swatch(kSwatchPixels, kSwatchPixels);
  QPainter(&swatch).fillRect(swatch.rect(), ramp);

  QIcon icon(swatch);
  icon.addPixmap(swatch, QIcon::Selected);
  return icon;
}

/// Switching it off is the one way to undo the cuts of the plane tool.
void SetVolumeRendering(DataNode& node, bool on)
{
  if (auto* mapper = node.GetMapper<VolumeDataVtkMapper3D>(BaseRenderer::Standard3D); mapper && !on)
    mapper->SetMask(nullptr);
  node.SetBoolProperty(kVolumeRenderingKey, on);
}

DataNode::Pointer ListedParentOf(const DataNode* node, const DataStorage& storage)
{
  const DataStorage::Nodes parents = storage.GetSources(node);
  if (parents.empty())
    return nullptr;
  return IsHelper(*parents.front()) ? ListedParentOf(parents.front(), storage) : parents.front();
}

} // namespace

DataManagerView::DataManagerView(Workspace& workspace, const FileActions& files)
  : m_Workspace(workspace), m_Tree(new QTreeWidget), m_VolumeRendering(new QAction("&Volume Rendering", this))
{
  m_VolumeRendering->setCheckable(true);
  const QList<QAction*> actions{m_VolumeRendering, files.GetSaveAction(), files.GetRemoveAction()};

  m_Tree->setHeaderHidden(true);
  m_Tree->setIndentation(14);
  m_Tree->setMinimumHeight(kLeastTreePixels);
  m_Tree->setContextMenuPolicy(Qt::ActionsContextMenu);
  m_Tree->addActions(actions);

  auto* buttons = new QToolBar;
  buttons->layout()->setContentsMargins(0, 0, 0, 0);
  buttons->addActions(actions);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 0);
  layout->setSpacing(0);
  layout->addWidget(m_Tree);
  layout->addWidget(buttons);

  connect(m_Tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { m_Workspace.Select(NodeOf(item)); });
  connect(m_Tree, &QTreeWidget::itemChanged, this,
          [this](QTreeWidgetItem* item) { NodeOf(item)->SetVisibility(item->checkState(0) == Qt::Checked); });
  connect(m_VolumeRendering, &QAction::triggered, this, [this](bool on) {
    if (DataNode* node = m_Workspace.GetSelected())
      SetVolumeRendering(*node, on);
  });
  connect(&workspace, &Workspace::Changed, this, &DataManagerView::Refresh);
  connect(&workspace, &Workspace::BusyChanged, this, &QWidget::setDisabled);
  setDisabled(workspace.IsBusy());
  Refresh();
}

std::vector<DataManagerView::Row> DataManagerView::ListRows() const
{
  std::vector<Row> rows;
  for (const DataNode::Pointer& node : m_Workspace.GetStorage().GetAll())
    if (!IsHelper(*node))
      rows.push_back({node, ListedParentOf(node, m_Workspace.GetStorage())});
  return rows;
}

void DataManagerView::Refresh()
{
  const QSignalBlocker notByUser(m_Tree);

  // Items stay as long as they can: a new one would not know of the click that has just begun on the old one.
  if (std::vector<Row> rows = ListRows(); rows != m_Rows)
  {
    m_Rows = std::move(rows);
    CreateItems();
  }
  for (QTreeWidgetItem* item : m_Items)
  {
    const DataNode& node = *NodeOf(item);
    item->setText(0, QString::fromStdString(node.GetName()));
    item->setIcon(0, SwatchOf(node));
    item->setCheckState(0, node.IsVisible() ? Qt::Checked : Qt::Unchecked);
  }

  const DataNode* selected = m_Workspace.GetSelected();
  if (ItemOf(selected) != m_Tree->currentItem())
    m_Tree->setCurrentItem(ItemOf(selected));
  m_VolumeRendering->setEnabled(selected && CanShow(selected->GetDataAs<Image>()));
  m_VolumeRendering->setChecked(selected && selected->GetBoolProperty(kVolumeRenderingKey).value_or(false));
}

void DataManagerView::CreateItems()
{
  m_Items.clear();
  m_Tree->clear();
  for (const Row& row : m_Rows)
    m_Items.push_back(new QTreeWidgetItem(row.parent ? ItemOf(row.parent) : m_Tree->invisibleRootItem()));
  m_Tree->expandAll();
}

QTreeWidgetItem* DataManagerView::ItemOf(const DataNode* node) const
{
  const auto row = std::ranges::find_if(m_Rows, [=](const Row& candidate) { return candidate.node == node; });
  return row == m_Rows.end() ? nullptr : m_Items[row - m_Rows.begin()];
}

DataNode* DataManagerView::NodeOf(const QTreeWidgetItem* item) const
{
  const auto found = std::ranges::find(m_Items, item);
  return found == m_Items.end() ? nullptr : m_Rows[found - m_Items.begin()].node.GetPointer();
}

} // namespace vesk
