#include "benchmarks/Comparison.h"
#include "pca/ImageToPCADataFilter.h"
#include "platform/pipeline/ImageCast.h"

#include <itkImageMomentsCalculator.h>
#include <itkIndexRange.h>

namespace vesk::bench
{
namespace
{

using Mask = itk::Image<unsigned char, 3>;

/// A sheared ellipsoid of five million voxels, the size of a liver.
Mask::Pointer LiverSizedMask()
{
  auto mask = Mask::New();
  mask->SetRegions(Mask::SizeType{340, 240, 180});
  mask->Allocate();
  for (const Index3D& i : itk::ImageRegionIndexRange<3>(mask->GetBufferedRegion()))
  {
    const Vector3D d = MakeVector(i[0] - 170, i[1] - 120, i[2] - 90);
    mask->SetPixel(i, MakeVector((d[0] + d[1] / 2) / 140, d[1] / 107, d[2] / 80).GetSquaredNorm() <= 1);
  }
  return mask;
}

void FindAxesWithOurs(const Image* mask)
{
  auto filter = ImageToPCADataFilter::New();
  filter->SetInput(mask);
  filter->Update();
}

void FindAxesWithItk(const Mask* mask)
{
  auto moments = itk::ImageMomentsCalculator<Mask>::New();
  moments->SetImage(mask);
  moments->Compute();
}

Contestants PrincipalAxes()
{
  const Mask::Pointer mask = LiverSizedMask();
  const Image::Pointer image = ITKImageImport(mask);
  return {.ours = [=] { FindAxesWithOurs(image); }, .peer = [=] { FindAxesWithItk(mask); }};
}

const Comparison kPca("pca", /*target=*/1.0, PrincipalAxes);

} // namespace
} // namespace vesk::bench
