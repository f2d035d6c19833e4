#pragma once

#include "platform/common/Object.h"

#include <itkLightObject.h>

#include <memory>
#include <span>
#include <vector>

class ANNkd_tree;

namespace itk
{

/// Nearest-neighbour search among points of any dimension. The tree owns its points. Any number of threads may
/// search, but they take turns, because the ANN library searches through global variables.
class ANNkdTree : public LightObject
{
public:
  VESK_CLASS(ANNkdTree, LightObject);
  VESK_NEW();

  /// Builds the tree over points stored one after the other. Throws, and keeps the earlier points, unless there are
  /// `dimension` finite coordinates for each point.
  void SetPoints(std::vector<double> coordinates, unsigned int dimension);

  unsigned int GetDimension() const { return m_Dimension; }
  std::size_t GetNumberOfPoints() const { return m_Points.size(); }
  const std::vector<double>& GetCoordinates() const { return m_Coordinates; }

  /// Writes the storage indices and the squared distances of the k nearest points, nearest first, to two arrays of k
  /// entries. Each distance is within a factor of 1 + `epsilon` of the true one; 0 makes the search exact.
  /// Throws when k is not between 1 and the number of points, or the query is not a finite point of this dimension.
  void Search(std::span<const double> query, int k, int* indices, double* squaredDistances, double epsilon) const;

protected:
  ANNkdTree();
  ~ANNkdTree() override;

private:
  unsigned int m_Dimension = 0;
  std::vector<double> m_Coordinates;
  std::vector<double*> m_Points; ///< into `m_Coordinates`, as ANN wants them
  std::unique_ptr<ANNkd_tree> m_Tree;
};

} // namespace itk
