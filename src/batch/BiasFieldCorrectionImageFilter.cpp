#include "batch/BiasFieldCorrectionImageFilter.h"

#include "batch/BiasFieldEstimation.h"
#include "batch/ImageSizes.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/Stopwatch.h"
#include "platform/common/Volumes.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/ProgressBar.h"

#include <itkStatisticsImageFilter.h>

#include <algorithm>
#include <functional>
#include <iostream>

namespace itk
{
namespace
{

using vesk::volumes::NewVolumeOn;
using vesk::volumes::Voxels;

constexpr unsigned kProgressSteps = 3;

} // namespace

template <class TInputImage, class TOutputImage>
void BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::SetMaskImage(const vesk::Image* mask)
{
  m_MaskImage = mask ? vesk::CastToItkImage<FloatImage>(mask) : nullptr;
  this->Modified();
}

template <class TInputImage, class TOutputImage>
void BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::GenerateData()
{
  vesk::ScopedProgress progress(kProgressSteps);
  progress.Step();
  const vesk::Stopwatch stopwatch;

  Correct();

  progress.Step();
  if (m_MeasureTime)
    VESK_PRINT << "itkBiasFieldCorrectionImageFilter Time: " << stopwatch.Seconds();
}

template <class TInputImage, class TOutputImage>
void BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::Correct()
{
  m_BiasField = nullptr;
  this->GetOutput()->Initialize();

  // The same voxels without their source, which the inner filters must not run again.
  auto image = FloatImage::New();
  image->Graft(this->GetInput());

  if (m_BFCorrectionMethod == Legendre)
    CorrectWithLegendre(image);
  else if (m_BFCorrectionMethod == N3)
    CorrectWithN3(image);
  else
    VESK_PRINT << "itkBiasFieldCorrectionImageFilter: Please set a BFCorrectionMethod between 0 and 2.";
}

template <class TInputImage, class TOutputImage>
void BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::RequireMaskFor(const FloatImage& image) const
{
  if (!m_MaskImage)
  {
    ProcessAborted aborted(__FILE__, __LINE__);
    aborted.SetDescription("Process aborted. No Mask Image is loaded.");
    throw aborted;
  }
  if (!HaveEqualSizes(image, *m_MaskImage))
    VESK_THROW("The size of the mask differs from the input image");
}

template <class TInputImage, class TOutputImage>
void BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::CorrectWithN3(const FloatImage* image)
{
  RequireMaskFor(*image);
  const FloatImage::Pointer field = bias::EstimateFieldWithN4(image, m_MaskImage);
  const FloatImage::Pointer corrected = NewVolumeOn<float>(*image);
  std::ranges::transform(Voxels(*image), Voxels(*field), corrected->GetBufferPointer(), std::divides());
  this->GraftOutput(corrected);
  m_BiasField = field;
}

template <class TInputImage, class TOutputImage>
void BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::CorrectWithLegendre(const FloatImage* image)
{
  RequireMaskFor(*image);
  if (m_EstimateClassStatistics && !EstimateSingleClass(image))
    return;

  bias::LegendreFit fit;
  try
  {
    fit = bias::FitLegendrePolynomial(image, m_MaskImage, m_ClassMeans, m_ClassSigmas);
  }
  catch (const ExceptionObject& error)
  {
    VESK_PRINT << "QveskFatSegmentation" << error.GetDescription();
    return;
  }
  m_BiasField = bias::EvaluateLegendrePolynomial(fit.coefficients, image->GetLargestPossibleRegion());
  this->GraftOutput(fit.corrected);
}

template <class TInputImage, class TOutputImage>
bool BiasFieldCorrectionImageFilter<TInputImage, TOutputImage>::EstimateSingleClass(const FloatImage* image)
{
  auto statistics = StatisticsImageFilter<FloatImage>::New();
  statistics->SetInput(image);
  try
  {
    statistics->Update();
  }
  catch (const ExceptionObject& error)
  {
    VESK_PRINT << "BiasFieldCorrection" << error.GetDescription();
    return false;
  }
  m_ClassMeans = Array<double>(1, statistics->GetMean());
  m_ClassSigmas = Array<double>(1, statistics->GetSigma());
  VESK_PRINT << statistics->GetMean();
  return true;
}

template class BiasFieldCorrectionImageFilter<Image<float, 3>, Image<float, 3>>;

} // namespace itk
