#pragma once

#include "platform/data/DataStorage.h"

#include <QComboBox>

namespace vesk
{

/// A drop-down list of nodes, in which a null node stands for none.
class NodeChooser : public QComboBox
{
  Q_OBJECT

public:
  NodeChooser();

  /// Emits nothing.
  void Show(DataStorage::Nodes nodes, const DataNode* current);

Q_SIGNALS:
  void Chosen(vesk::DataNode* node);

private:
  DataStorage::Nodes m_Nodes;
};

} // namespace vesk
