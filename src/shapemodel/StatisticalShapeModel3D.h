#pragma once

#include "mesh/InteractiveTriangleMesh.h"
#include "platform/common/Object.h"
#include "shapemodel/ModelContents.h"
#include "shapemodel/ModelFiles.h"

#include <itkObject.h>
#include <itkScalableAffineTransform.h>

#include <optional>
#include <string>
#include <vector>

namespace itk
{

/// An organ's shape statistics and boundary appearance, together with one instance of that shape in the world.
///
/// The instance has the landmarks pose(mean + P·b), where the columns of P are the principal components and b holds
/// the shape parameters. The mean has norm 1, so the pose's scale is the organ's RMS radius in millimetres times the
/// square root of the landmark count.
///
/// Landmark and component numbers are the caller's to keep in range.
class StatisticalShapeModel3D : public Object
{
public:
  VESK_CLASS(StatisticalShapeModel3D, Object);
  VESK_NEW();

  using MeshType = vesk::InteractiveMesh;
  using PointType = Point<double, 3>;
  using TransformType = ScalableAffineTransform<double, 3>;
  using VectorType = vnl_vector<double>;

  /// Read a ".ssm" or ".bsm" file, and a ".bap" file. False, with the reason in the log and the model unchanged, when
  /// the file is missing or damaged, or has another landmark count or comes from another training than the half that
  /// was loaded from a file.
  bool LoadShapeData(const std::string& path);
  bool LoadAppearanceData(const std::string& path);

  /// The same from memory; they throw where the loaders return false. New statistics start as the mean shape, with
  /// all their modes in use.
  void SetShapeData(vesk::ShapeStatistics statistics);
  void SetAppearanceData(vesk::Appearance appearance);

  unsigned int GetNumberOfLandmarks() const { return m_Statistics.LandmarkCount(); }
  const VectorType& GetMean() const { return m_Statistics.mean; }
  const VectorType& GetPrincipalComponent(unsigned int k) const { return m_Statistics.modes[k].component; }
  double GetVariance(unsigned int k) const { return m_Statistics.modes[k].variance; }

  /// Keeps the leading values, pads with zeros, and stops at the number of stored modes.
  void SetNumberOfParameters(unsigned int count);
  unsigned int GetNumberOfParameters() const { return m_Parameters.size(); }

  /// Throws unless there is one value for each parameter in use.
  void SetShapeParameters(const VectorType& parameters);
  const VectorType& GetShapeParameters() const { return m_Parameters; }

  /// Goes back to the mean shape, with `count` parameters in use.
  void ResetShape(unsigned int count);

  /// mean + P·b, as x, y, z of each landmark in turn.
  const VectorType& GetShapeVector() const { return m_Shape; }

  /// Maps the model's own coordinates to world millimetres.
  void SetPose(const vesk::AffineTransform3D& pose);
  vesk::AffineTransform3D GetPose() const { return {m_Pose->GetMatrix(), m_Pose->GetOffset()}; }

  /// The same in ITK's form. The setter copies the transform, and throws for null.
  void SetPoseTransform(const MatrixOffsetTransformBase<double, 3, 3>* pose);
  const TransformType* GetPoseTransform() const { return m_Pose; }

  /// Brings the landmark positions up to date with the pose and the shape parameters.
  void Update();
  const PointType& GetLandmarkPosition(unsigned int landmark) const { return m_Landmarks[landmark]; }
  const std::vector<PointType>& GetLandmarkPositions() const { return m_Landmarks; }

  /// Where the last search wanted a landmark to be, in world millimetres.
  void SetLandmarkCandidatePosition(unsigned int landmark, const PointType& position);
  const PointType& GetLandmarkCandidatePosition(unsigned int landmark) const { return m_Candidates[landmark]; }

  /// Updates the landmarks and makes them the points of a new mesh, with its topology tables built. Its normals point
  /// outward, also under a pose that mirrors.
  MeshType::Pointer CreateMesh();

  /// Level 0 describes the image itself, and each further level one of half the resolution. Any level can be chosen;
  /// the queries below throw while the model lacks it.
  void SetResolution(unsigned int level);
  unsigned int GetResolution() const { return m_Resolution; }
  unsigned int GetNumberOfResolutions() const { return static_cast<unsigned int>(m_Appearance.size()); }

  /// Distance between samples along a normal, in millimetres.
  double GetSamplingStep() const { return CurrentLevel().step; }

  /// Null for a landmark that has no record, and so looks for a plain bright-to-dark edge.
  const LandmarkAppearanceModel* GetLandmarkAppearance(unsigned int landmark) const;

  /// The raw appearance values that cost 0 and 1.
  float GetLandmarkMinValue(unsigned int landmark) const { return CurrentLevel().landmarks[landmark].minValue; }
  float GetLandmarkMaxValue(unsigned int landmark) const { return CurrentLevel().landmarks[landmark].maxValue; }

  /// In [0, 1].
  float GetLandmarkReliability(unsigned int landmark) const { return CurrentLevel().landmarks[landmark].reliability; }

  /// Sets it at `finestLevel` and at all coarser levels. Throws for a value outside [0, 1].
  void SetLandmarkReliability(unsigned int landmark, unsigned int finestLevel, double reliability);

protected:
  StatisticalShapeModel3D() = default;

private:
  const vesk::AppearanceLevel& CurrentLevel() const;
  void RequireSameLandmarks(const vesk::ShapeStatistics& statistics, const vesk::Appearance& appearance) const;
  void RequireSameTraining(vesk::TrainingStamp stamp, std::optional<vesk::TrainingStamp> otherHalf) const;
  void ShapeParametersChanged();

  vesk::ShapeStatistics m_Statistics;
  vesk::Appearance m_Appearance;
  /// Of the files that the halves were loaded from; none for a half that was set from memory.
  std::optional<vesk::TrainingStamp> m_ShapeStamp, m_AppearanceStamp;
  unsigned int m_Resolution = 0;

  VectorType m_Parameters;
  VectorType m_Shape;
  TransformType::Pointer m_Pose = TransformType::New();
  std::vector<PointType> m_Landmarks;
  std::vector<PointType> m_Candidates;
};

} // namespace itk
