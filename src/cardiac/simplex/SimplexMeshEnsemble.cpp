#include "cardiac/simplex/SimplexMeshEnsemble.h"

#include "platform/common/Error.h"

namespace
{

SimplexMeshEnsemble::PointType MeanOfVertices(const SimplexMeshEnsemble::MeshType& mesh)
{
  itk::Vector<double, 3> sum(0.0);
  for (const auto& [vertex, point] : mesh.GetPoints()->CastToSTLConstContainer())
    sum += point.GetVectorFromOrigin();
  return SimplexMeshEnsemble::PointType(0.0) + sum / mesh.GetNumberOfPoints();
}

} // namespace

void SimplexMeshEnsemble::AddSimplexMesh(int id, MeshType::Pointer mesh)
{
  if (!mesh)
    VESK_THROW_FROM("SimplexMeshEnsemble", "Mesh " << id << " of the ensemble is null");

  mesh->DisconnectPipeline();
  m_Meshes->InsertElement(id, mesh);
  m_Centers->DeleteIndex(id);
  if (mesh->GetNumberOfPoints() > 0)
    m_Centers->InsertElement(id, MeanOfVertices(*mesh));
}

void SimplexMeshEnsemble::RemoveSimplexMesh(int id)
{
  m_Meshes->DeleteIndex(id);
  m_Centers->DeleteIndex(id);

  const auto dependencies = m_Dependencies->CastToSTLConstContainer();
  for (const auto& [dependency, pair] : dependencies)
    if (pair[0] == id || pair[1] == id)
      RemoveDependency(dependency);
}

SimplexMeshEnsemble::MeshType::Pointer SimplexMeshEnsemble::GetSimplexMesh(int id) const
{
  return m_Meshes->IndexExists(id) ? m_Meshes->GetElement(id) : nullptr;
}

std::optional<SimplexMeshEnsemble::PointType> SimplexMeshEnsemble::GetSimplexCenter(int id) const
{
  if (!m_Centers->IndexExists(id))
    return std::nullopt;
  return m_Centers->GetElement(id);
}

void SimplexMeshEnsemble::SetDistanceBetween(int first, int second, double distance)
{
  m_Distances->InsertElement(FindOrAddDependency(first, second), distance);
}

void SimplexMeshEnsemble::SetToleranceBetween(int first, int second, double tolerance)
{
  m_Tolerances->InsertElement(FindOrAddDependency(first, second), tolerance);
}

void SimplexMeshEnsemble::SetRelationshipBetween(int first, int second, int relationship)
{
  m_Relationships->InsertElement(FindOrAddDependency(first, second), relationship);
}

void SimplexMeshEnsemble::RemoveDependency(int id)
{
  m_Dependencies->DeleteIndex(id);
  m_Distances->DeleteIndex(id);
  m_Tolerances->DeleteIndex(id);
  m_Relationships->DeleteIndex(id);
}

std::vector<SimplexMeshEnsemble::Dependency> SimplexMeshEnsemble::GetDependencies() const
{
  std::vector<Dependency> dependencies;
  for (const auto& [id, pair] : m_Dependencies->CastToSTLConstContainer())
  {
    Dependency dependency{.id = id, .first = pair[0], .second = pair[1]};
    if (!m_Distances->GetElementIfIndexExists(id, &dependency.distance) ||
        !m_Tolerances->GetElementIfIndexExists(id, &dependency.tolerance) ||
        !m_Relationships->GetElementIfIndexExists(id, &dependency.relationship))
      VESK_THROW_FROM("SimplexMeshEnsemble", "The dependency of mesh "
                                               << pair[0] << " on mesh " << pair[1]
                                               << " needs a distance, a tolerance and a relationship");
    dependencies.push_back(dependency);
  }
  return dependencies;
}

int SimplexMeshEnsemble::FindOrAddDependency(int first, int second)
{
  const MeshPair wanted(std::array{first, second}.data());
  int lastId = 0;
  for (const auto& [id, pair] : m_Dependencies->CastToSTLConstContainer())
  {
    if (pair == wanted)
      return id;
    lastId = id;
  }
  m_Dependencies->InsertElement(lastId + 1, wanted);
  return lastId + 1;
}
