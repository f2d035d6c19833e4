#pragma once

#include <itkPointSet.h>
#include <itkTransform.h>

/// Registers one point set onto another whose points need not correspond.
class IterativeClosestPointTransform
{
public:
  using PointSetType = itk::PointSet<float, 3>;
  using TransformType = itk::Transform<double, 3, 3>;

  enum Kind : int
  {
    Translation = 0, ///< gives an itk::TranslationTransform
    Rigid = 1,       ///< gives an itk::Rigid3DTransform
    Similarity = 2,  ///< gives an itk::Similarity3DTransform
    Affine = 3       ///< gives an itk::AffineTransform
  };

  /// The transform that maps the moving points onto the fixed ones, by least squares of each moving point's distance
  /// to its closest fixed point. The search is local and starts at the identity, so the sets must be roughly aligned.
  ///
  /// The solution is printed to standard output, and so is any error. A point set that is null, empty or holds a
  /// coordinate that is not finite gives the identity, as do fewer moving points than the fit has parameters. An
  /// unknown kind gives null.
  static TransformType::Pointer ComputeTransform(PointSetType::ConstPointer moving, PointSetType::ConstPointer fixed,
                                                 int kind);
};
