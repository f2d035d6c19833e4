#include "registration/IterativeClosestPointTransform.h"

#include "mesh/ANNkdTree.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"

#include <itkAffineTransform.h>
#include <itkSimilarity3DTransform.h>
#include <itkTranslationTransform.h>
#include <vnl/algo/vnl_svd.h>
#include <vnl/vnl_inverse.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

namespace
{

using Icp = IterativeClosestPointTransform;
using PointSet = Icp::PointSetType;
using Transform = Icp::TransformType;
using Vector = vnl_vector_fixed<double, 3>;
using Matrix = vnl_matrix_fixed<double, 3, 3>;
using Points = std::vector<Vector>;

constexpr char kOrigin[] = "IterativeClosestPointTransform";

constexpr unsigned kMaximumIterations = 1000;
/// The fit ends when an iteration lowers the mean squared distance by less than this part.
constexpr double kTolerance = 1e-5;
/// Single precision keeps a coordinate to about 6e-8 of its size, so points that spread less than this part of the
/// largest coordinate along an axis may lie on a plane or a line, and have a spread that is only rounding.
constexpr double kRoundingOfCoordinates = 1e-5;

/// x ↦ matrix x + translation, in coordinates about the fixed points' centroid.
struct Motion
{
  Matrix matrix = Matrix().set_identity();
  Vector translation{0.0, 0.0, 0.0};

  Vector operator()(const Vector& point) const { return matrix * point + translation; }
};

/// The points less the centre, in double precision. Throws for a point that is not finite.
Points Relative(const PointSet& points, const Vector& centre)
{
  Points relative;
  relative.reserve(points.GetNumberOfPoints());
  for (const auto& point : points.GetPoints()->CastToSTLConstContainer())
  {
    const Vector p(point[0], point[1], point[2]);
    if (!std::isfinite(p.squared_magnitude()))
      VESK_THROW_FROM(kOrigin, "A point's coordinate is not a finite number.");
    relative.push_back(p - centre);
  }
  return relative;
}

/// The largest magnitude of a coordinate of either set, from the world origin.
double LargestCoordinate(const PointSet& moving, const PointSet& fixed)
{
  double largest = 0;
  for (const PointSet* points : {&moving, &fixed})
    for (const auto& point : points->GetPoints()->CastToSTLConstContainer())
      for (const float coordinate : point)
        largest = std::max(largest, std::abs(static_cast<double>(coordinate)));
  return largest;
}

Vector Mean(const Points& points)
{
  Vector sum(0.0);
  for (const Vector& point : points)
    sum += point;
  return sum / static_cast<double>(points.size());
}

/// Σ (to − its mean) (from − its mean)ᵀ
Matrix CrossCovariance(const Points& from, const Points& to)
{
  const Vector fromMean = Mean(from), toMean = Mean(to);
  Matrix sum(0.0);
  for (std::size_t i = 0; i < from.size(); ++i)
    sum += outer_product(to[i] - toMean, from[i] - fromMean);
  return sum;
}

/// The root mean square distances of the points from their mean along their principal axes, the largest first.
Vector PrincipalSpreads(const Points& points)
{
  vnl_svd<double> svd(CrossCovariance(points, points).as_matrix());
  Vector spreads;
  for (unsigned axis = 0; axis < 3; ++axis)
    spreads[axis] = std::sqrt(svd.W(axis) / static_cast<double>(points.size()));
  return spreads;
}

/// The motion of the kind that maps `from` onto `to` with the least sum of squared distances.
Motion WithTranslationFor(const Points& from, const Points& to, const Matrix& matrix)
{
  return {matrix, Mean(to) - matrix * Mean(from)};
}

Motion FitTranslation(const Points& from, const Points& to)
{
  return WithTranslationFor(from, to, Matrix().set_identity());
}

/// The rotation of Kabsch and Horn, and for a similarity the scale of Umeyama.
Motion FitTurn(const Points& from, const Points& to, bool scaled)
{
  vnl_svd<double> svd(CrossCovariance(from, to).as_matrix());
  Matrix sign = Matrix().set_identity();
  if (vnl_determinant(Matrix(svd.U() * svd.V().transpose())) < 0)
    sign(2, 2) = -1; // a mirror fits no better than the best turn
  const Matrix rotation = svd.U() * sign * svd.V().transpose();
  if (!scaled)
    return WithTranslationFor(from, to, rotation);

  const Vector fromMean = Mean(from);
  double spread = 0;
  for (const Vector& point : from)
    spread += (point - fromMean).squared_magnitude();
  const double scale = (svd.W(0) + svd.W(1) + sign(2, 2) * svd.W(2)) / spread;
  if (!(scale > 0))
    VESK_THROW_FROM(kOrigin, "The moving points meet only one fixed point, which gives no scale.");
  return WithTranslationFor(from, to, scale * rotation);
}

Motion FitRigid(const Points& from, const Points& to)
{
  return FitTurn(from, to, /*scaled=*/false);
}

Motion FitSimilarity(const Points& from, const Points& to)
{
  return FitTurn(from, to, /*scaled=*/true);
}

Motion FitAffine(const Points& from, const Points& to)
{
  return WithTranslationFor(from, to, CrossCovariance(from, to) * vnl_inverse(CrossCovariance(from, from)));
}

// The result is a transform of ITK's, turning about the fixed points' centroid.

Transform::Pointer MakeTranslation(const Motion& motion, const itk::Point<double, 3>&)
{
  auto transform = itk::TranslationTransform<double, 3>::New();
  transform->SetOffset(motion.translation.data_block());
  return transform;
}

template <class T>
Transform::Pointer MakeCentred(const Motion& motion, const itk::Point<double, 3>& centre)
{
  auto transform = T::New();
  transform->SetCenter(centre);
  transform->SetMatrix(typename T::MatrixType(motion.matrix));
  transform->SetTranslation(motion.translation.data_block());
  return transform;
}

Transform::Pointer MakeSimilarity(const Motion& motion, const itk::Point<double, 3>& centre)
{
  auto transform = itk::Similarity3DTransform<double>::New();
  transform->SetCenter(centre);
  const double scale = std::cbrt(vnl_determinant(motion.matrix));
  itk::Versor<double> versor;
  versor.Set(itk::Matrix<double, 3, 3>(motion.matrix / scale));
  transform->SetRotation(versor);
  transform->SetScale(scale);
  transform->SetTranslation(motion.translation.data_block());
  return transform;
}

struct Kind
{
  unsigned degreesOfFreedom;
  /// Along how many principal axes the moving points, and the fixed points that they meet, must spread to fix the
  /// motion: a turn is free about the line that holds them, and an affine map off the plane that holds them.
  unsigned movingAxes, partnerAxes;
  Motion (*fit)(const Points& from, const Points& to);
  Transform::Pointer (*make)(const Motion& motion, const itk::Point<double, 3>& centre);
};

constexpr Kind kKinds[] = {{3, 0, 0, FitTranslation, MakeTranslation},
                           {6, 2, 2, FitRigid, MakeCentred<itk::Rigid3DTransform<double>>},
                           {7, 2, 2, FitSimilarity, MakeSimilarity},
                           {12, 3, 0, FitAffine, MakeCentred<itk::AffineTransform<double, 3>>}};

/// Throws unless the points spread wider than the rounding along as many axes as they must.
void RequireSpread(const Points& points, unsigned axes, double rounding, const char* whose)
{
  if (axes == 0 || PrincipalSpreads(points)[axes - 1] > rounding)
    return;
  if (axes == 3)
    VESK_THROW_FROM(kOrigin, "The " << whose << " lie on a plane or a line, which gives no affine fit.");
  VESK_THROW_FROM(kOrigin, "The " << whose << " lie on a line or at one place, which gives no turn.");
}

/// The fixed points in a kd-tree.
class FixedPoints
{
public:
  explicit FixedPoints(const Points& points)
  {
    std::vector<double> coordinates;
    coordinates.reserve(3 * points.size());
    for (const Vector& point : points)
      coordinates.insert(coordinates.end(), point.begin(), point.end());
    m_Tree->SetPoints(std::move(coordinates), 3);
    m_Points = points;
  }

  /// Moves each point and writes the fixed point nearest to it. Gives the mean of the squared distances.
  double MatchClosest(const Points& moving, const Motion& motion, Points& partners) const
  {
    double sum = 0;
    for (std::size_t i = 0; i < moving.size(); ++i)
    {
      const Vector moved = motion(moving[i]);
      int closest = 0;
      double squaredDistance = 0;
      m_Tree->Search({moved.data_block(), 3}, 1, &closest, &squaredDistance, /*epsilon=*/0.0);
      partners[i] = m_Points[closest];
      sum += squaredDistance;
    }
    return sum / static_cast<double>(moving.size());
  }

private:
  itk::ANNkdTree::Pointer m_Tree = itk::ANNkdTree::New();
  Points m_Points;
};

/// Matches each moving point to its closest fixed point and fits the motion to those pairs, in turn, until the mean
/// squared distance stays nearly the same. `motion` holds the last fit also when one throws. A spread within
/// `rounding` counts as none.
void Fit(const Kind& kind, const Points& moving, const Points& fixed, double rounding, Motion& motion)
{
  RequireSpread(moving, kind.movingAxes, rounding, "moving points");
  const FixedPoints closest(fixed);
  Points partners(moving.size());
  double previous = 0;
  for (unsigned iteration = 0; iteration < kMaximumIterations; ++iteration)
  {
    const double meanSquared = closest.MatchClosest(moving, motion, partners);
    if (iteration > 0 && !(previous - meanSquared > kTolerance * previous))
      return;
    RequireSpread(partners, kind.partnerAxes, rounding, "fixed points that the moving points meet");
    previous = meanSquared;
    motion = kind.fit(moving, partners);
  }
  VESK_PRINT << "The fit stopped at its limit of " << kMaximumIterations << " iterations.";
}

} // namespace

Transform::Pointer IterativeClosestPointTransform::ComputeTransform(PointSetType::ConstPointer moving,
                                                                    PointSetType::ConstPointer fixed, int kind)
{
  const bool known = kind >= Translation && kind <= Affine;
  itk::Point<double, 3> centre{0.0};
  Motion motion;
  try
  {
    if (!known)
      VESK_THROW_FROM(kOrigin, "Transform is not present: the kind " << kind << " is none of 0 to 3.");
    if (!moving || !fixed || moving->GetNumberOfPoints() == 0 || fixed->GetNumberOfPoints() == 0)
      VESK_THROW_FROM(kOrigin, "A point set is empty");
    if (moving->GetNumberOfPoints() < kKinds[kind].degreesOfFreedom)
      VESK_THROW_FROM(kOrigin, "The fit needs at least " << kKinds[kind].degreesOfFreedom << " moving points");

    // About the world origin, each turn would come with a shift as large as the points' distance from it, and far
    // from the origin the fit could no longer tell the one from the other.
    const Points fixedFromOrigin = Relative(*fixed, Vector(0.0));
    const Vector centroid = Mean(fixedFromOrigin);
    centre = centroid.data_block();
    Fit(kKinds[kind], Relative(*moving, centroid), Relative(*fixed, centroid),
        kRoundingOfCoordinates * LargestCoordinate(*moving, *fixed), motion);
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_PRINT << error;
  }

  const Transform::Pointer solution = known ? kKinds[kind].make(motion, centre) : nullptr;
  VESK_PRINT << "Solution = " << (solution ? solution->GetParameters() : Transform::ParametersType());
  return solution;
}
