#include "shapesearch/ImagePyramid.h"

#include "platform/common/Error.h"

#include <algorithm>

template class itk::RecursiveMultiResolutionPyramidImageFilter<itk::Image<short, 3>, itk::Image<short, 3>>;

namespace vesk
{
namespace
{

constexpr unsigned int kLeastResolutions = 6;

/// One row for each level of the pyramid, coarsest first.
ImagePyramid::ScheduleType ShrinkFactors(const SearchImage::SpacingType& spacing, unsigned int levels)
{
  ImagePyramid::ScheduleType factors(levels, 3);
  unsigned int inPlane = 1;
  unsigned int acrossSlices = 1;
  for (unsigned int level = levels; level-- > 0;)
  {
    inPlane *= 2;
    if (spacing[0] * inPlane > spacing[2])
      acrossSlices *= 2;
    factors(level, 0) = factors(level, 1) = inPlane;
    factors(level, 2) = acrossSlices;
  }
  return factors;
}

} // namespace

void UpdatePyramid(ImagePyramid& pyramid, const SearchImage& image, unsigned int resolutions)
{
  // The setters ignore an unchanged value, so ITK's time stamps tell a finished build from a failed or outdated one.
  const unsigned int levels = std::max(resolutions, kLeastResolutions) - 1;
  pyramid.SetNumberOfLevels(levels);
  pyramid.SetInput(&image);
  pyramid.SetSchedule(ShrinkFactors(image.GetSpacing(), levels));
  pyramid.UpdateLargestPossibleRegion();
}

const SearchImage* ImageAtResolution(ImagePyramid& pyramid, unsigned int resolution)
{
  if (resolution > pyramid.GetNumberOfLevels())
    VESK_THROW_FROM("ImagePyramid", "There is no image of resolution " << resolution << ".");
  return resolution == 0 ? pyramid.GetInput() : pyramid.GetOutput(pyramid.GetNumberOfLevels() - resolution);
}

std::vector<SearchImage::ConstPointer> BuildSearchImages(const SearchImage& image, unsigned int resolutions)
{
  const auto pyramid = ImagePyramid::New();
  UpdatePyramid(*pyramid, image, resolutions);
  std::vector<SearchImage::ConstPointer> images;
  for (unsigned int resolution = 0; resolution < resolutions; ++resolution)
    images.emplace_back(ImageAtResolution(*pyramid, resolution));
  return images;
}

itk::AffineTransform<double, 3>::Pointer WorldToIndexTransform(const itk::ImageBase<3>& image)
{
  using Transform = itk::AffineTransform<double, 3>;
  Transform::MatrixType matrix;
  Transform::OffsetType offset;
  for (unsigned int row = 0; row < 3; ++row)
  {
    for (unsigned int column = 0; column < 3; ++column)
      matrix(row, column) = static_cast<float>(image.GetDirection()(row, column) * image.GetSpacing()[column]);
    offset[row] = static_cast<float>(image.GetOrigin()[row]);
  }

  const auto indexToWorld = Transform::New();
  indexToWorld->SetMatrix(matrix);
  indexToWorld->SetOffset(offset);
  auto worldToIndex = Transform::New();
  if (!indexToWorld->GetInverse(worldToIndex))
    VESK_THROW_FROM("WorldToIndexTransform", "The image's geometry cannot be inverted.");
  return worldToIndex;
}

} // namespace vesk
