#include "vessels/filters/PathToSmoothedPathFilter.h"

namespace vesk
{

void PathToSmoothedPathFilter::GenerateData()
{
  PointSet& path = *GetOutput();
  // The points are in the coordinates of their geometry, so it comes along.
  path.SetGeometry(GetInput()->GetGeometry());
  path.GetPoints() = GetInput()->GetPoints();
  for (unsigned pass = 0; pass < m_NumberOfIterations; ++pass)
    SmoothPath(path);
  path.Modified();
}

void PathToSmoothedPathFilter::SmoothPath(PointSet& path)
{
  PointSet::PointsContainer& points = path.GetPoints();
  if (points.size() < 3)
    return;
  for (auto point = std::next(points.begin()); std::next(point) != points.end(); ++point)
    for (unsigned axis = 0; axis < 3; ++axis)
      point->second[axis] =
        (std::prev(point)->second[axis] + 2 * point->second[axis] + std::next(point)->second[axis]) / 4;
}

} // namespace vesk
