#pragma once

#include "shapemodel/ModelContents.h"
#include "shapesearch/ImagePyramid.h"
#include "shapetraining/AppearanceRecipes.h"

namespace vesk
{

/// A point of a true boundary, in world millimetres, and the patch of the surface that it stands for.
struct BoundarySite
{
  Point3D point;
  Vector3D normal;
  unsigned int patch;
};

/// Learns how each patch of an organ's boundary looks at one resolution. It keeps the measurements, not the images.
class AppearanceLearner
{
public:
  /// `step` is in millimetres.
  AppearanceLearner(itk::AppearanceType type, bool normalised, double step, unsigned int patches);

  /// Measures with the search's own evaluator, at each site and at several distances along its normal.
  void Observe(const SearchImage& image, const std::vector<BoundarySite>& sites);

  /// `patchOfLandmark` says which patch's record and range each landmark gets. Throws when a patch was not observed.
  AppearanceLevel Learn(const std::vector<unsigned int>& patchOfLandmark) const;

private:
  Sampling m_Sampling;
  std::shared_ptr<const itk::LandmarkAppearanceModel> m_Untrained;
  std::vector<std::vector<Observation>> m_Observations; ///< by patch
};

} // namespace vesk
