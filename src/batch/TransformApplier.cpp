#include "batch/TransformApplier.h"

#include "platform/common/Log.h"
#include "platform/common/Numbers.h"
#include "platform/io/CheckedImageRead.h"
#include "platform/io/ClassicLocale.h"
#include "platform/io/FileErrors.h"
#include "platform/pipeline/ImageCast.h"

#include <itkAffineTransform.h>
#include <itkImageFileReader.h>
#include <itkMetaImageIO.h>
#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>
#include <itkWarpImageFilter.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace itk
{
namespace
{

using ImageType = Batch::ImageType;
using Affine = AffineTransform<double, 3>;
using DisplacementField = Image<Vector<float, 3>, 3>;
using NearestNeighbour = NearestNeighborInterpolateImageFunction<ImageType, double>;

/// Empty when the file cannot be read.
std::string FirstLineOf(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  std::string line;
  std::getline(file, line);
  return line;
}

/// Without its brackets a line would lose a digit or a sign at each end, and might still read as twelve numbers.
bool IsEnclosed(std::string_view line)
{
  constexpr std::string_view kPartsOfNumbers = "0123456789.-";
  return line.size() >= 2 && kPartsOfNumbers.find(line.front()) == line.npos &&
         kPartsOfNumbers.find(line.back()) == line.npos;
}

/// Null when there are no parameters, or an inverse is wanted and there is none.
Affine::Pointer AffineFrom(const Array<double>& parameters, bool inverted)
{
  if (parameters.empty())
    return nullptr;

  auto transform = Affine::New();
  transform->SetParameters(parameters);
  if (!inverted)
    return transform;

  const vesk::AffineTransform3D stored{transform->GetMatrix(), transform->GetOffset()};
  if (!stored.IsInvertible())
    return nullptr;
  const vesk::AffineTransform3D inverse = stored.GetInverse();
  transform->SetMatrix(inverse.matrix);
  transform->SetOffset(inverse.offset);
  return transform;
}

DisplacementField::Pointer ReadField(const std::string& path)
{
  const vesk::ClassicLocale locale;
  auto file = MetaImageIO::New();
  file->SetFileName(path);
  vesk::ReadCheckedHeader(*file);
  auto reader = ImageFileReader<DisplacementField>::New();
  reader->SetImageIO(file);
  reader->SetFileName(path);
  reader->Update();

  // The reader makes vectors out of any voxels, such as three copies of a grey value, and of a file that is cut short.
  if (file->GetNumberOfComponents() != DisplacementField::PixelType::Dimension)
    throw std::runtime_error("its voxels are not vectors of three components");
  std::vector<std::byte> stored(file->GetImageSizeInBytes());
  vesk::ReadAllVoxels(*file, stored);

  // The warp would sample outside the image at a displacement that is no number, and show 0 there without a word.
  const DisplacementField& field = *reader->GetOutput();
  const auto isFinite = [](const DisplacementField::PixelType& displacement) {
    return std::all_of(displacement.begin(), displacement.end(),
                       [](float component) { return std::isfinite(component); });
  };
  if (!std::all_of(field.GetBufferPointer(), field.GetBufferPointer() + field.GetBufferedRegion().GetNumberOfPixels(),
                   isFinite))
    throw std::runtime_error("some of its displacements are not finite numbers");
  return reader->GetOutput();
}

} // namespace

bool TransformApplier::ApplyAffine()
{
  if (!ReferenceImage())
    return false;

  const ImageType::Pointer substitute = SubstituteImage();
  return ForEachFile([&](const InputFile& file) {
    const ImageType::Pointer own = ReadImage(file.path);
    if (!own)
      return Outcome::EndOfRun;
    return WriteAffineTransformed(substitute ? substitute : own, file.baseName) ? Outcome::Written : Outcome::Skipped;
  });
}

bool TransformApplier::ApplyDeformable()
{
  if (m_ReferenceToImages && !ReferenceImage())
  {
    VESK_INFO << "Failed to read image";
    return false;
  }

  return ForEachImage([this](const ImageType* image, const std::string& baseName) {
    WriteWarped(image, baseName, "BSplineTransformed" + baseName + ".mhd");
    return Outcome::Written;
  });
}

bool TransformApplier::ApplyDeformableAfterAffine()
{
  if (!ReferenceImage())
    return false;

  return ForEachImage([this](const ImageType* image, const std::string& baseName) {
    const ImageType::Pointer aligned = WriteAffineTransformed(image, baseName);
    if (!aligned)
      return Outcome::Skipped;
    WriteWarped(aligned, baseName, baseName + "BSplineTransformed.mhd");
    return Outcome::Written;
  });
}

bool TransformApplier::ForEachImage(const ImageStep& process, std::source_location caller) const
{
  const ImageType::Pointer substitute = SubstituteImage();
  return ForEachFile([&](const InputFile& file) {
    const ImageType::Pointer image = substitute ? substitute : ReadImage(file.path, caller);
    return image ? process(image, file.baseName) : Outcome::EndOfRun;
  });
}

const vesk::Image* TransformApplier::ReferenceImage(std::source_location caller) const
{
  const vesk::Image* image = ImageOf(m_ReferenceNode);
  if (!image)
    vesk::LogStream(vesk::LogLevel::Info, caller) << "Reference image is null";
  return image;
}

ImageType::Pointer TransformApplier::SubstituteImage() const
{
  return m_ReferenceToImages ? vesk::CastToItkImage<ImageType>(ReferenceImage()) : nullptr;
}

ImageType::Pointer TransformApplier::WriteAffineTransformed(const ImageType* image, const std::string& baseName) const
{
  const ImageType::Pointer result = ApplyAffineTransform(image, baseName);
  if (result)
    WriteImage(result, OutputPath(baseName + "AffineTransformed.mhd"));
  return result;
}

void TransformApplier::WriteWarped(const ImageType* image, const std::string& baseName,
                                   const std::string& fileName) const
{
  WriteImage(ApplyDeformationField(image, OutputPath("DeformationField" + baseName + ".mhd")), OutputPath(fileName));
}

Array<double> TransformApplier::ReadAffineParameters(const std::string& folder, const std::string& baseName)
{
  const std::string stored = FirstLineOf(CheckSlash(folder) + "Affine" + baseName + ".txt");
  const std::string_view line = vesk::Trim(stored);
  std::vector<std::string> tokens;
  if (IsEnclosed(line))
    Tokenize(std::string(line.substr(1, line.size() - 2)), tokens, ", ");
  if (tokens.size() != Affine::ParametersDimension)
    return {};

  // As the C library reads a number: the finite number at the start of a token, whatever follows it.
  Array<double> parameters(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i)
  {
    std::string_view token = tokens[i];
    const std::optional<double> number = vesk::ConsumeNumber<double>(token);
    if (!number || !std::isfinite(*number))
      return {};
    parameters[i] = *number;
  }
  return parameters;
}

ImageType::Pointer TransformApplier::ApplyAffineTransform(const ImageType* image, const std::string& baseName) const
{
  const vesk::Image* reference = ReferenceImage();
  if (!reference)
    return nullptr;
  const Affine::Pointer transform = AffineFrom(ReadAffineParameters(m_InputAffine, baseName), m_UseInvertedAffine);
  if (!transform)
  {
    VESK_INFO << "Failed to read affine parameters file";
    return nullptr;
  }

  const vesk::Geometry3D& grid = *reference->GetGeometry();
  auto resampler = ResampleImageFilter<ImageType, ImageType>::New();
  resampler->SetInput(image);
  resampler->SetTransform(transform);
  resampler->SetInterpolator(NearestNeighbour::New());
  resampler->SetSize({reference->GetDimension(0), reference->GetDimension(1), reference->GetDimension(2)});
  resampler->SetOutputOrigin(grid.GetOrigin());
  resampler->SetOutputSpacing(grid.GetSpacing());
  resampler->SetOutputDirection(grid.GetDirection());
  resampler->Update();
  return resampler->GetOutput();
}

ImageType::Pointer TransformApplier::ApplyDeformationField(const ImageType* image, const std::string& fieldPath)
{
  auto warper = WarpImageFilter<ImageType, ImageType, DisplacementField>::New();
  warper->SetInput(image);
  warper->SetDisplacementField(vesk::WhileReading(fieldPath, [&] { return ReadField(fieldPath); }));
  warper->SetInterpolator(NearestNeighbour::New());
  warper->SetOutputOrigin(image->GetOrigin());
  warper->SetOutputSpacing(image->GetSpacing());
  warper->SetOutputDirection(image->GetDirection());
  warper->Update();
  return warper->GetOutput();
}

} // namespace itk
