#pragma once

#include "vessels/skeleton/Voxel.h"

#include <limits>

/// A sparse square matrix with a row and a column for each of some voxels; all values start at 0.
class VectorAdjacencyMatrix
{
public:
  using Index = std::uint32_t;
  static constexpr Index kNoNode = std::numeric_limits<Index>::max();

  struct Entry
  {
    Index column;
    std::uint32_t value;
  };

  /// Throws `std::runtime_error` when a voxel is listed twice.
  explicit VectorAdjacencyMatrix(ShortVectorList nodes);

  Index getNumberOfNodes() const { return static_cast<Index>(m_Nodes.size()); }
  /// kNoNode for a voxel that is not listed.
  Index getIndex(ShortVector node) const;
  ShortVector getVector(Index index) const { return m_Nodes[index]; }

  /// Does nothing outside the matrix.
  void setValueAt(Index row, Index column, std::uint32_t value);
  void setValueAt(ShortVector row, ShortVector column, std::uint32_t value);
  /// Outside the matrix, prints a message and gives the largest signed value.
  std::uint32_t getValueAt(Index row, Index column) const;
  std::uint32_t getValueAt(ShortVector row, ShortVector column) const;
  /// The entries that are not 0, by increasing column.
  const std::vector<Entry>& getRow(Index row) const { return m_Rows[row]; }

  /// Whether every node can be reached from the first.
  bool isConnected() const;

private:
  ShortVectorList m_Nodes;
  std::unordered_map<ShortVector, Index> m_Indices;
  std::vector<std::vector<Entry>> m_Rows;
};
