#include "segmentation/graphcut/GraphCutSegmentationFilter.h"

#include "platform/common/Finite.h"
#include "platform/common/Log.h"
#include "platform/common/Stopwatch.h"
#include "segmentation/ReservedValues.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iomanip>
#include <iostream>
#include <numeric>
#include <utility>
#include <vector>

namespace itk
{
using namespace segmentation;

namespace
{

/// Leaves room for the numbers of the two terminals.
constexpr SizeValueType kMostVoxels = std::numeric_limits<int>::max() - 2;

/// Stands in for the grey value of a class that has no samples.
constexpr double kFarIntensity = 100000;

/// The width of the sigmoid from the seeds, as a share of the distance between the object and background seeds' grey.
/// The intensity term tells mapped intensities apart only within its sigma of 8 in 1024, so every step of a
/// partial-volume edge where the sigmoid still rises is as cheap to cut as the step across its centre, and the minimum
/// cut then takes the smallest of these surfaces: the innermost. So narrow, the sigmoid has levelled off to within that
/// sigma a tenth of the contrast away from its centre, and the cut keeps to half contrast.
constexpr double kSigmoidWidthShare = 0.02;

template <typename TPixel>
Seed SeedOf(TPixel value)
{
  if (value == kObjectSeed<TPixel>)
    return Seed::Object;
  return value == kBackgroundSeed<TPixel> ? Seed::Background : Seed::None;
}

bool OnlyAdded(const std::vector<Seed>& before, const std::vector<Seed>& after)
{
  return std::ranges::equal(before, after, [](Seed old, Seed now) { return old == Seed::None || old == now; });
}

/// The middle sample, or `none` without samples. Unlike the mean, it stays with the grey value of the class when a
/// minority of its samples comes from elsewhere: the layer next to the border, which counts as background whatever it
/// holds, runs through a small lesion on thick slices, and the faces of a box may cross a neighbour of the lesion's
/// grey value.
double Median(std::vector<double>& samples, double none)
{
  if (samples.empty())
    return none;
  const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
  std::ranges::nth_element(samples, middle);
  return *middle;
}

/// The outermost layer of voxels is left out, and the next counts as background whatever it is marked. The centre lies
/// at half the contrast between the classes' medians, which, unlike their extremes, do not move with the noise and with
/// the number of seeds; a dark object gives a negative width, which mirrors the curve.
template <typename TImage>
SigmoidShape SigmoidBetweenSeeds(const TImage& input, const TImage& seeds)
{
  const Size<3> size = input.GetBufferedRegion().GetSize();
  std::vector<double> object, background;
  for (SizeValueType z = 1; z + 1 < size[2]; ++z)
    for (SizeValueType y = 1; y + 1 < size[1]; ++y)
      for (SizeValueType x = 1; x + 1 < size[0]; ++x)
      {
        const SizeValueType layer = std::min({x, y, z, size[0] - 1 - x, size[1] - 1 - y, size[2] - 1 - z});
        const SizeValueType voxel = (z * size[1] + y) * size[0] + x;
        const Seed seed = layer == 1 ? Seed::Background : SeedOf(seeds.GetBufferPointer()[voxel]);
        if (seed == Seed::Object)
          object.push_back(input.GetBufferPointer()[voxel]);
        else if (seed == Seed::Background)
          background.push_back(input.GetBufferPointer()[voxel]);
      }
  const double objectGrey = Median(object, -kFarIntensity), backgroundGrey = Median(background, kFarIntensity);
  return {.alpha = (objectGrey - backgroundGrey) * kSigmoidWidthShare, .beta = (objectGrey + backgroundGrey) * 0.5};
}

void RunAndPrintTime(int width, const char* label, const std::function<void()>& stage)
{
  const vesk::Stopwatch stopwatch;
  stage();
  VESK_PRINT << VESK_TEXT(std::fixed << std::setprecision(2) << std::setw(width) << stopwatch.Seconds() << label);
}

} // namespace

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::SetSeedImage(TInputImage* seeds)
{
  m_SeedImage = seeds;
  m_SeedsChanged = true;
  this->Modified();
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::SetSigmoidAlpha(double alpha)
{
  if (m_UserSigmoid)
    ChangeSigmoid(m_UserSigmoidAlpha, alpha);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::SetSigmoidBeta(double beta)
{
  VESK_PRINT << "SetSigmoidBeta( " << beta << " )";
  if (m_UserSigmoid)
    ChangeSigmoid(m_UserSigmoidBeta, beta);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::GenerateData()
{
  VerifyImages();
  m_InputImage = this->GetInput();
  this->AllocateOutputs();
  ChooseSigmoid();

  // Should a stage throw, the graph is half done, and the next run must find none.
  const InputStamp input{m_InputImage, m_InputImage->GetLargestPossibleRegion(), m_InputImage->GetMTime()};
  if (std::exchange(m_GraphInput, std::nullopt) != input || m_RebuildGraph)
    BuildAndCut();
  else
    CutAgain();

  m_GraphInput = input;
  m_RebuildGraph = m_SeedsChanged = m_CostWeightsChanged = false;
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::VerifyImages() const
{
  const ImageRegion<3>& region = this->GetInput()->GetLargestPossibleRegion();
  if (region.GetNumberOfPixels() > kMostVoxels)
    VESK_THROW("The image has too many voxels for a graph.");
  if (!m_SeedImage)
    VESK_THROW("The seed image is not set.");
  if (m_SeedImage->GetBufferedRegion().GetSize() != region.GetSize())
    VESK_THROW("The seed image and the input differ in size.");
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::ChooseSigmoid()
{
  if (m_UserSigmoid)
    m_Sigmoid = {m_UserSigmoidAlpha, m_UserSigmoidBeta};
  else
  {
    m_Sigmoid = SigmoidBetweenSeeds(*m_InputImage, *m_SeedImage);
    m_Sigmoid.beta += m_SigmoidBetaOffset;
  }
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::BuildAndCut()
{
  GenerateGraph();
  ComputeFeatureImages();
  LinkSeeds();
  MapIntensities();
  SetCostWeights();
  ComputeMaxFlow();
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::CutAgain()
{
  if (m_SeedsChanged || m_CostWeightsChanged)
  {
    const std::vector<Seed> earlierSeeds = std::move(m_LinkedSeeds);
    ResetTerminalLinks();
    LinkSeeds();

    // The flow in the edges is of use only while it still starts at object seeds and ends at background seeds.
    if (!OnlyAdded(earlierSeeds, m_LinkedSeeds))
      m_CostWeightsChanged = true;
  }

  if (m_CostWeightsChanged)
  {
    MapIntensities();
    RunAndPrintTime(4, " seconds set cost weights", [this] { SetCostWeights(); });
  }
  RunAndPrintTime(10, " seconds max flow", [this] { ComputeMaxFlow(); });
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::RecordGrid()
{
  const Size<3> size = m_InputImage->GetLargestPossibleRegion().GetSize();
  m_SizeX = static_cast<int>(size[0]);
  m_SizeY = static_cast<int>(size[1]);
  m_SizeZ = static_cast<int>(size[2]);
  m_SliceSize = m_SizeX * m_SizeY;
  m_VoxelCount = m_SliceSize * m_SizeZ;
  m_SourceIndex = m_VoxelCount;
  m_SinkIndex = m_VoxelCount + 1;
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::GenerateGraph()
{
  VESK_PRINT << "generate_Graph";
  RecordGrid();
  m_NodeCount = m_VoxelCount + 2;
  AllocateGraph(m_NodeCount);
  for (int z = 0; z < m_SizeZ; ++z)
    for (int y = 0; y < m_SizeY; ++y)
      for (int x = 0; x < m_SizeX; ++x)
        AddVoxelNode(x, y, z);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::LinkSeeds()
{
  if (m_UseBorderBand)
    AddBorderBand();
  AddSeedTerminalLinks();
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::AddBorderBand()
{
  PaintFaces(*m_SeedImage, kBackgroundSeed<typename TInputImage::PixelType>);
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::AddSeedTerminalLinks()
{
  m_LinkedSeeds.resize(m_VoxelCount);
  for (int node = 0; node < m_VoxelCount; ++node)
  {
    const Seed seed = m_LinkedSeeds[node] = SeedOf(m_SeedImage->GetBufferPointer()[node]);
    if (seed != Seed::None)
      AddTerminalLink(node, seed == Seed::Object ? m_SourceIndex : m_SinkIndex);
  }
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::ComputeFeatureImages()
{
  // The Gaussians would spread one such voxel over all edges, and the cut would shrink onto the seeds.
  const auto intensities = CopyAs<float>(*m_InputImage);
  if (!vesk::AllFinite(Voxels(*intensities)))
    VESK_THROW("The image holds values that are not finite.");
  m_Features = MakeFeatureImages(*intensities, PixelRange::Of<typename TInputImage::PixelType>());
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::MapIntensities()
{
  const auto intensities = Voxels(*m_InputImage);
  m_MappedIntensities.assign(intensities.begin(), intensities.end());
  ApplySigmoid(m_Sigmoid, m_MappedIntensities);
}

template <typename TInputImage, typename TOutputImage>
float GraphCutSegmentationFilter<TInputImage, TOutputImage>::ComputeEdgeWeight(const Index<3>& p,
                                                                               const Index<3>& q) const
{
  const auto featuresOf = [this](int node) -> VoxelFeatures {
    return {m_MappedIntensities[node], m_Features.m_GradientImage->GetBufferPointer()[node],
            m_Features.m_LaplacianImage->GetBufferPointer()[node]};
  };
  return EdgeWeight(m_Weights, m_Features.m_GradientMinimum, featuresOf(NodeAt(p)), featuresOf(NodeAt(q)));
}

template <typename TInputImage, typename TOutputImage>
void GraphCutSegmentationFilter<TInputImage, TOutputImage>::ComputeInputStatistics()
{
  if (!this->GetInput())
    VESK_THROW("The input is not set.");

  const auto values = Voxels(*this->GetInput());
  const auto count = static_cast<double>(values.size());
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / std::max(count, 1.0);
  double squaredDeviations = 0;
  for (const double value : values)
    squaredDeviations += (value - mean) * (value - mean);

  m_InputMean = static_cast<float>(mean);
  m_InputVariance = static_cast<float>(squaredDeviations / std::max(count - 1, 1.0));
}

#define VESK_INSTANTIATE(TInput, TOutput) template class GraphCutSegmentationFilter<Volume<TInput>, Volume<TOutput>>;
VESK_FOR_EACH_GRAPH_CUT(VESK_INSTANTIATE)

} // namespace itk
