#pragma once

#include "shapemodel/OrganModels.h"
#include "shapetraining/AppearanceLearner.h"

#include <filesystem>

namespace vesk
{

struct TrainingSettings
{
  unsigned int landmarks = 642; ///< 10 f² + 2 for a whole number f
  unsigned int levels = 1;
  double step = 1; ///< millimetres between samples at level 0; it doubles with each level
  itk::AppearanceType type = itk::AppearanceType::GradientProfile;
  /// Whether profiles are scaled to a sum of 1, which suits scans whose grey values have no fixed unit, such as MR.
  bool normalised = true;
  /// Neighbouring landmarks pool what they see, since cases are few. The surface is cut into this many patches.
  unsigned int patches = 42;

  /// With the landmarks and the levels that the organ's segmentation needs.
  static TrainingSettings For(const OrganModel& organ)
  {
    return {.landmarks = organ.landmarks, .levels = organ.levels};
  }
};

/// Where TrainedShapeModel::Write puts the organ's files in the directory.
std::vector<std::filesystem::path> ModelFiles(const OrganModel& organ, const std::filesystem::path& directory);

struct TrainedShapeModel
{
  ShapeStatistics shape;
  Appearance appearance;

  /// Writes the files under the names that the organ's segmentation looks for, and makes the directory if need be.
  /// They carry one training stamp, and replace the earlier files all together or not at all. Gives their paths, or
  /// throws.
  std::vector<std::filesystem::path> Write(const OrganModel& organ, const std::filesystem::path& directory) const;
};

/// Makes a shape model from labelled scans. They are added one at a time, and none is kept.
class ShapeModelTrainer
{
public:
  /// A template that overlaps its mask less than this has missed the organ, and would teach a wrong shape.
  static constexpr double kLeastDice = 0.9;

  /// Throws for settings that make no model.
  explicit ShapeModelTrainer(const TrainingSettings& settings);

  /// The organ is the mask's voxels other than 0. Gives the Dice overlap of the fitted template with them.
  /// Throws, and learns nothing, for a mask that is empty, lies on another grid than the scan, is in more than one
  /// piece, reaches all six sides of the scan or fits too badly, and for a scan whose grey values span fewer than 16
  /// whole numbers.
  double AddCase(const SearchImage& scan, const itk::Image<unsigned char, 3>& mask);

  std::size_t GetNumberOfCases() const { return m_Meshes.size(); }

  /// The model has at most one mode fewer than there are cases. Throws without a case.
  TrainedShapeModel Train() const;

private:
  std::vector<BoundarySite> ChooseSites(const TriangleMesh& mesh) const;

  TriangleMesh m_Sphere;
  std::vector<unsigned int> m_PatchOfLandmark;
  std::vector<AppearanceLearner> m_Levels;
  std::vector<TriangleMesh> m_Meshes;
};

} // namespace vesk
