#include "benchmarks/Comparison.h"
#include "cardiac/motion/BlockMatching.h"
#include "cardiac/motion/ThinPlateSpline.h"
#include "platform/common/Error.h"
#include "platform/common/Volumes.h"

#include <itkImageRegionConstIterator.h>
#include <itkIndexRange.h>
#include <itkMultiThreaderBase.h>
#include <itk_eigen.h>

#include ITK_EIGEN(QR)

#include <memory>
#include <random>
#include <span>

namespace vesk::bench
{
namespace
{

using namespace blockmatching;

Volume::Pointer RandomWindow(unsigned int seed)
{
  const auto window = Volume::New();
  window->SetRegions(itk::Size<3>::Filled(256));
  window->Allocate();
  std::mt19937 random(seed);
  std::generate_n(window->GetBufferPointer(), window->GetBufferedRegion().GetNumberOfPixels(),
                  [&] { return static_cast<short>(random() % 4096); });
  return window;
}

/// The same sums with ITK's iterators, one displacement after another, spread over ITK's threads as ours are.
void SearchWithIterators(const Volume& moving, const Volume& reference, const itk::Index<3>& start, CostImage& costs)
{
  const auto size = itk::Size<3>::Filled(kBlockSize);
  const auto searchPart = [&](const itk::ImageRegion<3>& part) {
    for (const itk::Index<3>& voxel : itk::ImageRegionIndexRange<3>(part))
    {
      itk::ImageRegionConstIterator<Volume> a(&moving, {start + (voxel - itk::Index<3>::Filled(kReach)), size});
      itk::ImageRegionConstIterator<Volume> b(&reference, {start, size});
      double sum = 0.0;
      for (; !a.IsAtEnd(); ++a, ++b)
      {
        const double difference = a.Get() - b.Get();
        sum += difference * difference;
      }
      costs.SetPixel(voxel, static_cast<float>(std::sqrt(sum)));
    }
  };
  itk::MultiThreaderBase::New()->ParallelizeImageRegion<3>(costs.GetBufferedRegion(), searchPart, nullptr);
}

/// Both sum whole numbers exactly, and round only the root.
void ExpectSameCosts(const CostImage& ours, const CostImage& peer)
{
  ExpectSame<float>("block-matching", volumes::Voxels(ours), volumes::Voxels(peer));
}

Contestants SearchOneBlock()
{
  const auto moving = RandomWindow(1);
  const auto reference = RandomWindow(2);
  const auto ours = MakeCostImage(0.0f);
  const auto peer = MakeCostImage(0.0f);
  const auto start = itk::Index<3>::Filled(112);
  return {.ours = [=] { SearchBlock(*moving, *reference, start, *ours); },
          .peer = [=] { SearchWithIterators(*moving, *reference, start, *peer); },
          .check = [=] { ExpectSameCosts(*ours, *peer); }};
}

using Landmarks = ThinPlateSpline::Landmarks;
using Point = Landmarks::value_type;

/// Points of 80 mm across, and targets moved by up to a millimetre along each axis.
std::pair<Landmarks, Landmarks> RandomLandmarks(std::size_t count)
{
  std::mt19937 random(1);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  Landmarks sources(count), targets(count);
  for (std::size_t i = 0; i < count; ++i)
    for (int axis = 0; axis < 3; ++axis)
    {
      sources[i][axis] = 40.0 * uniform(random);
      targets[i][axis] = sources[i][axis] + uniform(random);
    }
  return {sources, targets};
}

/// The spline's system as `ThinPlateSpline` builds it: the kernel is the distance, bordered by x, y, z and 1.
Eigen::MatrixXd SplineSystem(const Landmarks& sources)
{
  const auto count = static_cast<Eigen::Index>(sources.size());
  Eigen::MatrixXd system = Eigen::MatrixXd::Zero(count + 4, count + 4);
  for (Eigen::Index i = 0; i < count; ++i)
  {
    for (Eigen::Index j = 0; j < count; ++j)
      system(i, j) = sources[i].EuclideanDistanceTo(sources[j]);
    for (int term = 0; term < 4; ++term)
      system(i, count + term) = system(count + term, i) = term < 3 ? sources[i][term] : 1.0;
  }
  return system;
}

/// Evaluates the spline of one row of weights for each row of the system.
Point Transform(const Eigen::MatrixXd& weights, const Landmarks& sources, const Point& point)
{
  const auto count = static_cast<Eigen::Index>(sources.size());
  Eigen::RowVector3d moved = weights.row(count + 3);
  for (Eigen::Index i = 0; i < count; ++i)
    moved += point.EuclideanDistanceTo(sources[i]) * weights.row(i);
  for (int axis = 0; axis < 3; ++axis)
    moved += point[axis] * weights.row(count + axis);
  Point result = point;
  for (int axis = 0; axis < 3; ++axis)
    result[axis] += moved[axis];
  return result;
}

/// The peer builds the same system and solves it with Eigen's blocked Householder QR.
Contestants SolveOneSpline(std::size_t count)
{
  const auto [sources, targets] = RandomLandmarks(count);
  const auto ours = ThinPlateSpline::New();
  const auto weights = std::make_shared<Eigen::MatrixXd>();
  const auto solveByQr = [=] {
    Eigen::MatrixXd displacements = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(count) + 4, 3);
    for (std::size_t i = 0; i < count; ++i)
      for (int axis = 0; axis < 3; ++axis)
        displacements(static_cast<Eigen::Index>(i), axis) = targets[i][axis] - sources[i][axis];
    *weights = SplineSystem(sources).householderQr().solve(displacements);
  };
  const auto check = [=] {
    constexpr double kToleranceMm = 1e-9;
    const auto [between, unused] = RandomLandmarks(100);
    for (const Point& point : between)
    {
      const double distance = ours->TransformPoint(point).EuclideanDistanceTo(Transform(*weights, sources, point));
      if (!(distance <= kToleranceMm))
        VESK_THROW_FROM("thin-plate", "The two splines differ by " << distance << " mm at " << point);
    }
  };
  return {.ours = [=] { ours->Fit(sources, targets); }, .peer = solveByQr, .check = check};
}

const Comparison kBlockMatching("block-matching", /*target=*/0.2, SearchOneBlock);
const Comparison kThinPlate("thin-plate", /*target=*/1.2, [] { return SolveOneSpline(400); });
const Comparison kLargeThinPlate("thin-plate-2500", /*target=*/1.2, [] { return SolveOneSpline(2'500); });

} // namespace
} // namespace vesk::bench
