#include "benchmarks/Comparison.h"
#include "platform/common/Error.h"
#include "segmentation/graphcut/GridMaxFlowGraph.h"
#include "segmentation/regions/FillAllHolesFilter.h"
#include "segmentation/regions/NeighborhoodToGreyLevelCooccurrenceMatrixGenerator.h"
#include "segmentation/regions/TextureAnalysisImageFilter.h"
#include "segmentation/regions/WatershedImmersion3DFilter.h"

#include <itkBinaryFillholeImageFilter.h>
#include <itkConstNeighborhoodIterator.h>
#include <itkHistogram.h>
#include <itkHistogramToTextureFeaturesFilter.h>
#include <itkImageRegionIteratorWithIndex.h>
#include <itkMorphologicalWatershedFromMarkersImageFilter.h>
#include <maxflow.h>

#include <cmath>
#include <memory>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace vesk::bench
{
namespace
{
using namespace itk::segmentation;

/// A cube of `valueAt(r)`, where r is 0 at the centre and 1 in the middle of a face.
template <typename TPixel, typename TValueAt>
typename Volume<TPixel>::Pointer RadialVolume(int edge, TValueAt valueAt)
{
  const auto volume = Volume<TPixel>::New();
  volume->SetRegions(itk::Size<3>::Filled(edge));
  volume->Allocate();
  const double half = edge / 2.0;
  for (itk::ImageRegionIteratorWithIndex<Volume<TPixel>> it(volume, volume->GetBufferedRegion()); !it.IsAtEnd(); ++it)
  {
    const itk::Index<3> p = it.GetIndex();
    it.Set(static_cast<TPixel>(valueAt(std::hypot(p[0] - half, p[1] - half, p[2] - half) / half)));
  }
  return volume;
}

ShortVolume::Pointer NoisySphere(int edge)
{
  std::mt19937 random(1);
  std::normal_distribution<double> noise(0, 5);
  return RadialVolume<short>(edge, [&](double r) { return (r < 0.6 ? 140 : 100) + noise(random); });
}

/// A noisy sphere with object seeds in its core and background seeds in the box's corners and along its faces.
struct CutProblem
{
  static constexpr int kEdge = 100;
  static constexpr int kNodes = kEdge * kEdge * kEdge;
  static constexpr float kSeedCapacity = 100000;

  ShortVolume::Pointer image = NoisySphere(kEdge);
  ShortVolume::Pointer seeds = RadialVolume<short>(kEdge, [](double r) { return r < 0.2 ? 1 : r > 0.98 ? -1 : 0; });

  template <typename TAddEdge, typename TAddSeed>
  void Build(TAddEdge addEdge, TAddSeed addSeed) const
  {
    const auto values = Voxels(*image);
    for (int node = 0; node < kNodes; ++node)
    {
      for (const int step : {1, kEdge, kEdge * kEdge})
        if (node / step % kEdge + 1 < kEdge)
        {
          const auto difference = static_cast<float>(values[node] - values[node + step]);
          addEdge(node, node + step, std::exp(-difference * difference / 200));
        }
      if (const short seed = seeds->GetBufferPointer()[node]; seed != 0)
        addSeed(node, /*isObject=*/seed > 0);
    }
  }

  /// The flow, and for each node whether the cut puts it on the object's side.
  struct Cut
  {
    float flow = 0;
    std::vector<bool> object;
  };

  Cut CutOnGrid() const
  {
    GridMaxFlowGraph graph(kEdge, kEdge, kEdge);
    graph.SetNodeCount(kNodes);
    Build([&](int from, int to, float capacity) { graph.AddEdge(from, to, capacity, capacity); },
          [&](int node, bool isObject) {
            graph.AddTerminalWeights(node, isObject ? kSeedCapacity : 0, isObject ? 0 : kSeedCapacity);
          });
    Cut cut{graph.MaxFlow(), std::vector<bool>(kNodes)};
    for (int node = 0; node < kNodes; ++node)
      cut.object[node] = graph.GetSegment(node) == GridMaxFlowGraph::SOURCE;
    return cut;
  }

  Cut CutWithReferenceCode() const
  {
    constexpr int kArcs = 3 * kNodes;
    maxflow::Graph_FFF graph(kNodes, kArcs);
    graph.add_node(kNodes);
    Build([&](int from, int to, float capacity) { graph.add_edge(from, to, capacity, capacity); },
          [&](int node, bool isObject) {
            graph.add_tweights(node, isObject ? kSeedCapacity : 0, isObject ? 0 : kSeedCapacity);
          });
    Cut cut{graph.maxflow(), std::vector<bool>(kNodes)};
    for (int node = 0; node < kNodes; ++node)
      cut.object[node] = graph.what_segment(node) == maxflow::Graph_FFF::SOURCE;
    return cut;
  }

  /// The capacities that a labelling cuts, added up: those of a minimum cut add up to the maximum flow.
  double CostOf(const std::vector<bool>& object) const
  {
    double cost = 0;
    Build([&](int from, int to, float capacity) { cost += object[from] != object[to] ? capacity : 0; },
          [&](int node, bool isObject) { cost += object[node] != isObject ? kSeedCapacity : 0; });
    return cost;
  }
};

constexpr unsigned int kTextureWindow = 5;

void ClassifyTexture(const ShortVolume* image)
{
  const auto filter = itk::TextureAnalysisImageFilter<ShortVolume, ShortVolume>::New();
  filter->SetInput(image);
  filter->SetWindowSize(kTextureWindow);
  filter->SetSecondSampleIndex(itk::Index<3>::Filled(8));
  filter->Update();
}

void ComputeDenseTextureFeatures(const ByteVolume* grey)
{
  using Histogram = itk::Statistics::Histogram<double>;
  using Generator =
    itk::Statistics::NeighborhoodToGreyLevelCooccurrenceMatrixGenerator<itk::Neighborhood<unsigned char, 3>>;
  constexpr int kLevels = itk::Statistics::CooccurrenceMatrix::kGreyLevels;

  const auto generator = Generator::New();
  const auto offsets = Generator::OffsetVector::New();
  generator->SetOffsets(offsets);
  const auto histogram = Histogram::New();
  histogram->SetMeasurementVectorSize(2);
  histogram->Initialize(Histogram::SizeType(2, kLevels));
  const auto features = itk::Statistics::HistogramToTextureFeaturesFilter<Histogram>::New();
  features->SetInput(histogram);

  const auto radius = itk::Size<3>::Filled(kTextureWindow / 2);
  itk::ImageRegion<3> centres = grey->GetBufferedRegion();
  centres.ShrinkByRadius(radius);
  for (itk::ConstNeighborhoodIterator<ByteVolume> window(radius, grey, centres); !window.IsAtEnd(); ++window)
    for (const itk::Offset<3>& offset : {itk::Offset<3>{0, 0, 1}, {1, 0, 0}, {0, 1, 0}})
    {
      offsets->InsertElement(0, offset);
      generator->SetNeighborhood(window.GetNeighborhood());
      generator->Compute();
      const auto matrix = generator->GetOutput();
      for (int cell = 0; cell < kLevels * kLevels; ++cell)
        histogram->SetFrequency(cell, static_cast<int>(matrix->GetFrequency(cell / kLevels, cell % kLevels)));
      features->Modified();
      features->Update();
    }
}

constexpr int kWatershedEdge = 128;
constexpr itk::Index<3> kInnerMarker{{64, 64, 64}}, kOuterMarker{{2, 2, 2}};

ShortVolume::Pointer FloodWithOurs(const ShortVolume* image)
{
  const auto filter = itk::WatershedImmersion3DFilter<ShortVolume, ShortVolume>::New();
  filter->SetInput(image);
  filter->AddMarkerGroup({kInnerMarker});
  filter->AddMarkerGroup({kOuterMarker});
  filter->Update();
  return filter->GetOutput();
}

ShortVolume::Pointer FloodWithItk(const ShortVolume* image)
{
  const auto markers = NewVolumeOn<short>(*image);
  markers->SetPixel(kInnerMarker, 1);
  markers->SetPixel(kOuterMarker, 2);
  const auto filter = itk::MorphologicalWatershedFromMarkersImageFilter<ShortVolume, ShortVolume>::New();
  filter->SetInput(image);
  filter->SetMarkerImage(markers);
  filter->MarkWatershedLineOff();
  filter->Update();
  return filter->GetOutput();
}

template <typename TFilter>
ByteVolume::Pointer FillHolesWith(const ByteVolume* mask)
{
  const auto filter = TFilter::New();
  filter->SetInput(mask);
  filter->Update();
  return filter->GetOutput();
}

/// Each adds its flow in float, path by path in its own order: about a million rounding steps. Where the minimum cut is
/// not unique, the two may choose different ones, so each labelling is checked to cut as much as the flow.
void ExpectSameCut(const CutProblem& problem, const CutProblem::Cut& ours, const CutProblem::Cut& peer)
{
  constexpr double kTolerance = 1e-4;
  const auto near = [&](double value, double flow) { return std::abs(value - flow) <= kTolerance * flow; };
  if (!near(ours.flow, peer.flow))
    VESK_THROW_FROM("grid-cut", "The flows differ: " << ours.flow << " and " << peer.flow);
  for (const auto& [cut, side] : {std::pair{&ours, "Our"}, std::pair{&peer, "The peer's"}})
    if (const double cost = problem.CostOf(cut->object); !near(cost, cut->flow))
      VESK_THROW_FROM("grid-cut", side << " labels cut " << cost << ", not the flow " << cut->flow);
}

Contestants GridCut()
{
  const auto problem = std::make_shared<const CutProblem>();
  const auto ours = std::make_shared<CutProblem::Cut>(), peer = std::make_shared<CutProblem::Cut>();
  return {.ours = [=] { *ours = problem->CutOnGrid(); },
          .peer = [=] { *peer = problem->CutWithReferenceCode(); },
          .check = [=] { ExpectSameCut(*problem, *ours, *peer); }};
}

Contestants Texture()
{
  const auto image = NoisySphere(16);
  const auto grey = CopyAs<unsigned char>(*image);
  return {.ours = [=] { ClassifyTexture(image); }, .peer = [=] { ComputeDenseTextureFeatures(grey); }};
}

/// The labels of each marker group: ours numbers them from 0, ITK as the markers say.
void ExpectSameWatershed(const ShortVolume& ours, const ShortVolume& peer)
{
  const short inner = ours.GetPixel(kInnerMarker);
  const auto itkLabelOf = [=](short label) { return static_cast<short>(label == inner ? 1 : 2); };
  ExpectSame<short>("watershed", Voxels(*MapVoxels<short>(ours, itkLabelOf)), Voxels(peer));
}

/// Ours marks the object with 1, ITK with the input's 255.
void ExpectSameMask(const ByteVolume& ours, const ByteVolume& peer)
{
  const auto isObject = [](unsigned char value) { return static_cast<unsigned char>(value != 0); };
  ExpectSame<unsigned char>("fill-holes", Voxels(*MapVoxels<unsigned char>(ours, isObject)),
                            Voxels(*MapVoxels<unsigned char>(peer, isObject)));
}

Contestants Watershed()
{
  const auto image = NoisySphere(kWatershedEdge);
  const auto ours = std::make_shared<ShortVolume::Pointer>(), peer = std::make_shared<ShortVolume::Pointer>();
  return {.ours = [=] { *ours = FloodWithOurs(image); },
          .peer = [=] { *peer = FloodWithItk(image); },
          .check = [=] { ExpectSameWatershed(**ours, **peer); }};
}

Contestants FillHoles()
{
  const auto shell = RadialVolume<unsigned char>(256, [](double r) { return r > 0.6 && r < 0.8 ? 255 : 0; });
  const auto ours = std::make_shared<ByteVolume::Pointer>(), peer = std::make_shared<ByteVolume::Pointer>();
  return {.ours = [=] { *ours = FillHolesWith<itk::FillAllHolesFilter<ByteVolume, ByteVolume>>(shell); },
          .peer = [=] { *peer = FillHolesWith<itk::BinaryFillholeImageFilter<ByteVolume>>(shell); },
          .check = [=] { ExpectSameMask(**ours, **peer); }};
}

const Comparison kGridCut("grid-cut", /*target=*/0.35, GridCut);
const Comparison kTexture("texture", /*target=*/0.02, Texture);
const Comparison kWatershed("watershed", /*target=*/1.0, Watershed);
const Comparison kFillHoles("fill-holes", /*target=*/1.0, FillHoles);

} // namespace
} // namespace vesk::bench
