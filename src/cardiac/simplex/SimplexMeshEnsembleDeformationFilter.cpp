#include "cardiac/simplex/SimplexMeshEnsembleDeformationFilter.h"

#include "platform/common/Error.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

using Record = itk::VUBSimplexMeshGeometry;
using MeshType = SimplexMeshEnsemble::MeshType;

constexpr unsigned int kWideRigidityRadius = 8;
constexpr int kIterationsPerAdaptation = 10;
constexpr double kAdaptationRate = 0.5;
/// Up to this height above its neighbours, a vertex is off their plane by rounding alone.
constexpr double kFlatMM = 1e-10;

void FetchNeighbors(Record& record, const MeshType& mesh)
{
  for (int i = 0; i < 3; ++i)
    record.neighbors[i] = mesh.GetPoint(record.neighborIndices[i]);
}

/// `height` is that of the vertex above the plane of its neighbours.
double SineOfSimplexAngle(const Record& record, double height)
{
  // On a flat patch the sphere radius has no meaning.
  if (std::abs(height) <= kFlatMM)
    return 0.0;
  // Rounding can leave the sphere a little smaller than the circle on it.
  return std::copysign(std::min(record.circleRadius / record.sphereRadius, 1.0), -height);
}

void MoveVertex(MeshType& mesh, MeshType::PointIdentifier vertex, Record& record, const Record::VectorType& move)
{
  record.oldPos = record.pos;
  record.pos += move;
  mesh.SetPoint(vertex, record.pos);
}

std::unique_ptr<Record> OutputRecord(const Record& record)
{
  auto copy = std::make_unique<Record>();
  copy->neighborIndices = record.neighborIndices;
  copy->neighbors = record.neighbors;
  copy->pos = record.pos;
  copy->oldPos = record.oldPos;
  copy->eps = record.eps;
  copy->referenceMetrics = record.referenceMetrics;
  copy->distance = record.distance;
  copy->meanCurvature = record.meanCurvature;
  copy->internalForce = record.internalForce;
  copy->externalForce = record.externalForce;
  copy->neighborSet = record.neighborSet;
  copy->rigidityFlag = record.rigidityFlag;
  return copy;
}

MeshType::Pointer OutputMesh(MeshType& mesh)
{
  const auto output = MeshType::New();
  output->SetPoints(mesh.GetPoints());
  output->SetPointData(mesh.GetPointData());
  output->SetCells(mesh.GetCells());
  // Whichever mesh is the last to hold the cells releases them, and has to know how.
  output->SetCellsAllocationMethod(mesh.GetCellsAllocationMethod());
  output->SetLastCellId(mesh.GetLastCellId());
  for (const auto& [vertex, record] : mesh.GetGeometryData()->CastToSTLContainer())
    output->GetGeometryData()->InsertElement(vertex, OutputRecord(*record).release());
  output->BuildCellLinks();
  return output;
}

} // namespace

SimplexMeshEnsembleDeformationFilter::SimplexMeshEnsembleDeformationFilter() = default;
SimplexMeshEnsembleDeformationFilter::~SimplexMeshEnsembleDeformationFilter() = default;

void SimplexMeshEnsembleDeformationFilter::SetInputEnsemble(SimplexMeshEnsemble* ensemble)
{
  m_InputEnsemble = ensemble;
  StartNewOutput();
}

SimplexMeshEnsemble* SimplexMeshEnsembleDeformationFilter::GetOutputEnsemble()
{
  return m_UnclaimedOutput ? m_UnclaimedOutput.release() : m_OutputEnsemble;
}

void SimplexMeshEnsembleDeformationFilter::AddAttractor(const PointType& point)
{
  m_Attractors.push_back(point);
}

void SimplexMeshEnsembleDeformationFilter::Update()
{
  VerifyInput();
  Initialize();
  for (m_Step = 0; m_Step < m_Iterations; ++m_Step, ++m_IterationCount)
  {
    ComputeGeometry();
    if (m_IterationCount > 0 && m_IterationCount % kIterationsPerAdaptation == 0)
      UpdateReferenceMetrics();
    ComputeDisplacement();
    Advance();
  }
  ComputeOutput();
}

bool SimplexMeshEnsembleDeformationFilter::GetsForces(int meshId) const
{
  if (!m_IsLVDeformation)
    return meshId == m_MeshToDeformRV;
  return meshId == kSecondMesh || m_MeshToDeformLV == kFirstMesh;
}

bool SimplexMeshEnsembleDeformationFilter::Moves(int meshId) const
{
  if (!m_IsLVDeformation)
    return meshId == m_MeshToDeformRV;
  return meshId != kFirstMesh || m_MeshToDeformLV != kSecondMesh;
}

auto SimplexMeshEnsembleDeformationFilter::ForcesOn(int meshId) const -> std::vector<Force>
{
  using enum Force;
  if (m_IsLVDeformation)
    return meshId == kFirstMesh ? std::vector{Classic} : std::vector{RepulsionAndAttraction, Model};

  switch (m_DeformMethodRV)
  {
    case 1:
      return {Model};
    case 2:
      return {RepulsionAndBalloon};
    case 3:
      return {RepulsionAndAttraction, Model};
    default:
      return {};
  }
}

void SimplexMeshEnsembleDeformationFilter::VerifyInput() const
{
  if (!m_InputEnsemble)
    VESK_THROW("No input ensemble is set");
  for (const auto& [meshId, mesh] : m_InputEnsemble->GetSimplexMeshes())
    VerifyRecords(meshId, *mesh);
  if (m_Iterations <= 0)
    return;

  if (m_AttractorsOn && RequireMesh(kFirstMesh)->GetNumberOfPoints() == 0)
    VESK_THROW("Mesh " << kFirstMesh << " has no vertex for the attractors to pull on");
  for (const int meshId : {kFirstMesh, kSecondMesh})
  {
    if (!GetsForces(meshId))
      continue;
    RequireMesh(meshId);
    for (const Force force : ForcesOn(meshId))
      VerifyForce(meshId, force);
  }
}

void SimplexMeshEnsembleDeformationFilter::VerifyRecords(int meshId, MeshType& mesh) const
{
  const auto records = mesh.GetGeometryData();
  if (!records || records->Size() != mesh.GetNumberOfPoints())
    VESK_THROW("Mesh " << meshId << " needs one geometry record for each vertex");

  for (const auto& [vertex, point] : mesh.GetPoints()->CastToSTLConstContainer())
  {
    Record* record = nullptr;
    if (!records->GetElementIfIndexExists(vertex, &record) || !record)
      VESK_THROW("Vertex " << vertex << " of mesh " << meshId << " has no geometry record");
    for (const auto neighbor : record->neighborIndices)
      if (neighbor == vertex || !mesh.GetPoints()->IndexExists(neighbor))
        VESK_THROW("Vertex " << vertex << " of mesh " << meshId << " lacks a neighbour");
  }
}

void SimplexMeshEnsembleDeformationFilter::VerifyForce(int meshId, Force force) const
{
  switch (force)
  {
    case Force::Classic:
      if (m_GradientOn)
        VerifyImages(/*usesSpeed=*/true);
      break;
    case Force::Model:
      VerifyImages(/*usesSpeed=*/m_Kappa > 0.0);
      break;
    case Force::RepulsionAndBalloon:
    case Force::RepulsionAndAttraction:
      for (const auto& dependency : m_InputEnsemble->GetDependencies())
        if (dependency.first == meshId)
          RequireMesh(dependency.second);
      break;
  }
}

void SimplexMeshEnsembleDeformationFilter::VerifyImages(bool usesSpeed) const
{
  if (!m_GradientImage || !m_GradientImage->GetBufferPointer())
    VESK_THROW("No gradient image is set");
  const auto& region = m_GradientImage->GetBufferedRegion();
  if (region.GetIndex() != itk::Index<3>{})
    VESK_THROW("The gradient image must start at index 0");
  if (usesSpeed && (!m_SpeedImage || !m_SpeedImage->GetBufferPointer() || m_SpeedImage->GetBufferedRegion() != region))
    VESK_THROW("No speed image of the gradient image's size is set");
}

MeshType::Pointer SimplexMeshEnsembleDeformationFilter::RequireMesh(int meshId) const
{
  const auto mesh = m_InputEnsemble->GetSimplexMesh(meshId);
  if (!mesh)
    VESK_THROW("The ensemble has no mesh " << meshId);
  return mesh;
}

auto SimplexMeshEnsembleDeformationFilter::SelectRecords(const MeshType& mesh) -> GeometryMapType::STLContainerType&
{
  m_Data = mesh.GetGeometryData();
  return m_Data->CastToSTLContainer();
}

void SimplexMeshEnsembleDeformationFilter::Initialize()
{
  m_Data = nullptr;
  m_Dependencies = m_InputEnsemble->GetDependencies();
  for (const auto& [meshId, mesh] : m_InputEnsemble->GetSimplexMeshes())
    RenewRecords(*mesh);
  AssignAttractors();
}

void SimplexMeshEnsembleDeformationFilter::RenewRecords(MeshType& mesh)
{
  const auto neighborhood = [&](MeshType::PointIdentifier vertex, unsigned int radius) {
    return std::make_shared<const Record::NeighborSetType>(mesh.GetNeighborSet(vertex, radius));
  };

  for (auto& [vertex, record] : SelectRecords(mesh))
  {
    auto renewed = std::make_unique<Record>();
    renewed->neighborIndices = record->neighborIndices;
    renewed->rigidityFlag = record->rigidityFlag;
    renewed->pos = renewed->oldPos = mesh.GetPoint(vertex);
    FetchNeighbors(*renewed, mesh);
    renewed->neighborSet = neighborhood(vertex, record->rigidityFlag < 1 ? kWideRigidityRadius : m_Rigidity);
    renewed->attractorNeighborSet = neighborhood(vertex, m_AttractorInfluence);
    delete std::exchange(record, renewed.release());
  }
}

void SimplexMeshEnsembleDeformationFilter::AssignAttractors()
{
  m_AttractorClosestPoints.clear();
  const auto mesh = m_InputEnsemble->GetSimplexMesh(kFirstMesh);
  if (!m_AttractorsOn || !mesh || mesh->GetNumberOfPoints() == 0)
    return;

  const auto& points = mesh->GetPoints()->CastToSTLConstContainer();
  for (const PointType& attractor : m_Attractors)
  {
    const auto distance = [&](const auto& entry) { return entry.second.SquaredEuclideanDistanceTo(attractor); };
    m_AttractorClosestPoints.push_back(std::ranges::min_element(points, {}, distance)->first);
  }
}

void SimplexMeshEnsembleDeformationFilter::ComputeGeometry()
{
  m_Vertices.clear();
  for (const auto& [meshId, mesh] : m_InputEnsemble->GetSimplexMeshes())
  {
    auto& vertices = m_Vertices[meshId];
    for (const auto& [vertex, record] : SelectRecords(*mesh))
    {
      FetchNeighbors(*record, *mesh);
      record->ComputeGeometry();

      const auto& [a, b, c] = record->neighbors;
      itk::CrossProduct(record->normal, b - a, c - a);
      record->normal.Normalize();
      const VectorType normal = NormalOf(*record);

      const double height = (record->pos - a) * normal;
      const double sinPhi = SineOfSimplexAngle(*record, height);
      record->phi = std::asin(sinPhi);
      record->meanCurvature = std::abs(sinPhi / record->circleRadius);

      const PointType foot = record->pos - normal * height;
      record->distance = foot.EuclideanDistanceTo(record->circleCenter);
      record->eps = ComputeBarycentricCoordinates(foot, *record);

      vertices.push_back({record->pos, normal});
    }
  }
}

void SimplexMeshEnsembleDeformationFilter::UpdateReferenceMetrics()
{
  for (const auto& [meshId, mesh] : m_InputEnsemble->GetSimplexMeshes())
  {
    const auto& records = SelectRecords(*mesh);
    for (const auto& [vertex, record] : records)
    {
      std::array<double, 3> curvatures;
      for (int i = 0; i < 3; ++i)
        curvatures[i] = records.at(record->neighborIndices[i])->meanCurvature;
      const double mean = (curvatures[0] + curvatures[1] + curvatures[2]) / 3.0;

      for (int i = 0; i < 3; ++i)
      {
        const double excess = mean == 0.0 ? 0.0 : (curvatures[i] - mean) / mean;
        const double target = Record::kThird + m_Gamma * excess;
        record->referenceMetrics[i] += kAdaptationRate * (target - record->referenceMetrics[i]);
      }
      mesh->SetPointData(vertex, record->meanCurvature);
    }
  }
}

void SimplexMeshEnsembleDeformationFilter::ComputeDisplacement()
{
  if (GetsForces(kFirstMesh))
    ComputeForces(kFirstMesh);
  if (m_AttractorsOn)
    ComputeRemainingAttractorForces();
  if (GetsForces(kSecondMesh))
    ComputeForces(kSecondMesh);
}

void SimplexMeshEnsembleDeformationFilter::ComputeForces(int meshId)
{
  const auto mesh = RequireMesh(meshId);
  const auto forces = ForcesOn(meshId);
  for (const auto& [vertex, record] : SelectRecords(*mesh))
  {
    ComputeInternalForce(*record, mesh);
    for (const Force force : forces)
      switch (force)
      {
        case Force::Classic:
          ComputeExternalForceOriginal(meshId, *record);
          break;
        case Force::Model:
          ComputeExternalForce(meshId, *record);
          break;
        case Force::RepulsionAndBalloon:
          ComputeRepulsionAndBalloonForce(meshId, *record);
          break;
        case Force::RepulsionAndAttraction:
          ComputeRepulsionAndAttractionForce(meshId, *record);
          break;
      }
  }
}

void SimplexMeshEnsembleDeformationFilter::Advance()
{
  for (const auto& [meshId, mesh] : m_InputEnsemble->GetSimplexMeshes())
  {
    SelectRecords(*mesh);
    if (meshId == kFirstMesh)
      AdvanceOriginal(meshId, mesh);
    else if (Moves(meshId))
      AdvanceCoupled(*mesh);
  }
}

void SimplexMeshEnsembleDeformationFilter::AdvanceCoupled(MeshType& mesh)
{
  // The order matters: a vertex sees the halved forces of the neighbours that came before it.
  const auto& records = SelectRecords(mesh);
  for (const auto& [vertex, record] : records)
  {
    VectorType sum(0.0);
    for (const auto neighbor : *record->neighborSet)
      sum += records.at(neighbor)->externalForce;
    record->externalForce *= 0.5;

    const VectorType move = record->internalForce * m_Alpha + record->repulsionForce + record->externalForce +
                            sum / record->neighborSet->size();
    MoveVertex(mesh, vertex, *record, move);
    mesh.SetPointData(vertex, move.GetNorm());
  }
}

void SimplexMeshEnsembleDeformationFilter::AdvanceOriginal(int meshId, MeshType::Pointer mesh)
{
  const auto& records = SelectRecords(*mesh);
  if (!Moves(meshId))
    return;

  const auto imageForce = [](const Record* record) { return record->speedForce + record->externalForce; };
  for (const auto& [vertex, record] : records)
  {
    VectorType external = imageForce(record);
    for (const auto neighbor : *record->neighborSet)
      external += imageForce(records.at(neighbor));
    external /= record->neighborSet->size() + 1;
    if (m_AttractorsOn && record->attractorForceCount > 0)
      external += record->attractorForce * m_Jota / record->attractorForceCount;

    MoveVertex(*mesh, vertex, *record, record->internalForce * m_Alpha + external);
    mesh->SetPointData(vertex, record->pos.GetVectorFromOrigin().GetNorm());
    record->attractorForce.Fill(0.0);
    record->attractorForceCount = 0;
  }
}

void SimplexMeshEnsembleDeformationFilter::ComputeOutput()
{
  StartNewOutput();
  for (const auto& [meshId, mesh] : m_InputEnsemble->GetSimplexMeshes())
    m_OutputEnsemble->AddSimplexMesh(meshId, OutputMesh(*mesh));
  for (const auto& dependency : m_Dependencies)
  {
    m_OutputEnsemble->SetDistanceBetween(dependency.first, dependency.second, dependency.distance);
    m_OutputEnsemble->SetToleranceBetween(dependency.first, dependency.second, dependency.tolerance);
    m_OutputEnsemble->SetRelationshipBetween(dependency.first, dependency.second, dependency.relationship);
  }
}

void SimplexMeshEnsembleDeformationFilter::StartNewOutput()
{
  m_UnclaimedOutput = std::make_unique<SimplexMeshEnsemble>();
  m_OutputEnsemble = m_UnclaimedOutput.get();
}
