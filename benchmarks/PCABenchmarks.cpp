#include "benchmarks/Comparison.h"
#include "pca/ImageToPCADataFilter.h"
#include "platform/common/Error.h"
#include "platform/pipeline/ImageCast.h"

#include <itkImageMomentsCalculator.h>
#include <itkIndexRange.h>

#include <memory>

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

using Moments = itk::ImageMomentsCalculator<Mask>;

PCAData::PCAItem FindAxesWithOurs(const Image* mask)
{
  auto filter = ImageToPCADataFilter::New();
  filter->SetInput(mask);
  filter->Update();
  return filter->GetOutput()->GetPCAItem(0);
}

Moments::Pointer FindAxesWithItk(const Mask* mask)
{
  auto moments = Moments::New();
  moments->SetImage(mask);
  moments->Compute();
  return moments;
}

/// Ours samples the corners of each voxel, ITK its centre: on a grid of 1 mm, each of our variances is a quarter of a
/// square millimetre larger, and the centre and the axes are the same. ITK's moments are sums over voxels of value 1.
void ExpectSameAxes(const PCAData::PCAItem& ours, const Moments& itk)
{
  constexpr double kCornerVariance = 0.25, kTolerance = 1e-6;
  const Point3D centre(itk.GetCenterOfGravity().GetDataPointer());
  if (!(ours.Mean.EuclideanDistanceTo(centre) < kTolerance))
    VESK_THROW_FROM("pca", "The centres differ: " << ours.Mean << " and " << centre);
  const auto axes = itk.GetPrincipalAxes();
  const Vector3D* ourAxes[] = {&ours.EigenVector1, &ours.EigenVector2, &ours.EigenVector3};
  for (int i = 0; i < 3; ++i)
  {
    // ITK's come smallest first.
    const Vector3D theirs(axes[2 - i]);
    const double variance = itk.GetPrincipalMoments()[2 - i] / itk.GetTotalMass() + kCornerVariance;
    if (!(std::abs(std::abs(*ourAxes[i] * theirs) - 1) < kTolerance &&
          std::abs(ours.EigenValues[i] - variance) < kTolerance * variance))
      VESK_THROW_FROM("pca", "Axis " << i << " differs: " << *ourAxes[i] << " of " << ours.EigenValues[i] << " mm², "
                                     << theirs << " of " << variance << " mm²");
  }
}

Contestants PrincipalAxes()
{
  const Mask::Pointer mask = LiverSizedMask();
  const Image::Pointer image = ITKImageImport(mask);
  const auto ours = std::make_shared<PCAData::PCAItem>();
  const auto peer = std::make_shared<Moments::Pointer>();
  return {.ours = [=] { *ours = FindAxesWithOurs(image); },
          .peer = [=] { *peer = FindAxesWithItk(mask); },
          .check = [=] { ExpectSameAxes(*ours, **peer); }};
}

const Comparison kPca("pca", /*target=*/1.0, PrincipalAxes);

} // namespace
} // namespace vesk::bench
