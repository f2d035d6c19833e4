#include "cardiac/simplex/VUBSimplexMeshGeometry.h"

#include <cmath>

namespace itk
{

void VUBSimplexMeshGeometry::ComputeGeometry()
{
  const VectorType b = neighbors[2] - neighbors[0];
  const VectorType c = neighbors[1] - neighbors[0];
  const VectorType d = pos - neighbors[0];
  const VectorType cXb = CrossProduct(c, b);

  const VectorType toCircleCenter =
    (CrossProduct(cXb, c) * b.GetSquaredNorm() + CrossProduct(b, cXb) * c.GetSquaredNorm()) /
    (2.0 * cXb.GetSquaredNorm());
  circleRadius = toCircleCenter.GetNorm();
  circleCenter = neighbors[0] + toCircleCenter;

  const VectorType bXd = CrossProduct(b, d);
  const VectorType towardsSphereCenter =
    cXb * d.GetSquaredNorm() + CrossProduct(d, c) * b.GetSquaredNorm() + bXd * c.GetSquaredNorm();
  const double twiceVolume = std::abs(2.0 * (c * bXd));
  sphereRadius = towardsSphereCenter.GetNorm() / (twiceVolume == 0.0 ? 1.0 : twiceVolume);
}

} // namespace itk
