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
  /// Each kind but the translation turns about the fixed points' centroid, which is the transform's centre, so its
  /// translation parameters are those about that centre.
  ///
  /// The fit matches each moving point to its closest fixed point, and then finds the transform that best maps the
  /// points onto their matches, in turn, until the mean squared distance no longer falls by a part in 100,000, or for
  /// at most 1,000 rounds, which it then says. Where a surface can slide along itself (a ball, a smooth ellipsoid),
  /// a turn along it moves the points to fixed points hardly closer than before, and the fit stops short of it.
  ///
  /// The solution is printed to standard output, and so is any error. A point set that is null, empty or holds a
  /// coordinate that is not finite gives the identity, as do fewer moving points than the fit has parameters, and
  /// points that cannot fix the fit: for a turn, moving points on a line or at one place, or meeting fixed points
  /// that are; for an affine fit, moving points on a plane. A fit that finds such points after some rounds keeps the
  /// transform of the round before. An unknown kind gives null.
  static TransformType::Pointer ComputeTransform(PointSetType::ConstPointer moving, PointSetType::ConstPointer fixed,
                                                 int kind);
};
