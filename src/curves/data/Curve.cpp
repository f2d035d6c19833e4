#include "curves/data/Curve.h"

namespace vesk
{

Curve::Curve() : m_RebuildCommand(itk::SimpleMemberCommand<Curve>::New())
{
  m_RebuildCommand->SetCallbackFunction(this, &Curve::OnPointsEdited);
}

Curve::~Curve()
{
  // The point sets that hold the command may outlive the curve.
  m_RebuildCommand->SetCallbackFunction(nullptr, nullptr);
}

void Curve::SetClosed(bool closed)
{
  if (std::exchange(m_Closed, closed) != closed)
    Modified();
}

void Curve::Follow(PointSet& points)
{
  points.AddObserver(PointSetEvent(), m_RebuildCommand);
}

BoundingBox PaddedCurveBounds(BoundingBox box)
{
  constexpr double kLeastExtentMM = 1.0;
  constexpr double kMargin = 0.25;

  const Point3D centre = box.GetCenter();
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const double reach = std::max(box.maximum[axis] - box.minimum[axis], kLeastExtentMM) * (0.5 + kMargin);
    box.minimum[axis] = centre[axis] - reach;
    box.maximum[axis] = centre[axis] + reach;
  }
  return box;
}

} // namespace vesk
