#include "shapesearch/ShapeModelSegmentationForceEquilibriumFilter.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/Parallel.h"
#include "platform/data/Space.h"
#include "shapesearch/ImagePyramid.h"
#include "shapesearch/MeshRelaxation.h"
#include "shapesearch/PoseFit.h"
#include "shapesearch/ShapeFit.h"
#include "shapesearch/SurfaceCut.h"
#include "shapesearch/appearance/LandmarkAppearanceEvaluatorFactory.h"

#include <algorithm>
#include <iostream>

namespace itk
{
namespace
{

using Filter = ShapeModelSegmentationForceEquilibriumFilter;
using vesk::Point3D;
using vesk::Vector3D;

constexpr unsigned int kRelaxationSteps = 10;

std::vector<Vector3D> AveragedWithNeighbours(const std::vector<Vector3D>& values, const vesk::IndexedMesh& mesh)
{
  std::vector<Vector3D> averages = values;
  for (unsigned int point = 0; point < values.size(); ++point)
  {
    for (const unsigned int edge : mesh.GetPointEdges(point))
      averages[point] += values[mesh.GetOtherPoint(point, edge)];
    averages[point] /= mesh.GetPointEdges(point).size() + 1.0;
  }
  return averages;
}

vesk::Movement MovementBetween(std::span<const Point3D> from, std::span<const Point3D> to)
{
  vesk::Movement movement;
  for (std::size_t i = 0; i < from.size(); ++i)
  {
    const double distance = from[i].EuclideanDistanceTo(to[i]);
    movement.mean += distance;
    movement.maximum = std::max(movement.maximum, distance);
  }
  movement.mean /= from.size();
  return movement;
}

/// World points as a shape vector in the model's own coordinates. A singular pose counts as the identity.
vnl_vector<double> InModelCoordinates(std::span<const Point3D> points, const Filter::ModelType& model)
{
  const vesk::AffineTransform3D pose = model.GetPose();
  const vesk::AffineTransform3D worldToModel = pose.IsInvertible() ? pose.GetInverse() : vesk::AffineTransform3D();

  vnl_vector<double> shape(3 * points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    std::ranges::copy(worldToModel.TransformPoint(points[i]), &shape[3 * i]);
  return shape;
}

vnl_matrix<double> ComponentsInUse(const Filter::ModelType& model)
{
  vnl_matrix<double> components(model.GetMean().size(), model.GetNumberOfParameters());
  for (unsigned int k = 0; k < components.columns(); ++k)
    components.set_column(k, model.GetPrincipalComponent(k));
  return components;
}

vnl_vector<double> VariancesInUse(const Filter::ModelType& model)
{
  vnl_vector<double> variances(model.GetNumberOfParameters());
  for (unsigned int k = 0; k < variances.size(); ++k)
    variances[k] = model.GetVariance(k);
  return variances;
}

} // namespace

/// What one update works with. It holds everything that the evaluators borrow, because an observer may take the
/// filter's inputs away between two iterations.
struct Filter::Search
{
  ModelType::Pointer model;
  MeshType::Pointer mesh;
  InputImageType::ConstPointer image;
  TransformType::ConstPointer worldToIndex;
  vesk::FeatureImages featureImages;
  std::vector<LandmarkAppearanceEvaluator::Pointer> evaluators;
  std::vector<float> landmarkWeights; ///< empty for unweighted fits
  std::optional<vesk::ShapeFit> shapeFit;
};

Filter::ShapeModelSegmentationForceEquilibriumFilter() : m_ImagePyramid(PyramidType::New()) {}

Filter::~ShapeModelSegmentationForceEquilibriumFilter() = default;

void Filter::ConvertIndexToWorldTransform(const vesk::AffineTransform3D& indexToWorld, TransformType* target)
{
  target->SetMatrix(indexToWorld.matrix);
  target->SetOffset(indexToWorld.offset);
}

void Filter::SetModel(ModelType::Pointer model)
{
  if (model == m_Model)
    return;
  m_Model = model;
  m_Mesh = nullptr;
  m_Graph.reset();
  Modified();
}

Filter::MeshType::Pointer Filter::GetMesh()
{
  if (!m_Mesh)
  {
    RequireModel();
    m_Mesh = m_Model->CreateMesh();
  }
  return m_Mesh;
}

void Filter::SetStartMesh(MeshType::Pointer mesh)
{
  if (!mesh || mesh == m_Mesh)
    return;
  m_Mesh = mesh;
  m_Graph.reset();
}

void Filter::BuildImagePyramid()
{
  RequireModel();
  if (!GetInput())
    VESK_THROW("Input image not set!");
  if (!m_ImagePyramid)
    m_ImagePyramid = PyramidType::New();
  vesk::UpdatePyramid(*m_ImagePyramid, *GetInput(), m_Model->GetNumberOfResolutions());
}

void Filter::SetImagePyramid(PyramidType* pyramid)
{
  if (pyramid == m_ImagePyramid)
    return;
  m_ImagePyramid = pyramid;
  Modified();
}

Filter::PyramidType* Filter::GetImagePyramid() const
{
  return m_ImagePyramid;
}

void Filter::SetSearchHalfRange(int halfRange)
{
  if (halfRange == m_SearchHalfRange)
    return;
  m_SearchHalfRange = halfRange;
  m_Graph.reset();
  Modified();
}

void Filter::SetMaximumNeighbourShift(unsigned int shift)
{
  if (shift == m_MaximumNeighbourShift)
    return;
  m_MaximumNeighbourShift = shift;
  m_Graph.reset();
  Modified();
}

void Filter::GenerateData()
{
  RequireSearchableModel();

  Search search;
  search.model = m_Model;
  search.image = ChooseSearchImage();
  ReadLandmarkWeights(search);
  CreateEvaluators(search);
  PrepareMesh();
  search.mesh = m_Mesh;

  vesk::TerminationTest termination(m_Termination, m_MaximumNumberOfIterations, m_RequireConsecutiveConvergence);
  m_MovesTooLarge = 0;
  while (!m_Abort)
  {
    if (m_Model != search.model || m_Mesh != search.mesh)
      VESK_THROW("The model or the mesh was replaced during the search!");
    Iterate(search);
    if (termination.IsDoneAfter(m_Movement))
      break;
  }
  vesk::ReportMovesTooLarge(m_MovesTooLarge);
}

void Filter::RequireModel() const
{
  if (!m_Model)
    VESK_THROW("Model not set!");
}

void Filter::RequireSearchableModel() const
{
  RequireModel();
  const unsigned int landmarks = m_Model->GetNumberOfLandmarks();
  if (landmarks == 0)
    VESK_THROW("Model has no landmarks!");
  if (m_Model->GetResolution() >= m_Model->GetNumberOfResolutions())
    VESK_THROW("Model has no resolution " << m_Model->GetResolution() << "!");
  if (m_Mesh && m_Mesh->GetNumberOfPoints() != landmarks)
    VESK_THROW("Mesh has " << m_Mesh->GetNumberOfPoints() << " points for " << landmarks << " landmarks!");
}

const Filter::InputImageType* Filter::ChooseSearchImage()
{
  if (m_UseInputImageOnly)
    return GetInput();
  BuildImagePyramid();
  return vesk::ImageAtResolution(*m_ImagePyramid, m_Model->GetResolution());
}

void Filter::ReadLandmarkWeights(Search& search) const
{
  if (!m_UseLandmarkWeights)
    return;
  for (unsigned int i = 0; i < m_Model->GetNumberOfLandmarks(); ++i)
  {
    const float weight = search.landmarkWeights.emplace_back(m_Model->GetLandmarkReliability(i));
    if (weight < 0 || weight > 1)
      VESK_PRINT << "Error: Weight out of bounds!";
  }
}

void Filter::CreateEvaluators(Search& search)
{
  search.worldToIndex = m_WorldToIndexTransform = vesk::WorldToIndexTransform(*search.image);
  for (unsigned int i = 0; i < m_Model->GetNumberOfLandmarks(); ++i)
  {
    const LandmarkAppearanceModel* appearance = m_Model->GetLandmarkAppearance(i);
    const auto evaluator = LandmarkAppearanceEvaluatorFactory::CreateEvaluator(appearance);
    if (!evaluator)
      VESK_THROW("Landmark " << i << " has no evaluator!");
    if (appearance && appearance->GetType() == AppearanceType::LocalJet && search.featureImages.empty())
      search.featureImages = vesk::MakeFeatureImages(*search.image);

    evaluator->SetImage(search.image, search.worldToIndex);
    evaluator->m_FeatureImages = &search.featureImages;
    evaluator->SetAppearanceModel(appearance);
    evaluator->m_StepSize = static_cast<float>(m_Model->GetSamplingStep());
    evaluator->m_MinValue = m_Model->GetLandmarkMinValue(i);
    evaluator->m_MaxValue = m_Model->GetLandmarkMaxValue(i);
    search.evaluators.push_back(evaluator);
  }
}

void Filter::PrepareMesh()
{
  if (!GetMesh()->HasTables())
    m_Mesh->BuildCellLinks();
  if (!m_KeepMeshPositions)
    ResetMeshToModel();
  m_Displacements.resize(m_Model->GetNumberOfLandmarks(), Vector3D(0.0));
}

void Filter::ResetMeshToModel()
{
  m_Model->Update();
  m_Mesh->SetPositions(m_Model->GetLandmarkPositions());

  // A pose that has been mirrored since the mesh was made turns it inside out, and every profile with it.
  if (vesk::EnclosedVolume(m_Mesh->GetPositions(), m_Mesh->GetFaces()) < 0)
  {
    m_Mesh->SetTriangleMesh(m_Model->CreateMesh()->GetTriangleMesh());
    m_Mesh->BuildCellLinks();
    m_Graph.reset();
  }
}

void Filter::Iterate(Search& search)
{
  m_Model->Update();
  const Points start(m_Mesh->GetPositions().begin(), m_Mesh->GetPositions().end());
  m_PointNormals = vesk::PointNormals(start, m_Mesh->GetFaces());

  ScoreCandidates(search);
  ChooseDisplacements();
  const Points candidates = ProposeCandidates();
  if (m_FitPoseAndShape)
  {
    FitPose(search);
    FitShape(search, candidates);
    MoveMesh(candidates);
  }
  InvokeEvent(ProgressEvent());
  m_Movement = MovementBetween(search.mesh->GetPositions(), m_FitPoseAndShape ? start : candidates);
}

unsigned int Filter::GetNumberOfCandidates() const
{
  if (m_SearchHalfRange < 0)
    VESK_THROW("The search half range is negative!");
  return 2u * m_SearchHalfRange + 1;
}

/// Millimetres along the normal.
float Filter::CandidateOffset(unsigned int candidate) const
{
  const int steps = static_cast<int>(candidate) - m_SearchHalfRange;
  return static_cast<float>(m_Model->GetSamplingStep() * steps * m_StepFactor);
}

void Filter::ScoreCandidates(const Search& search)
{
  const auto points = m_Mesh->GetPositions();
  const unsigned int candidates = GetNumberOfCandidates();
  m_CandidateCosts.assign(points.size() * candidates, 0.0f);
  // Each landmark has an evaluator of its own, so the landmarks can be scored side by side. The first landmark that
  // fails gives the error, as it would in turn.
  vesk::ForEachInParallel(0, points.size(), [&](SizeValueType i) {
    const Vector3D& normal = m_PointNormals[i];
    const float weight = m_WeightCostsByReliability ? m_Model->GetLandmarkReliability(i) : 1.0f;
    for (unsigned int c = 0; c < candidates; ++c)
      m_CandidateCosts[i * candidates + c] =
        weight * search.evaluators[i]->GetCost(points[i] + normal * CandidateOffset(c), normal);
  });
}

void Filter::ChooseDisplacements()
{
  if (m_CandidateSelectionMode == CheapestCandidate || m_CandidateSelectionMode == GraphCut)
  {
    const auto choices = m_CandidateSelectionMode == GraphCut ? CutCandidates() : CheapestCandidates();
    for (std::size_t i = 0; i < choices.size(); ++i)
      m_Displacements[i] = m_PointNormals[i] * CandidateOffset(choices[i]);
  }
  if (m_SmoothDisplacements)
    m_Displacements = AveragedWithNeighbours(m_Displacements, *m_Mesh);
}

std::vector<unsigned int> Filter::CheapestCandidates() const
{
  const unsigned int candidates = GetNumberOfCandidates();
  std::vector<unsigned int> choices;
  for (auto row = m_CandidateCosts.begin(); row != m_CandidateCosts.end(); row += candidates)
    choices.push_back(std::min_element(row, row + candidates) - row);
  return choices;
}

std::vector<unsigned int> Filter::CutCandidates()
{
  if (!m_Graph)
  {
    std::vector<vesk::SurfaceCut::Neighbours> neighbours;
    for (const MeshEdge& edge : m_Mesh->GetEdges())
      neighbours.emplace_back(edge.first, edge.second);
    m_Graph = std::make_unique<vesk::SurfaceCut>(m_Mesh->GetNumberOfPoints(), neighbours, GetNumberOfCandidates(),
                                                 m_MaximumNeighbourShift);
  }
  return m_Graph->Choose(m_CandidateCosts);
}

/// Returns the chosen positions and tells the model about them. From here on the displacements start at the model's
/// landmarks rather than at the mesh, which is what the pose fit needs.
Filter::Points Filter::ProposeCandidates()
{
  const auto points = m_Mesh->GetPositions();
  Points candidates(points.size());
  for (unsigned int i = 0; i < points.size(); ++i)
  {
    candidates[i] = points[i] + m_Displacements[i];
    m_Model->SetLandmarkCandidatePosition(i, candidates[i]);
    m_Displacements[i] = candidates[i] - m_Model->GetLandmarkPosition(i);
    if (m_WeightDisplacementsByReliability)
      m_Displacements[i] *= m_Model->GetLandmarkReliability(i);
  }
  return candidates;
}

void Filter::FitPose(const Search& search)
{
  const auto fit = vesk::FitSimilarity(m_Model->GetLandmarkPositions(), m_Displacements, search.landmarkWeights);
  if (!fit)
    return;
  m_Model->SetPose(*fit * m_Model->GetPose());
  m_Model->Update();
}

void Filter::FitShape(Search& search, const Points& candidates)
{
  if (m_Model->GetNumberOfParameters() == 0)
    return;
  if (!search.shapeFit || search.shapeFit->GetNumberOfParameters() != m_Model->GetNumberOfParameters())
    search.shapeFit.emplace(m_Model->GetMean(), ComponentsInUse(*m_Model), search.landmarkWeights);

  const auto step = search.shapeFit->Step(m_Model->GetShapeVector(), InModelCoordinates(candidates, *m_Model));
  if (!step)
    return;
  vnl_vector<double> parameters = m_Model->GetShapeParameters() + *step;
  if (m_ShapeConstraintMode == ClampEachParameter)
    vesk::ClampShapeParameters(parameters, VariancesInUse(*m_Model), m_Model->GetResolution());
  else if (m_ShapeConstraintMode == ChiSquareLimit)
    vesk::LimitShapeByChiSquare(parameters, VariancesInUse(*m_Model));
  m_Model->SetShapeParameters(parameters);
  m_Model->Update();
}

void Filter::MoveMesh(const Points& candidates)
{
  const Points& landmarks = m_Model->GetLandmarkPositions();
  if (m_MeshFollowsModel)
    m_Mesh->SetPositions(landmarks);
  else
    m_Mesh->SetPositions(vesk::Relax(m_Mesh->GetPositions(), candidates, landmarks, m_Mesh->GetEdges(),
                                     {.externalWeight = m_ExternalWeight,
                                      .springWeight = m_SpringWeight,
                                      .steps = kRelaxationSteps,
                                      .movesTooLarge = &m_MovesTooLarge}));
}

} // namespace itk
