#pragma once

#include "platform/data/Space.h"

namespace vesk
{

class Geometry3D;

/// Where an organ's model starts, judged from the scan's extent alone. The patient's side that it lands on does not
/// depend on the order or the sense in which the scan stores its axes.
struct Placement
{
  enum class Rule
  {
    /// The factors multiply the indices of the scan's centre, and the model is turned with the scan.
    AlongScan,
    /// The same position, but the model keeps to the world's axes.
    Upright,
    /// The factors are fractions of the world's box round the scan, and the model keeps to the world's axes.
    InWorldBox
  };

  std::array<double, 3> factors; ///< toward the patient's left, back and head
  double scale;                  ///< of the pose; see `itk::StatisticalShapeModel3D`
  Rule rule = Rule::AlongScan;

  /// For the model's centre, in world millimetres.
  Point3D PositionIn(const Geometry3D& scan) const;
};

/// The rotation that comes closest to the axes of an image geometry, once these are flipped and permuted so that they
/// run as nearly as they can toward the patient's left, back and head.
Matrix3D PatientAxesOf(const Geometry3D& scan);

} // namespace vesk
