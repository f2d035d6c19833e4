#include "mesh/ANNkdTree.h"

#include "platform/common/Error.h"
#include "platform/common/Finite.h"

#include <ANN/ANN.h>

#include <mutex>

namespace itk
{
namespace
{

/// Guards ANN's globals: the state of a search, and the empty leaf that all trees share.
std::mutex annMutex;

} // namespace

ANNkdTree::ANNkdTree() = default;

ANNkdTree::~ANNkdTree() = default;

void ANNkdTree::SetPoints(std::vector<double> coordinates, unsigned int dimension)
{
  if (dimension == 0 || coordinates.size() % dimension != 0 || !vesk::AllFinite(coordinates))
    VESK_THROW("Every point needs " << dimension << " finite coordinates.");

  m_Tree.reset();
  m_Dimension = dimension;
  m_Coordinates = std::move(coordinates);
  m_Points.resize(m_Coordinates.size() / dimension);
  for (std::size_t i = 0; i < m_Points.size(); ++i)
    m_Points[i] = &m_Coordinates[i * dimension];

  const std::scoped_lock lock(annMutex);
  m_Tree = std::make_unique<ANNkd_tree>(m_Points.data(), m_Points.size(), dimension, /*bs=*/1, ANN_KD_SUGGEST);
}

void ANNkdTree::Search(std::span<const double> query, int k, int* indices, double* squaredDistances,
                       double epsilon) const
{
  // ANN ends the process when it is asked for more points than it has.
  if (k < 1 || static_cast<std::size_t>(k) > m_Points.size())
    VESK_THROW("Cannot find " << k << " neighbours among " << m_Points.size() << " points.");
  if (query.size() != m_Dimension || !vesk::AllFinite(query))
    VESK_THROW("The query needs " << m_Dimension << " finite coordinates.");

  const std::scoped_lock lock(annMutex);
  m_Tree->annkSearch(const_cast<double*>(query.data()), k, indices, squaredDistances, epsilon);
}

} // namespace itk
