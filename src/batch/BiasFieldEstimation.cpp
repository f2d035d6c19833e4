#include "batch/BiasFieldEstimation.h"

#include "platform/common/Error.h"
#include "platform/common/Finite.h"
#include "platform/common/Log.h"
#include "platform/common/Volumes.h"

#include <itkBSplineControlPointImageFilter.h>
#include <itkMRIBiasFieldCorrectionFilter.h>
#include <itkN4BiasFieldCorrectionImageFilter.h>
#include <itkShrinkImageFilter.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace itk::bias
{
namespace
{

using vesk::volumes::NewVolumeOn;
using vesk::volumes::Voxels;
using LabelImage = Image<unsigned char, 3>;
using N4 = N4BiasFieldCorrectionImageFilter<FloatImage, LabelImage, FloatImage>;
using LegendreCorrector = MRIBiasFieldCorrectionFilter<FloatImage, FloatImage, FloatImage>;

constexpr const char* kOrigin = "BiasFieldCorrectionImageFilter";
constexpr unsigned kShrinkFactor = 4;
constexpr unsigned kFittingLevels = 4;
constexpr unsigned kIterationsPerLevel = 50;
constexpr double kConvergenceThreshold = 0.001;
constexpr unsigned kLegendreDegree = 3;
constexpr int kLegendreSeed = 1;

// ITK's filter seeds its search from the clock, and keeps the generator private. The arguments of an explicit
// instantiation are exempt from access checks; should ITK rename the member, this stops compiling.
Statistics::NormalVariateGenerator& GeneratorOf(LegendreCorrector& corrector);

template <auto Member>
struct GeneratorAccess
{
  friend Statistics::NormalVariateGenerator& GeneratorOf(LegendreCorrector& corrector) { return *(corrector.*Member); }
};

template struct GeneratorAccess<&LegendreCorrector::m_NormalVariateGenerator>;

template <class TImage>
typename TImage::Pointer Shrunk(const TImage* image)
{
  auto shrinker = ShrinkImageFilter<TImage, TImage>::New();
  shrinker->SetInput(image);
  shrinker->SetShrinkFactors(kShrinkFactor);
  shrinker->Update();
  return shrinker->GetOutput();
}

/// On the image's grid, since ITK refuses inputs that lie in different places.
LabelImage::Pointer LabelOneOf(const FloatImage& mask, const FloatImage& image)
{
  const LabelImage::Pointer labels = NewVolumeOn<unsigned char>(image);
  std::ranges::transform(Voxels(mask), labels->GetBufferPointer(), [](float value) { return std::trunc(value) == 1; });
  return labels;
}

/// The mask's voxels under the image's indices. ITK's Legendre filter compares only the sizes, and then reads the mask
/// at the image's indices.
FloatImage::Pointer IndexedLike(const FloatImage& mask, const FloatImage& image)
{
  auto view = FloatImage::New();
  view->Graft(&mask);
  view->SetRegions(image.GetLargestPossibleRegion());
  return view;
}

template <class TMask>
std::vector<float> ValuesWithin(const FloatImage& image, const TMask& mask)
{
  std::vector<float> values;
  const auto weights = Voxels(mask);
  for (std::size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0)
      values.push_back(image.GetBufferPointer()[i]);
  return values;
}

/// Both of ITK's filters index tables with the values.
void RequireFinite(const std::vector<float>& values)
{
  if (!vesk::AllFinite(values))
    VESK_THROW_FROM(kOrigin, "A voxel within the mask is not finite");
}

/// N4 sharpens a histogram. Given one without width, it returns a field of arbitrary factors.
void RequireContrast(const std::vector<float>& values)
{
  if (values.empty())
    VESK_WARN << "itkBiasFieldCorrectionImageFilter: The reduced mask has no voxel of value 1, so nothing is corrected";
  else if (std::ranges::min(values) == std::ranges::max(values))
    VESK_THROW_FROM(kOrigin, "All voxels within the mask have the same value");
}

/// ITK tabulates its energy over a range that it derives from the logarithms of these, and crashes if there is none.
void RequireSpread(const Array<double>& classMeans, const Array<double>& classSigmas)
{
  if (!classMeans.is_finite() || !classSigmas.is_finite() ||
      std::ranges::any_of(classMeans, [](double mean) { return mean <= -1; }) ||
      std::ranges::any_of(classSigmas, [](double sigma) { return sigma <= 0; }))
    VESK_THROW_FROM(kOrigin, "Every tissue class needs a mean above -1 and a positive standard deviation");
}

FloatImage::Pointer FieldAtFullResolution(const N4& n4, const FloatImage& image)
{
  auto spline = BSplineControlPointImageFilter<N4::BiasFieldControlPointLatticeType, N4::ScalarImageType>::New();
  spline->SetInput(n4.GetLogBiasFieldControlPointLattice());
  spline->SetSplineOrder(n4.GetSplineOrder());
  spline->SetSize(image.GetLargestPossibleRegion().GetSize());
  spline->SetOrigin(image.GetOrigin());
  spline->SetSpacing(image.GetSpacing());
  spline->SetDirection(image.GetDirection());
  spline->Update();

  const FloatImage::Pointer field = NewVolumeOn<float>(image);
  std::ranges::transform(Voxels(*spline->GetOutput()), field->GetBufferPointer(),
                         [](const N4::ScalarType& logarithm) { return std::exp(logarithm[0]); });
  return field;
}

} // namespace

FloatImage::Pointer EstimateFieldWithN4(const FloatImage* image, const FloatImage* mask)
{
  const LabelImage::Pointer labels = Shrunk<LabelImage>(LabelOneOf(*mask, *image));
  const FloatImage::Pointer reduced = Shrunk(image);
  const std::vector<float> values = ValuesWithin(*reduced, *labels);
  RequireFinite(values);
  RequireContrast(values);

  auto n4 = N4::New();
  n4->SetInput(reduced);
  n4->SetMaskImage(labels);
  n4->SetUseMaskLabel(true);
  // At one level, with four control points along each axis, N4 removes only about half of a smooth field. Each further
  // level doubles the control points and goes on from the field found so far.
  n4->SetNumberOfFittingLevels(kFittingLevels);
  n4->SetMaximumNumberOfIterations(N4::VariableSizeArrayType(kFittingLevels, kIterationsPerLevel));
  n4->SetConvergenceThreshold(kConvergenceThreshold);
  n4->Update();

  const FloatImage::Pointer field = FieldAtFullResolution(*n4, *image);
  if (!std::ranges::all_of(Voxels(*field), [](float factor) { return std::isnormal(factor); }))
    VESK_THROW_FROM(kOrigin, "The voxels within the mask give no finite bias field");
  return field;
}

LegendreFit FitLegendrePolynomial(const FloatImage* image, const FloatImage* mask, const Array<double>& classMeans,
                                  const Array<double>& classSigmas)
{
  RequireSpread(classMeans, classSigmas);
  const std::vector<float> values = ValuesWithin(*image, *mask);
  RequireFinite(values);
  if (values.empty())
    VESK_WARN << "itkBiasFieldCorrectionImageFilter: The mask is empty, so nothing is corrected";

  auto corrector = LegendreCorrector::New();
  GeneratorOf(*corrector).Initialize(kLegendreSeed);
  corrector->SetInput(image); // first, because setting the mask reads the input
  corrector->SetInputMask(IndexedLike(*mask, *image));
  corrector->SetTissueClassStatistics(classMeans, classSigmas);
  corrector->SetBiasFieldDegree(kLegendreDegree);
  corrector->SetUsingInterSliceIntensityCorrection(false);
  corrector->Update();
  return {corrector->GetOutput(), corrector->GetEstimatedBiasFieldCoefficients()};
}

FloatImage::Pointer EvaluateLegendrePolynomial(const std::vector<double>& coefficients, const ImageRegion<3>& region)
{
  const Size<3>& size = region.GetSize();
  MultivariateLegendrePolynomial polynomial(3, kLegendreDegree, {size.begin(), size.end()});
  if (coefficients.size() != polynomial.GetNumberOfCoefficients())
  {
    const std::string message =
      VESK_TEXT("Error: Invalid Coefficients for the bias fiedl\ngiven size: "
                << coefficients.size() << "required size: " << polynomial.GetNumberOfCoefficients());
    VESK_PRINT << message;
    VESK_THROW_FROM(kOrigin, message);
  }
  polynomial.SetCoefficients(coefficients);

  auto field = FloatImage::New();
  field->SetRegions(region);
  field->Allocate();
  MultivariateLegendrePolynomial::SimpleForwardIterator value(&polynomial);
  for (float& voxel : Voxels(*field))
  {
    voxel = static_cast<float>(value.Get());
    ++value;
  }
  return field;
}

} // namespace itk::bias
