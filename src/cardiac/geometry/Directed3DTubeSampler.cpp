#include "cardiac/geometry/Directed3DTubeSampler.h"

#include "mesh/GeodesicSphere.h"
#include "platform/common/Error.h"
#include "platform/common/Finite.h"
#include "platform/data/Space.h"

#include <itkCenteredAffineTransform.h>
#include <itkIndexRange.h>
#include <itkNearestNeighborInterpolateImageFunction.h>
#include <itkResampleImageFilter.h>

#include <algorithm>
#include <cmath>

namespace itk
{
namespace
{

using Mask = Directed3DTubeSampler::MaskType;
using Direction = Vector<double, 3>;
using TubeTransform = CenteredAffineTransform<double, 3>;

/// Squared radii, as shares of the squared half width of the cube.
constexpr double kCoreShare = 0.1;
constexpr double kRingShare = 0.5;

constexpr double kHalfTurn = 3.1416;
constexpr double kSearchTolerance = 0.001;

double CenterIndex(SizeValueType size)
{
  return (static_cast<double>(size) - 1.0) / 2.0;
}

/// Takes the centre of a mask to that of the template, and turns z onto `direction`.
TubeTransform::Pointer MaskToTemplate(const Mask& tube, const Direction& direction)
{
  const Direction yAxis = vesk::MakeVector(0.0, 1.0, 0.0);
  const Direction zAxis = vesk::MakeVector(0.0, 0.0, 1.0);
  const double cosine = direction * zAxis / direction.GetNorm();

  const auto transform = TubeTransform::New();
  if (cosine <= -1.0)
    transform->Rotate3D(yAxis, kHalfTurn);
  else if (cosine < 1.0)
    transform->Rotate3D(CrossProduct(zAxis, direction), std::acos(cosine));

  const double center = CenterIndex(tube.GetBufferedRegion().GetSize(0));
  transform->SetCenter(TubeTransform::InputPointType(center));
  transform->SetTranslation((tube.GetSpacing() - Direction(1.0)) * center);
  return transform;
}

Mask::Pointer TurnedTube(const Mask& tube, const Direction& direction)
{
  const auto resampler = ResampleImageFilter<Mask, Mask>::New();
  resampler->SetInput(&tube);
  resampler->SetTransform(MaskToTemplate(tube, direction));
  resampler->SetInterpolator(NearestNeighborInterpolateImageFunction<Mask>::New());
  resampler->SetSize(tube.GetBufferedRegion().GetSize());
  resampler->SetDefaultPixelValue(Directed3DTubeSampler::kOutsideLabel);
  resampler->Update();

  const Mask::Pointer mask = resampler->GetOutput();
  mask->DisconnectPipeline();
  return mask;
}

} // namespace

Directed3DTubeSampler* Directed3DTubeSampler::GetInstance(int size, int regions, int resolution)
{
  static std::vector<Pointer> samplers;
  for (const Pointer& sampler : samplers)
    if (sampler->m_Size == size && sampler->m_Regions == regions && sampler->m_Resolution == resolution)
      return sampler;

  const Pointer sampler = vesk::Adopt(new Self);
  sampler->Initialize(size, regions, resolution);
  return samplers.emplace_back(sampler);
}

Mask::Pointer Directed3DTubeSampler::GetMask(const Vector<float, 3>& direction) const
{
  // Resampling turns the tube the other way, so the mask made for (x, y, z) has its tube along (x, y, -z).
  Direction query = direction;
  query[2] = -query[2];
  // The tolerance is relative to the distance, so a long query would admit almost any direction. A query of length 0
  // has none, and would get whichever mask the tree met first.
  const double length = query.GetNorm();
  if (!(length > 0.0 && std::isfinite(length)))
    VESK_THROW("A tube needs a direction, not " << direction);
  query /= length;

  int nearest = 0;
  double squaredDistance = 0.0;
  m_Directions->Search({query.GetDataPointer(), 3}, 1, &nearest, &squaredDistance, kSearchTolerance);
  return m_Masks[nearest];
}

Mask::OffsetType Directed3DTubeSampler::GetMaskOffset() const
{
  const int half = (m_Size - 1) / 2;
  return {half, half, half};
}

void Directed3DTubeSampler::ReInitialize(int size, int regions, int resolution)
{
  Initialize(size, regions, resolution);
}

void Directed3DTubeSampler::ReInitializeWithDifferentSpacing(Vector<double, 3> spacing)
{
  if (!std::ranges::all_of(spacing, vesk::IsPositiveAndFinite))
    VESK_THROW("The spacing " << spacing << " is not positive");
  m_Spacing = spacing;
  Initialize(m_Size, m_Regions, m_Resolution);
}

void Directed3DTubeSampler::Initialize(int size, int regions, int resolution)
{
  if (size < 1 || resolution < 0)
    VESK_THROW("There are no masks of size " << size << " and resolution " << resolution);

  const Mask::Pointer tube = CreateTemplateImage(size, regions);
  const vesk::TriangleMesh sphere = vesk::HalvedGeodesicSphere(resolution);
  std::vector<Mask::Pointer> masks;
  std::vector<double> coordinates;
  for (const vesk::Point3D& vertex : sphere.points)
  {
    masks.push_back(TurnedTube(*tube, vertex.GetVectorFromOrigin()));
    coordinates.insert(coordinates.end(), vertex.begin(), vertex.end());
  }

  m_Directions->SetPoints(std::move(coordinates), 3);
  m_Masks = std::move(masks);
  m_Size = size;
  m_Regions = regions;
  m_Resolution = resolution;
}

Mask::Pointer Directed3DTubeSampler::CreateTemplateImage(int size, int /*regions*/) const
{
  const auto tube = Mask::New();
  tube->SetRegions(Mask::SizeType::Filled(size));
  tube->SetSpacing(m_Spacing);
  tube->Allocate();

  const double center = CenterIndex(size);
  for (const Mask::IndexType& voxel : ImageRegionIndexRange<3>(tube->GetBufferedRegion()))
  {
    const double x = static_cast<double>(voxel[0]) - center;
    const double y = static_cast<double>(voxel[1]) - center;
    const auto isWithin = [&](double share) { return x * x + y * y <= share * center * center; };
    tube->SetPixel(voxel, isWithin(kCoreShare) ? kCoreLabel : isWithin(kRingShare) ? kRingLabel : kOutsideLabel);
  }
  return tube;
}

} // namespace itk
