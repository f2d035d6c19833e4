#pragma once

#include "segmentation/WholeImageFilter.h"
#include "segmentation/graphcut/GraphCutCosts.h"

#include <optional>
#include <vector>

namespace itk
{
namespace segmentation
{

enum class Seed : unsigned char
{
  None,
  Object,
  Background
};

} // namespace segmentation

/// Separates an object from its background by a minimum cut between seeds. The output is 1 on the object, 0 elsewhere.
///
/// This base holds the cost model and decides which stages a run needs; a derived class stores and cuts the graph.
/// Voxel (x, y, z), counted from the start of the input's region, is node x + y * sizeX + z * sizeX * sizeY.
///
/// A filter is meant to be kept and run again. A new input rebuilds everything. New weights reuse the graph and the
/// feature images, and added seeds also the flow found so far, whose capacities stay those of the earlier sigmoid.
/// Such a run prints the time of each stage that it repeats to standard output.
///
/// The update throws `ExceptionObject` without a seed image of the input's size, for an image too large for a
/// graph, and for one that has no feature images: with NaN or infinite voxels, or fewer than four along x or y.
template <typename TInputImage, typename TOutputImage>
class GraphCutSegmentationFilter : public WholeImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS_TYPES(GraphCutSegmentationFilter, WholeImageFilter<TInputImage, TOutputImage>);

  /// Marks voxels with `kObjectSeed` and `kBackgroundSeed`. It is no pipeline input: set it again after editing it.
  void SetSeedImage(TInputImage* seeds);
  TInputImage* GetSeedImage() const { return m_SeedImage; }

  /// On, a run first writes background seeds over the six faces of the caller's seed image.
  void SetUseBorderBand(bool use) { Change(m_UseBorderBand, use, m_SeedsChanged); }
  itkGetConstMacro(UseBorderBand, bool);

  /// Asks the next run to start from nothing. Withdrawing the request never keeps a graph that is out of date.
  itkSetMacro(RebuildGraph, bool);
  itkGetConstMacro(RebuildGraph, bool);

  /// See `CostWeights`. Each throws `ExceptionObject` for a value that is not finite, and all but the signed polarity
  /// weight for a negative one.
  void SetPolarityWeight(float value) { ChangeCostWeight(m_Weights.m_PolarityWeight, value, "polarity weight"); }
  void SetIntensitySigmaSquared(float value)
  {
    ChangeCostWeight(m_Weights.m_IntensitySigmaSquared, value, "intensity sigma squared");
  }
  void SetIntensityWeight(float value) { ChangeCostWeight(m_Weights.m_IntensityWeight, value, "intensity weight"); }
  void SetGradientWeight(float value) { ChangeCostWeight(m_Weights.m_GradientWeight, value, "gradient weight"); }
  void SetZeroCrossingWeight(float value)
  {
    ChangeCostWeight(m_Weights.m_ZeroCrossingWeight, value, "zero-crossing weight");
  }
  void SetGradientMaximum(float value) { ChangeCostWeight(m_Weights.m_GradientMaximum, value, "gradient maximum"); }
  void SetGradientExponent(float value) { ChangeCostWeight(m_Weights.m_GradientExponent, value, "gradient exponent"); }
  const segmentation::CostWeights& GetCostWeights() const { return m_Weights; }

  /// Intensities are compared after a sigmoid. Off (the default), its centre lies midway between the median object
  /// seed and the median background seed, and its width is a fiftieth of their difference: so steep, only the step
  /// across the centre is cheap to cut, and a lesion's border lies at half its contrast. On, the caller gives both.
  void SetUserSigmoid(bool user) { ChangeSigmoid(m_UserSigmoid, user); }
  itkGetConstMacro(UserSigmoid, bool);

  /// The user sigmoid's width and centre. Both are dropped unless the user sigmoid is on.
  void SetSigmoidAlpha(double alpha);
  void SetSigmoidBeta(double beta);
  itkGetConstMacro(UserSigmoidAlpha, double);
  itkGetConstMacro(UserSigmoidBeta, double);

  /// Shifts the centre of the sigmoid that comes from the seeds.
  void SetSigmoidBetaOffset(double offset) { ChangeSigmoid(m_SigmoidBetaOffset, offset); }
  itkGetConstMacro(SigmoidBetaOffset, double);

  /// Mean and sample variance of the input's buffered voxels. No stage needs them.
  virtual void ComputeInputStatistics();
  itkGetConstMacro(InputMean, float);
  itkGetConstMacro(InputVariance, float);

protected:
  void GenerateData() override;

  /// Throws before any stage has changed anything.
  virtual void VerifyImages() const;

  /// Makes a node for each voxel and two for the terminals.
  virtual void GenerateGraph();
  virtual void AllocateGraph(int nodeCount) = 0;
  virtual void AddVoxelNode(int x, int y, int z) = 0;

  virtual void AddBorderBand();
  virtual void AddSeedTerminalLinks();
  /// `terminal` is `m_SourceIndex` or `m_SinkIndex`.
  virtual void AddTerminalLink(int node, int terminal) = 0;
  virtual void ResetTerminalLinks() = 0;

  /// Prepare what `ComputeEdgeWeight` reads: once for each graph, and before each `SetCostWeights`.
  virtual void ComputeFeatureImages();
  virtual void MapIntensities();

  /// The capacity from `p` to its neighbour `q`, both counted from the region's start. Threads call it concurrently.
  /// Without a polarity weight it must be the same in both directions.
  virtual float ComputeEdgeWeight(const Index<3>& p, const Index<3>& q) const;

  /// Replaces every edge's capacities, and with them the flow of earlier runs.
  virtual void SetCostWeights() = 0;

  /// Cuts the graph and writes the whole output.
  virtual void ComputeMaxFlow() = 0;

  /// Takes the grid's sizes and the terminals' numbers from the input.
  void RecordGrid();
  int NodeAt(const Index<3>& position) const
  {
    return static_cast<int>(position[0] + position[1] * m_SizeX + position[2] * m_SliceSize);
  }

  template <typename T>
  void ChangeWeight(T& field, const T& value)
  {
    Change(field, value, m_CostWeightsChanged);
  }

  void ChangeCostWeight(float& field, float value, const char* name)
  {
    if (!segmentation::IsValidCostWeight(value, /*isSigned=*/&field == &m_Weights.m_PolarityWeight))
      VESK_THROW("The " << name << " cannot be " << value << ".");
    ChangeWeight(field, value);
  }

  static constexpr float kSeedCapacity = 100000;

  typename TInputImage::ConstPointer m_InputImage;
  int m_SizeX = 0;
  int m_SizeY = 0;
  int m_SizeZ = 0;
  int m_SliceSize = 0;
  int m_VoxelCount = 0;
  int m_NodeCount = 0;
  int m_SourceIndex = 0;
  int m_SinkIndex = 0;

private:
  /// Tells whether the input is still the one that the graph was built from.
  struct InputStamp
  {
    const TInputImage* image;
    ImageRegion<3> region;
    ModifiedTimeType time;

    bool operator==(const InputStamp&) const = default;
  };

  template <typename T>
  bool Change(T& field, const T& value, bool& dirtyFlag)
  {
    if (field == value)
      return false;
    field = value;
    dirtyFlag = true;
    this->Modified();
    return true;
  }

  /// The weights are marked too, in case the caller withdraws the rebuild.
  template <typename T>
  void ChangeSigmoid(T& field, const T& value)
  {
    if (Change(field, value, m_RebuildGraph))
      m_CostWeightsChanged = true;
  }

  void ChooseSigmoid();
  void BuildAndCut();
  void CutAgain();
  void LinkSeeds();

  typename TInputImage::Pointer m_SeedImage;
  bool m_UseBorderBand = false;
  segmentation::CostWeights m_Weights;

  bool m_UserSigmoid = false;
  double m_UserSigmoidAlpha = 100;
  double m_UserSigmoidBeta = 0;
  double m_SigmoidBetaOffset = 0;

  bool m_RebuildGraph = true;
  bool m_CostWeightsChanged = false;
  bool m_SeedsChanged = false;

  std::optional<InputStamp> m_GraphInput; ///< empty while there is no complete graph
  std::vector<segmentation::Seed> m_LinkedSeeds;
  segmentation::FeatureImages m_Features;
  segmentation::SigmoidShape m_Sigmoid{};
  std::vector<float> m_MappedIntensities;

  float m_InputMean = 0;
  float m_InputVariance = 0;
};

/// Expands `macro(TInput, TOutput)` for the pixel types that the graph cuts are compiled for.
#define VESK_FOR_EACH_GRAPH_CUT(macro) VESK_FOR_EACH_SEGMENTATION(macro) macro(float, short)

#define VESK_DECLARE(TInput, TOutput)                                                                                  \
  extern template class GraphCutSegmentationFilter<Image<TInput, 3>, Image<TOutput, 3>>;
VESK_FOR_EACH_GRAPH_CUT(VESK_DECLARE)
#undef VESK_DECLARE

} // namespace itk
