#include "benchmarks/Comparison.h"
#include "cardiac/motion/BlockMatching.h"
#include "cardiac/motion/ThinPlateSpline.h"

#include <itkImageRegionConstIterator.h>
#include <itkIndexRange.h>

#include <random>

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

void SearchWithIterators(const Volume& moving, const Volume& reference, const itk::Index<3>& start, CostImage& costs)
{
  const auto size = itk::Size<3>::Filled(kBlockSize);
  for (const itk::Index<3>& voxel : itk::ImageRegionIndexRange<3>(costs.GetBufferedRegion()))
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
}

Contestants SearchOneBlock()
{
  const auto moving = RandomWindow(1);
  const auto reference = RandomWindow(2);
  const auto costs = MakeCostImage(0.0f);
  const auto start = itk::Index<3>::Filled(112);
  return {.ours = [=] { SearchBlock(*moving, *reference, start, *costs); },
          .peer = [=] { SearchWithIterators(*moving, *reference, start, *costs); }};
}

Contestants SolveOneSpline()
{
  std::mt19937 random(1);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  ThinPlateSpline::Landmarks sources(400), targets(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i)
    for (int axis = 0; axis < 3; ++axis)
    {
      sources[i][axis] = 40.0 * uniform(random);
      targets[i][axis] = sources[i][axis] + uniform(random);
    }

  const auto peer = ThinPlateSpline::Superclass::New();
  peer->GetModifiableSourceLandmarks()->GetPoints()->CastToSTLContainer() = sources;
  peer->GetModifiableTargetLandmarks()->GetPoints()->CastToSTLContainer() = targets;
  return {.ours = [=] { ThinPlateSpline::New()->Fit(sources, targets); }, .peer = [=] { peer->ComputeWMatrix(); }};
}

const Comparison kBlockMatching("block-matching", /*target=*/0.1, SearchOneBlock);
const Comparison kThinPlate("thin-plate", /*target=*/0.1, SolveOneSpline);

} // namespace
} // namespace vesk::bench
