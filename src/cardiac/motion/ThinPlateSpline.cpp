#include "cardiac/motion/ThinPlateSpline.h"

#include "platform/common/Error.h"

#include <itk_eigen.h>
#include <vnl/algo/vnl_svd.h>

#include ITK_EIGEN(LU)

namespace vesk
{
namespace
{

using Landmarks = ThinPlateSpline::Landmarks;
using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

/// That of ITK's `ComputeWMatrix`.
constexpr double kSingularValueCutOff = 1e-8;
/// Below this estimate of its reciprocal condition number, the system is singular in double precision: too few
/// landmarks, all of them in one plane, or two in one place. Regular systems, even of thousands of landmarks a metre
/// from the origin, stay near 1e-10 and above, where LU and the SVD agree to a nanometre.
constexpr double kSingularConditionBound = 1e-12;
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

/// By LU with partial pivoting, a small part of the work of the SVD, wherever the system is regular, as it is for
/// landmarks in general position; by the SVD's least-norm solution where it is singular.
vnl_matrix<double> Solve(const vnl_matrix<double>& system, const vnl_matrix<double>& displacements)
{
  const Eigen::PartialPivLU<Eigen::MatrixXd> lu(AsEigen(system));
  if (!(lu.rcond() > kSingularConditionBound))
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
