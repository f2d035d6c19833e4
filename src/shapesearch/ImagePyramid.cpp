#include "shapesearch/ImagePyramid.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <bit>

template class itk::RecursiveMultiResolutionPyramidImageFilter<itk::Image<short, 3>, itk::Image<short, 3>>;

namespace vesk
{
namespace
{

constexpr unsigned int kLeastResolutions = 6;

/// The axis of the largest spacing, the last among equals. A file need not store its slices along z.
unsigned int SliceAxis(const SearchImage::SpacingType& spacing)
{
  return std::ranges::max({2u, 1u, 0u}, {}, [&](unsigned int axis) { return spacing[axis]; });
}

/// One row for each level of the pyramid, coarsest first.
ImagePyramid::ScheduleType ShrinkFactors(const SearchImage& image, unsigned int levels)
{
  // ITK fills a level with zeros when an axis is shrunk to less than one voxel.
  const auto capped = [&](unsigned int axis, itk::SizeValueType factor) {
    return std::min(factor, std::bit_floor(image.GetLargestPossibleRegion().GetSize(axis)));
  };

  const SearchImage::SpacingType spacing = image.GetSpacing();
  const unsigned int sliceAxis = SliceAxis(spacing);
  const double pixelWidth = spacing[sliceAxis == 0 ? 1 : 0];
  ImagePyramid::ScheduleType factors(levels, 3);
  unsigned int inPlane = 1;
  unsigned int acrossSlices = 1;
  for (unsigned int level = levels; level-- > 0;)
  {
    inPlane *= 2;
    if (pixelWidth * inPlane > spacing[sliceAxis])
      acrossSlices *= 2;
    for (unsigned int axis = 0; axis < 3; ++axis)
      factors(level, axis) = capped(axis, axis == sliceAxis ? acrossSlices : inPlane);
  }
  return factors;
}

} // namespace

void UpdatePyramid(ImagePyramid& pyramid, const SearchImage& image, unsigned int resolutions)
{
  // Dropping voxels would shift each level by half a voxel along the stored axes, so that a model would suit only
  // scans that are stored like those it was trained on. Interpolating keeps everything in its place.
  pyramid.SetUseShrinkImageFilter(false);

  // The setters ignore an unchanged value, so ITK's time stamps tell a finished build from a failed or outdated one.
  const unsigned int levels = std::max(resolutions, kLeastResolutions) - 1;
  pyramid.SetNumberOfLevels(levels);
  pyramid.SetInput(&image);
  pyramid.SetSchedule(ShrinkFactors(image, levels));
  try
  {
    pyramid.UpdateLargestPossibleRegion();
  }
  catch (...)
  {
    // ITK recovers only from what `GenerateData` throws. An earlier exception, as from an observer of the start,
    // leaves the pipeline busy for good, and its time stamps would take the unmade levels for current.
    pyramid.ResetPipeline();
    pyramid.Modified();
    throw;
  }
}

const SearchImage* ImageAtResolution(ImagePyramid& pyramid, unsigned int resolution)
{
  if (resolution > pyramid.GetNumberOfLevels())
    VESK_THROW_FROM("ImagePyramid", "There is no image of resolution " << resolution << ".");
  const SearchImage* image =
    resolution == 0 ? pyramid.GetInput() : pyramid.GetOutput(pyramid.GetNumberOfLevels() - resolution);
  if (!image || image->GetBufferedRegion().GetNumberOfPixels() == 0 ||
      image->GetBufferedRegion() != image->GetLargestPossibleRegion())
    VESK_THROW_FROM("ImagePyramid", "The image of resolution " << resolution << " has not been made.");
  return image;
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
