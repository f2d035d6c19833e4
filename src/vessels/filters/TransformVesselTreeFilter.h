#pragma once

#include "vessels/filters/VesselTreeSource.h"

class vtkHomogeneousTransform;

namespace vesk
{

/// Moves every centre-line point, in place. Diameters stay, even when the map scales.
void TransformVesselTree(const ArVesselTree& tree, const AffineTransform3D& transform);

/// From a map of voxel indices, the map of indices that have been multiplied by `spacing`.
AffineTransform3D WithoutSpacing(AffineTransform3D transform, const Vector3D& spacing);

/// TransformVesselTree as a filter. The selection is passed on, unless it works in place.
class TransformVesselTreeFilter : public VesselTreeToVesselTreeFilter
{
public:
  VESK_CLASS(TransformVesselTreeFilter, VesselTreeToVesselTreeFilter);
  VESK_NEW();

  /// Copies the affine part of the matrix as it is now. Null is refused with a warning. The identity until set.
  void SetTransform(vtkHomogeneousTransform* transform);

  /// Makes the transform that was set WithoutSpacing. It does not mark the filter modified.
  void ApplyInverseSpacing(const Vector3D& spacing) { m_Transform = WithoutSpacing(m_Transform, spacing); }

  /// In place, the update changes the input and makes it the output, so fetch the output afterwards; a filter that
  /// made the input gets a new one. A tree is moved once for each SetTransform, however often the filter is updated.
  void SetInPlace(bool inPlace);
  itkGetConstMacro(InPlace, bool);
  itkBooleanMacro(InPlace);

protected:
  TransformVesselTreeFilter() = default;

  void GenerateOutputInformation() override;
  void GenerateData() override;

private:
  void TransformInPlace();

  AffineTransform3D m_Transform;
  bool m_InPlace = false;
  ArVesselTree m_MovedTree; ///< what m_Transform has been applied to in place
};

} // namespace vesk
