#include "shapemodel/StatisticalShapeModel3D.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "shapemodel/ModelFiles.h"

namespace itk
{
namespace
{

template <class TLoad>
bool TryToLoad(const std::string& path, TLoad load)
{
  try
  {
    load();
    return true;
  }
  catch (const ExceptionObject& error)
  {
    VESK_WARN << "Cannot load the model file \"" << path << "\": " << vesk::MessageOf(error);
    return false;
  }
}

} // namespace

bool StatisticalShapeModel3D::LoadShapeData(const std::string& path)
{
  return TryToLoad(path, [&] {
    vesk::TrainingStamp stamp = 0;
    auto statistics = vesk::ReadShapeFile(path, &stamp);
    RequireSameTraining(stamp, m_AppearanceStamp);
    SetShapeData(std::move(statistics));
    m_ShapeStamp = stamp;
  });
}

bool StatisticalShapeModel3D::LoadAppearanceData(const std::string& path)
{
  return TryToLoad(path, [&] {
    vesk::TrainingStamp stamp = 0;
    auto appearance = vesk::ReadAppearanceFile(path, &stamp);
    RequireSameTraining(stamp, m_ShapeStamp);
    SetAppearanceData(std::move(appearance));
    m_AppearanceStamp = stamp;
  });
}

/// Files without a stamp were written before there were any, and are taken on trust when both halves lack one.
void StatisticalShapeModel3D::RequireSameTraining(vesk::TrainingStamp stamp,
                                                  std::optional<vesk::TrainingStamp> otherHalf) const
{
  if (otherHalf && *otherHalf != stamp)
    VESK_THROW("The shape and the appearance files come from different trainings");
}

void StatisticalShapeModel3D::SetShapeData(vesk::ShapeStatistics statistics)
{
  vesk::Validate(statistics);
  RequireSameLandmarks(statistics, m_Appearance);

  m_Statistics = std::move(statistics);
  m_ShapeStamp.reset();
  ResetShape(m_Statistics.modes.size());
  Update();
  m_Candidates = m_Landmarks;
}

void StatisticalShapeModel3D::SetAppearanceData(vesk::Appearance appearance)
{
  vesk::Validate(appearance);
  RequireSameLandmarks(m_Statistics, appearance);

  m_Appearance = std::move(appearance);
  m_AppearanceStamp.reset();
  Modified();
}

void StatisticalShapeModel3D::RequireSameLandmarks(const vesk::ShapeStatistics& statistics,
                                                   const vesk::Appearance& appearance) const
{
  if (statistics.mean.empty() || appearance.empty())
    return;
  if (const std::size_t count = appearance.front().landmarks.size(); count != statistics.LandmarkCount())
    VESK_THROW("The shape has " << statistics.LandmarkCount() << " landmarks, but the appearance has " << count);
}

void StatisticalShapeModel3D::SetNumberOfParameters(unsigned int count)
{
  VectorType parameters(std::min<std::size_t>(count, m_Statistics.modes.size()), 0.0);
  std::copy_n(m_Parameters.begin(), std::min(parameters.size(), m_Parameters.size()), parameters.begin());
  m_Parameters = parameters;
  ShapeParametersChanged();
}

void StatisticalShapeModel3D::SetShapeParameters(const VectorType& parameters)
{
  if (parameters.size() != m_Parameters.size())
    VESK_THROW("The model has " << m_Parameters.size() << " shape parameters, not " << parameters.size());
  m_Parameters = parameters;
  ShapeParametersChanged();
}

void StatisticalShapeModel3D::ResetShape(unsigned int count)
{
  m_Parameters.clear();
  SetNumberOfParameters(count);
}

void StatisticalShapeModel3D::ShapeParametersChanged()
{
  m_Shape = GetMean();
  for (unsigned int k = 0; k < m_Parameters.size(); ++k)
    m_Shape += m_Parameters[k] * GetPrincipalComponent(k);
  Modified();
}

void StatisticalShapeModel3D::SetPose(const vesk::AffineTransform3D& pose)
{
  m_Pose->SetMatrix(pose.matrix);
  m_Pose->SetOffset(pose.offset);
  Modified();
}

void StatisticalShapeModel3D::SetPoseTransform(const MatrixOffsetTransformBase<double, 3, 3>* pose)
{
  if (!pose)
    VESK_THROW("The pose is null");
  SetPose({pose->GetMatrix(), pose->GetOffset()});
}

void StatisticalShapeModel3D::Update()
{
  m_Landmarks = vesk::ToLandmarks(m_Shape);
  for (PointType& landmark : m_Landmarks)
    landmark = m_Pose->TransformPoint(landmark);
}

void StatisticalShapeModel3D::SetLandmarkCandidatePosition(unsigned int landmark, const PointType& position)
{
  m_Candidates[landmark] = position;
}

auto StatisticalShapeModel3D::CreateMesh() -> MeshType::Pointer
{
  Update();
  vesk::TriangleMesh mesh{m_Landmarks, m_Statistics.triangles};
  if (vesk::Determinant(m_Pose->GetMatrix()) < 0)
    for (vesk::Triangle& triangle : mesh.triangles)
      std::swap(triangle[1], triangle[2]);
  return vesk::MakeInteractiveMesh(mesh);
}

void StatisticalShapeModel3D::SetResolution(unsigned int level)
{
  m_Resolution = level;
  Modified();
}

const LandmarkAppearanceModel* StatisticalShapeModel3D::GetLandmarkAppearance(unsigned int landmark) const
{
  return CurrentLevel().landmarks[landmark].record.get();
}

void StatisticalShapeModel3D::SetLandmarkReliability(unsigned int landmark, unsigned int finestLevel,
                                                     double reliability)
{
  if (!(reliability >= 0 && reliability <= 1))
    VESK_THROW("A reliability must lie between 0 and 1, not at " << reliability);
  for (unsigned int level = finestLevel; level < m_Appearance.size(); ++level)
    m_Appearance[level].landmarks[landmark].reliability = static_cast<float>(reliability);
  Modified();
}

const vesk::AppearanceLevel& StatisticalShapeModel3D::CurrentLevel() const
{
  if (m_Resolution >= m_Appearance.size())
    VESK_THROW("The model has no appearance for resolution " << m_Resolution);
  return m_Appearance[m_Resolution];
}

} // namespace itk
