#include "cardiac/motion/ThinPlateSpline.h"

#include "platform/common/Error.h"

#include <vnl/algo/vnl_svd.h>

namespace vesk
{
namespace
{

using Landmarks = ThinPlateSpline::Landmarks;

/// That of ITK's `ComputeWMatrix`.
constexpr double kSingularValueCutOff = 1e-8;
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

  const vnl_svd<double> solver(SplineSystem(sources, m_Stiffness), kSingularValueCutOff);
  const vnl_matrix<double> weights = solver.solve(displacements).transpose();

  const auto count = static_cast<unsigned int>(sources.size());
  m_DMatrix = weights.get_n_columns(0, count);
  m_AMatrix = weights.get_n_columns(count, 3);
  m_BVector = weights.get_column(count + 3);
  SetSourceLandmarks(MakePointSet(sources));
  SetTargetLandmarks(MakePointSet(targets));
}

} // namespace vesk
