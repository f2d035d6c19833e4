#pragma once

#include "platform/data/DataStorage.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace vesk
{

class FileActions;
class Workspace;

/// The nodes as a tree, without helper objects. A tick shows a node; the selected one can be rendered as a volume,
/// saved and removed.
class DataManagerView : public QWidget
{
  Q_OBJECT

public:
  /// Both outlive the view.
  DataManagerView(Workspace& workspace, const FileActions& files);

private:
  struct Row
  {
    DataNode::Pointer node;
    DataNode::Pointer parent; ///< the nearest listed node above it, or null

    bool operator==(const Row&) const = default;
  };

  std::vector<Row> ListRows() const;
  void Refresh();
  void CreateItems();
  QTreeWidgetItem* ItemOf(const DataNode* node) const;
  DataNode* NodeOf(const QTreeWidgetItem* item) const;

  Workspace& m_Workspace;
  QTreeWidget* m_Tree;
  QAction* m_VolumeRendering;
  std::vector<Row> m_Rows;
  std::vector<QTreeWidgetItem*> m_Items; ///< one for each row
};

} // namespace vesk
