#include "segmentation/regions/TextureAnalysisImageFilter.h"

#include "segmentation/ReservedValues.h"
#include "segmentation/regions/MinimumMaximumImageCalculatorMod.h"
#include "segmentation/regions/TextureFeatures.h"

#include <itkDistanceToCentroidMembershipFunction.h>
#include <itkImageKmeansModelEstimator.h>
#include <itkIntensityWindowingImageFilter.h>

#include <array>
#include <iostream>

namespace itk
{
using namespace segmentation;

namespace
{

using FeatureVolume = Volume<TextureFeatures>;
using Estimator =
  ImageKmeansModelEstimator<FeatureVolume, Statistics::DistanceToCentroidMembershipFunction<TextureFeatures>>;
using TextureClasses = Estimator::MembershipFunctionPointerVector;

constexpr unsigned int kSmallestWindow = 3;
constexpr std::array<short, 3> kValueOfClass{0, kOutsideMarker, kOutsideMarker};

constexpr double kConvergenceThreshold = 0.01; ///< relative fall of the distortion in one iteration
constexpr double kSplitPerturbation = 0.01;
constexpr int kMaxSplitAttempts = 10;

/// Stretches the tissue's range over 0 to 255.
ByteVolume::Pointer ToGreyLevels(const ShortVolume& image)
{
  // An image of one or two values has no range to stretch; its highest value alone becomes 255.
  auto [lowest, highest] = TissueRange(image);
  highest = std::max(highest, kOutsideMarker);
  lowest = std::min(lowest, static_cast<short>(highest - 1));

  const auto windowing = IntensityWindowingImageFilter<ShortVolume, ByteVolume>::New();
  windowing->SetInput(Detached(image));
  windowing->SetWindowMinimum(lowest);
  windowing->SetWindowMaximum(highest);
  windowing->Update();
  return windowing->GetOutput();
}

/// Lowers each component, counted from the image's start, to the number of window centres along its axis.
void LimitSample(Index<3>& sample, const Index<3>& imageStart, const Size<3>& centreCount)
{
  for (int axis = 0; axis < 3; ++axis)
    sample[axis] = std::min(sample[axis], imageStart[axis] + static_cast<IndexValueType>(centreCount[axis]));
}

const TextureFeatures& FeaturesNearest(const FeatureVolume& features, Index<3> index)
{
  const ImageRegion<3>& centres = features.GetBufferedRegion();
  for (int axis = 0; axis < 3; ++axis)
    index[axis] = std::clamp(index[axis], centres.GetIndex(axis), centres.GetUpperIndex()[axis]);
  return features.GetPixel(index);
}

TextureClasses Cluster(FeatureVolume& features, unsigned int classCount, const Index<3>& firstSample,
                       const Index<3>& secondSample)
{
  Estimator::CodebookMatrixOfDoubleType codebook(classCount, TextureFeatures::Dimension, 0.0);
  codebook.set_row(0, FeaturesNearest(features, firstSample).data());
  codebook.set_row(1, FeaturesNearest(features, secondSample).data());

  const auto estimator = Estimator::New();
  estimator->SetInputImage(&features);
  estimator->SetNumberOfModels(classCount);
  estimator->SetThreshold(kConvergenceThreshold);
  estimator->SetOffsetAdd(kSplitPerturbation);
  estimator->SetOffsetMultiply(kSplitPerturbation);
  estimator->SetMaxSplitAttempts(kMaxSplitAttempts);
  estimator->SetCodebook(codebook);
  try
  {
    estimator->Update();
  }
  catch (const ExceptionObject& error)
  {
    std::cerr << error << std::endl;
    throw;
  }
  return estimator->GetMembershipFunctions();
}

/// Of equally near classes the lowest wins.
short ValueOfNearestClass(const TextureClasses& classes, const TextureFeatures& features)
{
  const auto nearest = std::ranges::min_element(classes, {}, [&](const auto& c) { return c->Evaluate(features); });
  const auto number = static_cast<std::size_t>(nearest - classes.begin());
  return number < kValueOfClass.size() ? kValueOfClass[number] : kPassThroughMarker;
}

} // namespace

template <typename TInputImage, typename TOutputImage>
void TextureAnalysisImageFilter<TInputImage, TOutputImage>::VerifySettings() const
{
  const Size<3> size = this->GetInput()->GetLargestPossibleRegion().GetSize();
  if (m_WindowSize < kSmallestWindow || m_WindowSize > std::ranges::min(size))
    VESK_THROW("The window size " << m_WindowSize << " is below " << kSmallestWindow << " or larger than the image.");
  if (m_NumberOfClasses < 2)
    VESK_THROW("At least two classes are needed.");
}

template <typename TInputImage, typename TOutputImage>
void TextureAnalysisImageFilter<TInputImage, TOutputImage>::GenerateData()
{
  VerifySettings();
  const TInputImage& input = *this->GetInput();
  const auto features = ComputeTextureFeatures(*ToGreyLevels(input), (m_WindowSize - 1) / 2);
  const ImageRegion<3> centres = features->GetBufferedRegion();

  LimitSample(m_FirstSampleIndex, input.GetBufferedRegion().GetIndex(), centres.GetSize());
  LimitSample(m_SecondSampleIndex, input.GetBufferedRegion().GetIndex(), centres.GetSize());
  const TextureClasses classes = Cluster(*features, m_NumberOfClasses, m_FirstSampleIndex, m_SecondSampleIndex);

  this->AllocateOutputs();
  this->GetOutput()->FillBuffer(kPassThroughMarker);
  ImageRegionIterator<TOutputImage> output(this->GetOutput(), centres);
  for (const TextureFeatures& voxel : Voxels(*features))
  {
    output.Set(ValueOfNearestClass(classes, voxel));
    ++output;
  }
}

template <typename TInputImage, typename TOutputImage>
void TextureAnalysisImageFilter<TInputImage, TOutputImage>::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Windowsize: " << m_WindowSize << '\n';
  os << indent << "Number of Classes " << m_NumberOfClasses << '\n';
}

template class TextureAnalysisImageFilter<ShortVolume, ShortVolume>;

} // namespace itk
