#pragma once

#include <itkAffineTransform.h>
#include <itkRecursiveMultiResolutionPyramidImageFilter.h>

#include <vector>

extern template class itk::RecursiveMultiResolutionPyramidImageFilter<itk::Image<short, 3>, itk::Image<short, 3>>;

namespace vesk
{

using SearchImage = itk::Image<short, 3>;
using ImagePyramid = itk::RecursiveMultiResolutionPyramidImageFilter<SearchImage, SearchImage>;

/// Gives the pyramid an image for every resolution above 0 of a model with `resolutions` levels, and at least five.
/// Each resolution halves the two finer axes; the coarsest one joins in once the pixels are wider than the input's
/// slices are thick. An axis stops at one voxel. Does no work when the pyramid already holds a finished build of this
/// image with that many levels.
void UpdatePyramid(ImagePyramid& pyramid, const SearchImage& image, unsigned int resolutions);

/// The image of an updated pyramid that a model searches at `resolution`; 0 is the input itself. Throws when the
/// pyramid does not reach that far, or has not made that image.
const SearchImage* ImageAtResolution(ImagePyramid& pyramid, unsigned int resolution);

/// The images that a model with `resolutions` levels searches, indexed by resolution. A model must be trained on
/// these very images.
std::vector<SearchImage::ConstPointer> BuildSearchImages(const SearchImage& image, unsigned int resolutions);

/// World millimetres to continuous indices, as the evaluators get it: the inverse of the image's index-to-world
/// transform rounded to single precision.
itk::AffineTransform<double, 3>::Pointer WorldToIndexTransform(const itk::ImageBase<3>& image);

} // namespace vesk
