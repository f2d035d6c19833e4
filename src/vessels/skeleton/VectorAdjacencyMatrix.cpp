#include "vessels/skeleton/VectorAdjacencyMatrix.h"

#include "platform/common/Log.h"
#include "vessels/skeleton/Failure.h"

#include <algorithm>

VectorAdjacencyMatrix::VectorAdjacencyMatrix(ShortVectorList nodes) : m_Nodes(std::move(nodes)), m_Rows(m_Nodes.size())
{
  for (Index index = 0; const ShortVector node : m_Nodes)
    if (!m_Indices.try_emplace(node, index++).second)
      printAndThrow("ERror in VectorAdjacencyMatrix::VectorAdjacencyMatrix(ShortVectorList* theNodeList): vector (" +
                    std::to_string(node.x) + "," + std::to_string(node.y) + "," + std::to_string(node.z) +
                    ") could not be inserted!");
}

VectorAdjacencyMatrix::Index VectorAdjacencyMatrix::getIndex(ShortVector node) const
{
  const auto found = m_Indices.find(node);
  return found == m_Indices.end() ? kNoNode : found->second;
}

void VectorAdjacencyMatrix::setValueAt(Index row, Index column, std::uint32_t value)
{
  if (std::max(row, column) >= getNumberOfNodes())
    return;
  std::vector<Entry>& entries = m_Rows[row];
  auto place = std::ranges::lower_bound(entries, column, {}, &Entry::column);
  if (place != entries.end() && place->column == column)
    place = entries.erase(place);
  if (value != 0)
    entries.insert(place, {column, value});
}

void VectorAdjacencyMatrix::setValueAt(ShortVector row, ShortVector column, std::uint32_t value)
{
  setValueAt(getIndex(row), getIndex(column), value);
}

std::uint32_t VectorAdjacencyMatrix::getValueAt(Index row, Index column) const
{
  if (std::max(row, column) >= getNumberOfNodes())
  {
    VESK_PRINT << "Error in VectorAdjacencyMatrix::getValueAt(...): incorrect row or column value!";
    return std::numeric_limits<std::int32_t>::max();
  }
  const auto found = std::ranges::find(m_Rows[row], column, &Entry::column);
  return found == m_Rows[row].end() ? 0 : found->value;
}

std::uint32_t VectorAdjacencyMatrix::getValueAt(ShortVector row, ShortVector column) const
{
  return getValueAt(getIndex(row), getIndex(column));
}

bool VectorAdjacencyMatrix::isConnected() const
{
  if (m_Nodes.empty())
    return true;
  std::vector<Index> reached{0};
  std::vector<bool> isReached(m_Nodes.size());
  isReached[0] = true;
  for (std::size_t i = 0; i < reached.size(); ++i)
    for (const Entry& entry : m_Rows[reached[i]])
      if (!isReached[entry.column])
      {
        isReached[entry.column] = true;
        reached.push_back(entry.column);
      }
  return reached.size() == m_Nodes.size();
}
