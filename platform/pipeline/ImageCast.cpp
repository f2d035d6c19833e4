#include "platform/pipeline/ImageCast.h"

#include "platform/common/Error.h"
#include "platform/pipeline/ImageLayout.h"

namespace vesk::detail
{

template <unsigned Dimension>
void CopyGrid(const Image& image, unsigned timeStep, itk::ImageBase<Dimension>& target)
{
  const ImageLayout layout = ImageLayout::Of(image, Dimension, timeStep);
  itk::Size<Dimension> size;
  itk::Point<double, Dimension> origin;
  itk::Vector<double, Dimension> spacing;
  itk::Matrix<double, Dimension, Dimension> direction;
  for (unsigned axis = 0; axis < Dimension; ++axis)
  {
    size[axis] = layout.axes[axis].extent;
    origin[axis] = layout.axes[axis].origin;
    spacing[axis] = layout.axes[axis].spacing;
    for (unsigned row = 0; row < Dimension; ++row)
      direction(row, axis) = layout.axes[axis].direction[row];
  }
  target.SetRegions(size);
  target.SetOrigin(origin);
  target.SetSpacing(spacing);
  target.SetDirection(direction);
}

template <unsigned Dimension>
Image::Pointer WrapVoxels(const itk::ImageBase<Dimension>& grid, PixelType type, const std::shared_ptr<void>& voxels)
{
  if (!voxels)
    VESK_THROW_FROM("ITKImageImport", "The ITK image has no voxels.");

  const itk::ImageRegion<Dimension>& region = grid.GetBufferedRegion();
  const auto origin = grid.template TransformIndexToPhysicalPoint<double>(region.GetIndex());
  ImageLayout layout;
  for (unsigned axis = 0; axis < Dimension; ++axis)
  {
    const auto direction = grid.GetDirection().GetVnlMatrix().get_column(axis);
    layout.axes.push_back({static_cast<unsigned>(region.GetSize(axis)),
                           origin[axis],
                           grid.GetSpacing()[axis],
                           {direction.begin(), direction.end()}});
  }

  const Image::Pointer image = layout.MakeImage(type);
  for (unsigned step = 0; step < image->GetTimeSteps(); ++step)
    image->SetImportVolume({voxels, static_cast<std::byte*>(voxels.get()) + step * image->GetVolumeBytes()}, step);
  return image;
}

template void CopyGrid(const Image&, unsigned, itk::ImageBase<2>&);
template void CopyGrid(const Image&, unsigned, itk::ImageBase<3>&);
template void CopyGrid(const Image&, unsigned, itk::ImageBase<4>&);
template Image::Pointer WrapVoxels(const itk::ImageBase<2>&, PixelType, const std::shared_ptr<void>&);
template Image::Pointer WrapVoxels(const itk::ImageBase<3>&, PixelType, const std::shared_ptr<void>&);
template Image::Pointer WrapVoxels(const itk::ImageBase<4>&, PixelType, const std::shared_ptr<void>&);

const Image& Required(const Image* image)
{
  if (!image)
    VESK_THROW_FROM("ImageToItk", "No image was given.");
  return *image;
}

void RequirePixelType(const Image& image, PixelType type)
{
  if (image.GetPixelType() != type)
    VESK_THROW_FROM("ImageToItk", "The pixel type is " << image.GetPixelType().GetItkTypeAsString() << ", not "
                                                       << type.GetItkTypeAsString() << ".");
}

void UpdateAndDisconnect(itk::DataObject* image)
{
  if (!image)
    VESK_THROW_FROM("ITKImageImport", "No image was given.");
  if (!image->GetSource())
    return;
  image->Update();
  image->DisconnectPipeline();
}

void WarnOfPixelType(PixelType type)
{
  itkGenericOutputMacro(<< "Pixel type " << type.GetItkTypeAsString() << " not supported by AccessByItk");
}

} // namespace vesk::detail

bool vesk::CheckPixelType(const Image& image)
{
  const bool supported = DispatchPixelType(image.GetPixelType().GetTypeId(), []<class>() {});
  if (!supported)
    detail::WarnOfPixelType(image.GetPixelType());
  return supported;
}
