#include "batch/BiasFieldCorrectionBatch.h"

#include "batch/BiasFieldCorrectionImageFilter.h"
#include "batch/ImageSizes.h"
#include "platform/common/Log.h"
#include "platform/common/Stopwatch.h"
#include "platform/common/Volumes.h"
#include "platform/pipeline/ImageCast.h"

#include <itkOtsuThresholdImageFilter.h>

#include <cmath>

namespace itk
{
namespace
{

using vesk::volumes::Voxels;
using ImageType = Batch::ImageType;
using MaskImageType = BiasFieldCorrectionBatch::MaskImageType;
using Filter = BiasFieldCorrectionImageFilter<ImageType, ImageType>;

constexpr unsigned kOtsuBins = 200;

MaskImageType::Pointer OtsuMaskOf(const ImageType* image)
{
  auto otsu = OtsuThresholdImageFilter<ImageType, MaskImageType>::New();
  otsu->SetInput(image);
  otsu->SetNumberOfHistogramBins(kOtsuBins);
  otsu->SetInsideValue(0); // for ITK, "inside" is up to the threshold
  otsu->SetOutsideValue(1);
  otsu->Update();
  return otsu->GetOutput();
}

/// The caller's mask, brought up to date. Importing the mask itself would cut it from the pipeline that made it, which
/// would then go on without the batch.
MaskImageType::Pointer ViewOf(MaskImageType& mask)
{
  mask.Update();
  auto view = MaskImageType::New();
  view->Graft(&mask);
  return view;
}

struct TissueClass
{
  float mean;
  float sigma;
};

/// Of the voxels whose label is 1; empty when there are fewer than two.
std::optional<TissueClass> MeasureClass(std::span<const float> values, std::span<const unsigned char> labels)
{
  const auto sumOf = [&](auto term) {
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
      if (labels[i] == 1)
        sum += term(values[i]);
    return sum;
  };

  const auto count = std::ranges::count(labels, 1);
  if (count < 2)
    return std::nullopt;
  const double mean = sumOf([](double value) { return value; }) / count;
  const double squares = sumOf([&](double value) { return (value - mean) * (value - mean); });
  return TissueClass{static_cast<float>(mean), static_cast<float>(std::sqrt(squares / (count - 1)))};
}

} // namespace

bool BiasFieldCorrectionBatch::StartCorrection()
{
  if (m_UserDefinedMask && !m_MaskImage)
  {
    VESK_ERROR << "itkBiasFieldCorrectionBatch: No mask image is set";
    return false;
  }
  const std::optional<ClassMasks> classMasks = ReadClassMasks();
  if (!classMasks)
    return false;

  std::ofstream times = OpenReport("time.txt");
  return ForEachFile([&](const InputFile& file) { return Correct(file, *classMasks, times); }) && times.good();
}

auto BiasFieldCorrectionBatch::ReadClassMasks() const -> std::optional<ClassMasks>
{
  ClassMasks masks;
  if (m_Method == N3)
    return masks;

  for (const std::string& path : m_MaskNames)
  {
    const vesk::DataNode::Pointer node = readNode(path);
    if (!ImageOf(node))
    {
      VESK_ERROR << "itkBiasFieldCorrectionBatch: The class mask " << path << " holds no image";
      return std::nullopt;
    }
    masks.push_back(vesk::CastToItkImage<MaskImageType>(ImageOf(node)));
  }
  return masks;
}

Batch::Outcome BiasFieldCorrectionBatch::Correct(const InputFile& file, const ClassMasks& classMasks,
                                                 std::ostream& times) const
{
  const ImageType::Pointer image = ReadImage(file.path);
  Array<double> means;
  Array<double> sigmas;
  if (!image || !CalculateStatistics(*image, classMasks, means, sigmas))
    return Outcome::EndOfRun;

  auto filter = Filter::New();
  filter->SetInput(image);
  filter->SetMaskImage(vesk::ITKImageImport(m_UserDefinedMask ? ViewOf(*m_MaskImage) : OtsuMaskOf(image)));
  filter->SetBFCorrectionMethod(m_Method == N3 ? Filter::N3 : Filter::Legendre);
  filter->SetEstimateClassStatistics(false);
  filter->SetClassMeans(means);
  filter->SetClassSigmas(sigmas);

  const vesk::Stopwatch stopwatch;
  try
  {
    filter->Update();
  }
  catch (const ExceptionObject& error)
  {
    VESK_INFO << "itkBiasFieldCorrectionBatch" << error.GetDescription();
    return Outcome::EndOfRun;
  }
  times << file.baseName << ", " << stopwatch.Seconds() << std::endl;

  if (!filter->HasResult())
  {
    VESK_INFO << "itkBiasFieldCorrectionBatch: No result Image exist.";
    return Outcome::EndOfRun;
  }
  SaveResult(filter->GetOutput(), file.baseName + "BFCorrected.mhd");
  return Outcome::Written;
}

bool BiasFieldCorrectionBatch::CalculateStatistics(const ImageType& image, const ClassMasks& masks,
                                                   Array<double>& means, Array<double>& sigmas) const
{
  means.SetSize(masks.size());
  sigmas.SetSize(masks.size());
  for (std::size_t i = 0; i < masks.size(); ++i)
  {
    if (!HaveEqualSizes(image, *masks[i]))
    {
      VESK_ERROR << "itkBiasFieldCorrectionBatch: Size mismatch between " << m_MaskNames[i] << " and input image";
      return false;
    }
    const std::optional<TissueClass> tissue = MeasureClass(Voxels(image), Voxels(*masks[i]));
    if (!tissue)
    {
      VESK_ERROR << "itkBiasFieldCorrectionBatch: " << m_MaskNames[i] << " has fewer than two voxels of value 1";
      return false;
    }
    means[i] = tissue->mean;
    sigmas[i] = tissue->sigma;
  }
  return true;
}

} // namespace itk
