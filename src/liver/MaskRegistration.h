#pragma once

#include "platform/common/Object.h"

#include <itkImage.h>
#include <itkKappaStatisticImageToImageMetric.h>
#include <itkVersorRigid3DTransform.h>

namespace vesk
{

/// ITK's kappa metric, with its value and its derivative from one pass over the voxels instead of two. The value needs
/// only the three counts that the derivative's pass makes anyway, so both come out as ITK's would.
class KappaMetric
  : public itk::KappaStatisticImageToImageMetric<itk::Image<unsigned char, 3>, itk::Image<unsigned char, 3>>
{
public:
  VESK_CLASS(KappaMetric,
             itk::KappaStatisticImageToImageMetric<itk::Image<unsigned char, 3>, itk::Image<unsigned char, 3>>);
  VESK_NEW();

  void GetValueAndDerivative(const TransformParametersType& parameters, MeasureType& value,
                             DerivativeType& derivative) const override;

protected:
  KappaMetric() = default;
};

/// Sets `transform` to the rigid motion from points of `fixed` to points of `moving` under which the two masks of 1 and
/// 0 overlap best. The search starts with their centroids aligned, and turns very little. Throws for an empty mask.
void RegisterMasks(const itk::Image<unsigned char, 3>& fixed, const itk::Image<unsigned char, 3>& moving,
                   itk::VersorRigid3DTransform<double>& transform);

} // namespace vesk
