#include "apps/workbench/NodeChooser.h"

namespace vesk
{

NodeChooser::NodeChooser()
{
  // A long name must not widen the column.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { Q_EMIT Chosen(m_Nodes[index]); });
}

void NodeChooser::Show(DataStorage::Nodes nodes, const DataNode* current)
{
  if (nodes != m_Nodes)
  {
    m_Nodes = std::move(nodes);
    clear();
    for (const DataNode* node : m_Nodes)
      addItem(node ? QString::fromStdString(node->GetName()) : "(none)");
  }
  const auto found = std::ranges::find_if(m_Nodes, [=](const DataNode* node) { return node == current; });
  setCurrentIndex(found == m_Nodes.end() ? -1 : static_cast<int>(found - m_Nodes.begin()));
}

} // namespace vesk
