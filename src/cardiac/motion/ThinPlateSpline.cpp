#include "cardiac/motion/ThinPlateSpline.h"

#include "platform/common/Error.h"

#include <itk_eigen.h>
#include <vnl/algo/vnl_svd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include ITK_EIGEN(LU)

namespace vesk
{
namespace
{

using Landmarks = ThinPlateSpline::Landmarks;
using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

/// That of ITK's `ComputeWMatrix`: its SVD drops every singular value below it, which is an absolute bound.
constexpr double kSingularValueCutOff = 1e-8;
/// LU solves the system only where its smallest singular value lies this far above the cut-off, so that the SVD would
/// have dropped none of them and both give the same solution. Nearer the cut-off, landmarks nearly in one plane or
/// nearly in one place, LU would keep what ITK drops and bend the space between the landmarks by metres.
constexpr double kSingularValueMargin = 10;
/// Steps of inverse iteration for the smallest singular value: each takes two triangular solves, a small part of the
/// factorisation, and few are needed because only the order of magnitude matters.
constexpr int kInverseIterations = 10;
/// x, y, z and 1.
constexpr unsigned int kAffineTerms = 4;

/// The distances between the landmarks, bordered by the affine terms of each.
vnl_matrix<double> SplineSystem(const Landmarks& sources, double stiffness)
{
  const auto count = static_cast<unsigned int>(sources.size());
  vnl_matrix<double> system(count + kAffineTerms, count + kAffineTerms, 0.0);
  for (unsigned int i = 0; i < count; ++i)
  {
    for (unsigned int j = 0; j < count; ++j)
      system(i, j) = i == j ? stiffness : sources[i].EuclideanDistanceTo(sources[j]);
    for (unsigned int term = 0; term < kAffineTerms; ++term)
      system(i, count + term) = system(count + term, i) = term < 3 ? sources[i][term] : 1.0;
  }
  return system;
}

/// One row for each row of the system, one column for each axis.
vnl_matrix<double> Displacements(const Landmarks& sources, const Landmarks& targets)
{
  const auto count = static_cast<unsigned int>(sources.size());
  vnl_matrix<double> displacements(count + kAffineTerms, 3, 0.0);
  for (unsigned int i = 0; i < count; ++i)
    displacements.set_row(i, (targets[i] - sources[i]).GetDataPointer());
  return displacements;
}

Eigen::Map<const RowMajorMatrix> AsEigen(const vnl_matrix<double>& matrix)
{
  return {matrix.data_block(), matrix.rows(), matrix.cols()};
}

/// The smallest singular value of a symmetric matrix, from its LU factors, by inverse iteration: it approaches the
/// value from above. The start is fixed, so that a fit gives the same result each time, and its entries differ in size
/// and sign, so that it is not orthogonal to the singular vector sought, such as that of two landmarks nearly in one
/// place, which is +1 at one and −1 at the other.
double SmallestSingularValue(const Eigen::PartialPivLU<Eigen::MatrixXd>& lu)
{
  const Eigen::Index size = lu.rows();
  Eigen::VectorXd vector = (Eigen::VectorXd::LinSpaced(size, 0.0, static_cast<double>(size - 1)) * 2.4).array().sin();
  double smallest = std::numeric_limits<double>::infinity();
  for (int step = 0; step < kInverseIterations; ++step)
  {
    vector.normalize();
    Eigen::VectorXd next = lu.solve(vector);
    const double norm = next.norm();
    if (!std::isfinite(norm))
      return 0; // a pivot is zero
    smallest = std::min(smallest, 1 / norm);
    vector = std::move(next);
  }
  return smallest;
}

/// By LU with partial pivoting, a small part of the work of the SVD, wherever no singular value is near the SVD's
/// cut-off, as for landmarks in general position; by the SVD's least-norm solution everywhere else.
vnl_matrix<double> Solve(const vnl_matrix<double>& system, const vnl_matrix<double>& displacements)
{
  const Eigen::PartialPivLU<Eigen::MatrixXd> lu(AsEigen(system));
  if (!(SmallestSingularValue(lu) > kSingularValueMargin * kSingularValueCutOff))
    return vnl_svd<double>(system, kSingularValueCutOff).solve(displacements);

  const RowMajorMatrix solution = lu.solve(AsEigen(displacements));
  return {solution.data(), static_cast<unsigned int>(solution.rows()), static_cast<unsigned int>(solution.cols())};
}

ThinPlateSpline::PointSetType::Pointer MakePointSet(const Landmarks& landmarks)
{
  const auto pointSet = ThinPlateSpline::PointSetType::New();
  pointSet->GetPoints()->CastToSTLContainer() = landmarks;
  return pointSet;
}

} // namespace

ThinPlateSpline::ThinPlateSpline() = default;

void ThinPlateSpline::Fit(const Landmarks& sources, const Landmarks& targets)
{
  if (sources.empty() || sources.size() != targets.size())
    VESK_THROW("Cannot map " << sources.size() << " landmarks onto " << targets.size());
  const vnl_matrix<double> displacements = Displacements(sources, targets);
  if (!displacements.is_finite())
    VESK_THROW("A landmark is not finite");

  const vnl_matrix<double> weights = Solve(SplineSystem(sources, m_Stiffness), displacements).transpose();

  const auto count = static_cast<unsigned int>(sources.size());
  m_DMatrix = weights.get_n_columns(0, count);
  m_AMatrix = weights.get_n_columns(count, 3);
  m_BVector = weights.get_column(count + 3);
  SetSourceLandmarks(MakePointSet(sources));
  SetTargetLandmarks(MakePointSet(targets));
}

} // namespace vesk
