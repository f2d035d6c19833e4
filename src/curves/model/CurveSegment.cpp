#include "curves/model/CurveSegment.h"

#include "curves/model/CurveSegmentsContainer.h"
#include "platform/common/Error.h"

namespace vesk
{

CurveSegment::~CurveSegment()
{
  DropChildren();
}

CurveSegmentsContainer* CurveSegment::GetCurveSegmentsContainer() const
{
  return m_Parent ? m_Parent->GetCurveSegmentsContainer() : nullptr;
}

bool CurveSegment::GetClosed() const
{
  return m_Parent && m_Parent->GetClosed();
}

int CurveSegment::GetCurrentPointId() const
{
  const CurveSegmentsContainer* container = GetCurveSegmentsContainer();
  return container ? container->GetCurrentPointId() : -1;
}

void CurveSegment::AdjustCurrentPointId(int id)
{
  if (CurveSegmentsContainer* container = GetCurveSegmentsContainer())
    container->AdjustCurrentPointId(id);
}

int CurveSegment::GetSubPointId(unsigned index) const
{
  return index < m_SubPointIds.size() ? m_SubPointIds[index] : -1;
}

int CurveSegment::GetSupportPointId(unsigned index) const
{
  return index < m_SupportPointIds.size() ? m_SupportPointIds[index] : -1;
}

int CurveSegment::InsertSubPoint(unsigned index, CurvePoint point)
{
  const int id = StoreSubPoint(index, point);
  CreateChildSegments();
  return id;
}

void CurveSegment::InsertSubPoints(unsigned index, const std::vector<CurvePoint>& points)
{
  if (points.empty())
    return;
  // After the first, each insert either leaves the count of children as it is or raises it, and then so does every
  // later one. Only the children of the last insert would be kept.
  InsertSubPoint(index, points.front());
  for (std::size_t k = 1; k < points.size(); ++k)
    StoreSubPoint(index + k, points[k]);
  CreateChildSegments();
}

int CurveSegment::StoreSubPoint(unsigned index, const CurvePoint& point)
{
  const int id = InsertPoint(m_SubPointIds, index, point);
  CurveSegmentsContainer& container = Container();
  if (container.GetAnchor0() == -1)
    container.SetAnchor0(id);
  else if (container.GetAnchor1() == -1)
    container.SetAnchor1(id);
  return id;
}

int CurveSegment::InsertSupportPoint(unsigned index, CurvePoint point)
{
  return InsertPoint(m_SupportPointIds, index, point);
}

int CurveSegment::SetSubPoint(unsigned index, CurvePoint point)
{
  if (index >= m_SubPointIds.size())
    return InsertSubPoint(index, point);
  StorePoint(m_SubPointIds[index], point);
  return m_SubPointIds[index];
}

int CurveSegment::SetSupportPoint(unsigned index, CurvePoint point)
{
  if (index >= m_SupportPointIds.size())
    return InsertSupportPoint(index, point);
  AdjustCurrentPointId(m_SupportPointIds[index]);
  StorePoint(m_SupportPointIds[index], point);
  return m_SupportPointIds[index];
}

CurveSegment* CurveSegment::GetChildSegment(unsigned index)
{
  return index < m_Children.size() ? m_Children[index].GetPointer() : nullptr;
}

const CurveSegment* CurveSegment::GetChildSegment(unsigned index) const
{
  return index < m_Children.size() ? m_Children[index].GetPointer() : nullptr;
}

void CurveSegment::CreateChildSegments()
{
  const bool isRing = m_Level == 0 && GetClosed();
  const std::size_t count = m_SubPointIds.size() + (isRing ? 0 : 1);
  if (count == 0 || count == m_Children.size())
    return;

  std::vector<int> stops = m_SubPointIds;
  if (!isRing)
    stops.insert(stops.begin(), m_StartingPointId);
  stops.push_back(isRing ? m_SubPointIds.front() : m_EndPointId);

  DropChildren();
  for (std::size_t k = 0; k < count; ++k)
  {
    const Pointer& child = m_Children.emplace_back(CurveSegment::New());
    child->m_Parent = this;
    child->m_Level = m_Level + 1;
    child->m_StartingPointId = stops[k];
    child->m_EndPointId = stops[k + 1];
  }
}

void CurveSegment::CopyCurveStructure(const CurveSegment* source)
{
  m_SubPointIds = source->m_SubPointIds;
  m_SupportPointIds = source->m_SupportPointIds;
  if (source->m_Children.empty())
    return;

  CreateChildSegments();
  if (m_Children.size() != source->m_Children.size())
    VESK_THROW("An open and a closed curve cannot have the same structure.");
  for (std::size_t k = 0; k < m_Children.size(); ++k)
    m_Children[k]->CopyCurveStructure(source->m_Children[k]);
}

CurveSegmentsContainer& CurveSegment::Container() const
{
  CurveSegmentsContainer* container = GetCurveSegmentsContainer();
  if (!container)
    VESK_THROW("The segment's curve is in no container.");
  return *container;
}

int CurveSegment::GetNewPointId()
{
  return Container().GetNewPointId();
}

void CurveSegment::StorePoint(int id, const CurvePoint& point)
{
  Container().StorePoint(id, point, {.level = m_Level, .interactable = true});
}

CurvePoint& CurveSegment::PointAt(int id) const
{
  return Container().GetPoint(id);
}

int CurveSegment::InsertPoint(std::vector<int>& ids, unsigned index, const CurvePoint& point)
{
  const int id = GetNewPointId();
  StorePoint(id, point);
  if (index >= ids.size())
    ids.resize(std::size_t{index} + 1);
  ids[index] = id;
  return id;
}

void CurveSegment::DropChildren()
{
  for (const Pointer& child : m_Children)
    child->m_Parent = nullptr;
  m_Children.clear();
}

void CurveSegmentRoot::SetClosed(bool closed)
{
  m_Closed = closed;
  if (closed)
    m_StartingPointId = m_EndPointId = -1;
}

int CurveSegmentRoot::SetStartingPoint(CurvePoint point)
{
  if (m_Closed)
    return -1;
  if (m_StartingPointId == -1)
  {
    m_StartingPointId = GetNewPointId();
    if (Container().GetAnchor0() == -1)
      Container().SetAnchor0(m_StartingPointId);
  }
  StoreEnd(m_StartingPointId, point);
  return m_StartingPointId;
}

int CurveSegmentRoot::SetEndPoint(CurvePoint point)
{
  if (m_Closed)
    return -1;
  if (m_EndPointId == -1)
  {
    m_EndPointId = GetNewPointId();
    if (Container().GetAnchor1() == -1)
      Container().SetAnchor1(m_EndPointId);
  }
  StoreEnd(m_EndPointId, point);
  return m_EndPointId;
}

void CurveSegmentRoot::CopyCurveEnds(const CurveSegmentRoot& source)
{
  m_Closed = source.m_Closed;
  m_StartingPointId = source.m_StartingPointId;
  m_EndPointId = source.m_EndPointId;
  AdjustCurrentPointId(std::max(m_StartingPointId, m_EndPointId));
}

void CurveSegmentRoot::StoreEnd(int id, const CurvePoint& point)
{
  StorePoint(id, point);
  if (m_StartingPointId != -1 && m_EndPointId != -1)
    CreateChildSegments();
}

} // namespace vesk
