#pragma once

// Between the toolkit's images and ITK's, keeping origin, spacing and direction.
//
// Where the pixel type matches, both images share one volume, which lives as long as either of them. Writing to one
// then changes the other: convert a Clone to get voxels of your own, and keep ITK's in-place filters off a shared
// volume.

#include "platform/pipeline/PixelConversion.h"

#include <itkImage.h>

namespace vesk
{
namespace detail
{

/// Compiled for two, three and four dimensions.
template <unsigned Dimension>
void CopyGrid(const Image& image, unsigned timeStep, itk::ImageBase<Dimension>& target);

template <unsigned Dimension>
Image::Pointer WrapVoxels(const itk::ImageBase<Dimension>& grid, PixelType type, const std::shared_ptr<void>& voxels);

const Image& Required(const Image* image);
void RequirePixelType(const Image& image, PixelType type);
void UpdateAndDisconnect(itk::DataObject* image);
void WarnOfPixelType(PixelType type);

/// An ITK buffer over voxels that it keeps alive without owning them alone.
template <class TPixel>
class SharedPixelContainer : public itk::ImportImageContainer<itk::SizeValueType, TPixel>
{
public:
  SharedPixelContainer(std::shared_ptr<void> voxels, std::size_t count) : m_Voxels(std::move(voxels))
  {
    this->SetImportPointer(static_cast<TPixel*>(m_Voxels.get()), count, /*LetContainerManageMemory=*/false);
  }

private:
  std::shared_ptr<void> m_Voxels;
};

} // namespace detail

/// One time step as a 2-D or 3-D ITK image, or all steps as a 4-D one. Other pixel types are converted as by
/// GetVoxelsAs. Throws for a null or uninitialized image, a missing step, and what ImageLayout::Of refuses.
template <class TItkImage>
typename TItkImage::Pointer CastToItkImage(const Image* image, unsigned timeStep = 0)
{
  using Pixel = typename TItkImage::PixelType;
  const Image& source = detail::Required(image);
  const unsigned timeSteps = TItkImage::ImageDimension > 3 ? source.GetTimeSteps() : 1;
  auto voxels = GetVoxelsAs(source, PixelType::Of<Pixel>(), timeStep, timeSteps);

  const auto result = TItkImage::New();
  detail::CopyGrid<TItkImage::ImageDimension>(source, timeStep, *result);
  result->SetPixelContainer(
    Adopt(new detail::SharedPixelContainer<Pixel>(std::move(voxels), source.GetNumberOfVoxels() * timeSteps)));
  return result;
}

/// The same without a conversion, so that a single time step is always shared. Throws for another pixel type.
template <class TItkImage>
typename TItkImage::Pointer ImageToItk(const Image* image, unsigned timeStep = 0)
{
  detail::RequirePixelType(detail::Required(image), PixelType::Of<typename TItkImage::PixelType>());
  return CastToItkImage<TItkImage>(image, timeStep);
}

/// Whether the pixel type is one of the eight. If not, gives the same warning as AccessByItk.
bool CheckPixelType(const Image& image);

/// Calls `function` with one time step as an `itk::Image<T, Dimension>*` of the image's own pixel type T. For another
/// type than the eight, gives a warning and returns false.
///
///     AccessByItk(image, [&]<class T>(itk::Image<T, 3>* voxels) { Segment(voxels); });
template <unsigned Dimension = 3, class TFunction>
bool AccessByItk(const Image* image, TFunction&& function, unsigned timeStep = 0)
{
  const PixelType type = detail::Required(image).GetPixelType();
  const bool supported = DispatchPixelType(type.GetTypeId(), [&]<class T>() {
    function(CastToItkImage<itk::Image<T, Dimension>>(image, timeStep).GetPointer());
  });
  if (!supported)
    detail::WarnOfPixelType(type);
  return supported;
}

/// The buffered region of an ITK image, without a copy, at its own place in the world or at that of `geometry`.
///
/// A filter's output is updated and then disconnected: the filter gets a new one, so that its next run can neither
/// overwrite nor free these voxels.
template <class TPixel, unsigned Dimension>
Image::Pointer ITKImageImport(itk::Image<TPixel, Dimension>* itkImage, const Geometry3D* geometry = nullptr)
{
  const itk::DataObject::Pointer keptWhileDisconnecting = itkImage;
  detail::UpdateAndDisconnect(itkImage);

  const itk::LightObject::Pointer container = itkImage->GetPixelContainer();
  const std::shared_ptr<void> voxels(std::make_shared<itk::LightObject::Pointer>(container),
                                     itkImage->GetBufferPointer());
  const Image::Pointer image = detail::WrapVoxels<Dimension>(*itkImage, PixelType::Of<TPixel>(), voxels);
  if (geometry)
    image->SetGeometry(geometry);
  return image;
}

template <class TItkImage>
Image::Pointer ITKImageImport(const itk::SmartPointer<TItkImage>& itkImage, const Geometry3D* geometry = nullptr)
{
  return ITKImageImport(itkImage.GetPointer(), geometry);
}

} // namespace vesk
