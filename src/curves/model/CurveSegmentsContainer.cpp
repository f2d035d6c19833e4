#include "curves/model/CurveSegmentsContainer.h"

#include "platform/common/Error.h"
#include "platform/data/PlaneGeometry.h"

namespace vesk
{

CurveSegmentsContainer::CurveSegmentsContainer() : m_PointSet(PointSetType::New())
{
  m_PointSet->SetPoints(PointSetType::PointsContainer::New());
  m_PointSet->SetPointData(PointSetType::PointDataContainer::New());
}

CurveSegmentsContainer::~CurveSegmentsContainer()
{
  while (!m_Curves.empty())
    RemoveCurveSegmentRoot(m_Curves.begin()->first);
}

int CurveSegmentsContainer::AddCurveSegmentRoot(CurveSegmentRoot* root)
{
  StoreCurve(m_LastCurveId + 1, root);
  return m_LastCurveId;
}

void CurveSegmentsContainer::AddMissingCurves(const CurveSegmentsContainer& pattern)
{
  for (const auto& [curveId, root] : pattern.m_Curves)
    if (!HasCurve(curveId))
      StoreCurve(curveId, CurveSegmentRoot::New());
}

bool CurveSegmentsContainer::RemoveCurveSegmentRoot(int curveId)
{
  const auto curve = m_Curves.extract(curveId);
  if (curve && curve.mapped()->GetCurveSegmentsContainer() == this)
    curve.mapped()->SetCurveSegmentsContainer(nullptr);
  return !curve.empty();
}

CurveSegmentRoot* CurveSegmentsContainer::GetCurveSegmentRoot(int curveId) const
{
  const auto found = m_Curves.find(curveId);
  return found == m_Curves.end() ? nullptr : found->second.GetPointer();
}

void CurveSegmentsContainer::SetInteractable(int id, bool interactable)
{
  if (HoldsPoint(id))
    GetPointDataContainer()[id].interactable = interactable;
}

int CurveSegmentsContainer::SearchPoint(const CurvePoint& position, float distance, int maxLevel,
                                        const Geometry2D* plane, const Geometry3D* placement) const
{
  const auto inWorld = [placement](const CurvePoint& point) {
    return placement ? placement->IndexToWorld(Widen(point)) : Widen(point);
  };
  const auto asSeen = [plane](const Point3D& point) { return plane ? plane->Project(point) : point; };
  const Point3D target = asSeen(Widen(position));

  int nearest = -1;
  float least = SquaredPickRadius(distance);
  for (int id = 0; HoldsPoint(id); ++id)
  {
    if (maxLevel >= 0 && GetPointDataContainer()[id].level > maxLevel)
      continue;
    if (const float squared = target.SquaredEuclideanDistanceTo(asSeen(inWorld(GetPointsContainer()[id])));
        squared < least)
    {
      least = squared;
      nearest = id;
    }
  }
  return nearest;
}

void CurveSegmentsContainer::StorePoint(int id, const CurvePoint& point, PointDataType record)
{
  if (id >= std::ssize(GetPointsContainer()))
  {
    GetPointsContainer().resize(id + 1, CurvePoint(0.0f));
    GetPointDataContainer().resize(id + 1);
  }
  GetPointsContainer()[id] = point;
  GetPointDataContainer()[id] = record;
}

int CurveSegmentsContainer::Checked(int id) const
{
  if (!HoldsPoint(id))
    VESK_THROW("There is no point " << id << ".");
  return id;
}

void CurveSegmentsContainer::StoreCurve(int curveId, CurveSegmentRoot* root)
{
  m_Curves[curveId] = root;
  m_LastCurveId = std::max(m_LastCurveId, curveId);
  root->SetCurveSegmentsContainer(this);
}

float SquaredPickRadius(float radius)
{
  const float squared = radius * radius;
  return squared == 0 ? 1e-6f : squared;
}

} // namespace vesk
