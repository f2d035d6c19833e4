#include "mesh/SurfaceToImageFilter.h"

#include "mesh/MeshRasteriser.h"
#include "mesh/MeshUtil.h"
#include "platform/pipeline/ImageCast.h"

#include <vtkPolyData.h>

namespace vesk
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;

Image::Pointer Stencil(const Image& reference, const Image& mask, double background)
{
  const Image::Pointer result = reference.Clone();
  for (unsigned int step = 0; step < result->GetTimeSteps(); ++step)
  {
    const auto inside = mask.GetVoxels<unsigned char>(step);
    const auto clearOutside = [&]<class T>(std::span<T> voxels) {
      for (std::size_t i = 0; i < voxels.size(); ++i)
      {
        if (!inside[i])
          voxels[i] = Clamped<T>(background);
      }
    };
    result->VisitVoxels(clearOutside, step);
  }
  return result;
}

} // namespace

void SurfaceToImageFilter::SetImage(const Image* reference)
{
  SetNthInput(1, const_cast<Image*>(reference));
}

const Image* SurfaceToImageFilter::GetImage() const
{
  return dynamic_cast<const Image*>(itk::ProcessObject::GetInput(1));
}

void SurfaceToImageFilter::GenerateData()
{
  GetOutput()->Clear();
  const Image::Pointer mask = MakeMask();
  GetOutput()->Graft(m_MakeOutputBinary ? mask : Stencil(*GetImage(), *mask, m_BackgroundValue));
}

Image::Pointer SurfaceToImageFilter::MakeMask() const
{
  const Surface& surface = *GetInput();
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), *GetImage());
  for (unsigned int step = 0; step < mask->GetTimeSteps(); ++step)
  {
    const auto polygons = surface.GetWorldPolyData(surface.GetTimeSteps() == 1 ? 0 : step);
    const auto inside = RasteriseMesh(MeshUtil::TrianglesFromPolyData(polygons), *ImageToItk<Mask>(mask, step));
    mask->SetVolume(inside->GetBufferPointer(), step);
  }
  return mask;
}

} // namespace vesk
