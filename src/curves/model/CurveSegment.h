#pragma once

#include "curves/data/CurvePoint.h"
#include "curves/model/CurveSegmentProperty.h"

namespace vesk
{

class CurveSegmentsContainer;

/// A stretch of a curve between two points, and a node in the tree that refines the curve.
///
/// Sub-points split a segment into children; support points shape it without splitting it. A segment holds only point
/// ids, −1 for none. The points lie in the container of the tree's root, and whatever needs them throws
/// `itk::ExceptionObject` when there is no container or no such point.
///
/// A parent owns its children. The references upwards own nothing, and become null when the owner lets go.
class CurveSegment : public itk::Object
{
public:
  VESK_CLASS(CurveSegment, itk::Object);
  VESK_NEW();

  /// Stored beside each point.
  struct PointDataType
  {
    int level = 0; ///< of the segment that set the point
    bool interactable = false;
  };

  enum SegmentType
  {
    Root = 0,
    Normal = 1,
    Final = 2
  };

  SegmentType GetSegmentType() const { return m_SegmentType; }
  void SetSegmentTypeToNormal() { m_SegmentType = Normal; }
  void SetSegmentTypeToFinal() { m_SegmentType = Final; }

  /// 0 for a root, and one more for each generation.
  int GetLevel() const { return m_Level; }
  CurveSegment* GetParentSegment() const { return m_Parent; }
  virtual CurveSegmentsContainer* GetCurveSegmentsContainer() const;

  /// Whether the curve as a whole is closed.
  virtual bool GetClosed() const;
  bool IsClosed() const { return GetClosed(); }

  /// The container's highest point id; −1 without a container.
  int GetCurrentPointId() const;
  void AdjustCurrentPointId(int id);

  int GetStartingPointId() const { return m_StartingPointId; }
  int GetEndPointId() const { return m_EndPointId; }
  CurvePoint& GetStartingPoint() { return PointAt(m_StartingPointId); }
  const CurvePoint& GetStartingPoint() const { return PointAt(m_StartingPointId); }
  CurvePoint& GetEndPoint() { return PointAt(m_EndPointId); }
  const CurvePoint& GetEndPoint() const { return PointAt(m_EndPointId); }

  unsigned GetNumberOfSubPoints() const { return m_SubPointIds.size(); }
  int GetSubPointId(unsigned index) const;
  CurvePoint& GetSubPoint(unsigned index) { return PointAt(GetSubPointId(index)); }
  const CurvePoint& GetSubPoint(unsigned index) const { return PointAt(GetSubPointId(index)); }

  unsigned GetNumberOfSupportPoints() const { return m_SupportPointIds.size(); }
  int GetSupportPointId(unsigned index) const;
  CurvePoint& GetSupportPoint(unsigned index) { return PointAt(GetSupportPointId(index)); }
  const CurvePoint& GetSupportPoint(unsigned index) const { return PointAt(GetSupportPointId(index)); }

  /// Store the point under a new id, which they return. An id already at `index` is replaced, not shifted, and skipped
  /// indices get id 0. The first two sub-points of a container become its anchors.
  int InsertSubPoint(unsigned index, CurvePoint point);
  int InsertSupportPoint(unsigned index, CurvePoint point);
  /// The same as inserting each sub-point in turn, from `index` on, but the children are replaced only once. A long
  /// run of single inserts would take time quadratic in its length.
  void InsertSubPoints(unsigned index, const std::vector<CurvePoint>& points);

  /// Overwrite the point at `index` and make it interactable, or insert it when there is none. Return its id.
  int SetSubPoint(unsigned index, CurvePoint point);
  int SetSupportPoint(unsigned index, CurvePoint point);

  unsigned GetNumberOfChildSegments() const { return m_Children.size(); }
  /// Null beyond the last child.
  CurveSegment* GetChildSegment(unsigned index);
  const CurveSegment* GetChildSegment(unsigned index) const;

  /// Replaces the children by one for each stretch between the sub-points, unless their number is right already.
  void CreateChildSegments();

  /// Takes the ids and the children of `source`, but neither points nor properties. The roots of the two trees must be
  /// both open or both closed.
  virtual void CopyCurveStructure(const CurveSegment* source);

  void SetCurveSegmentProperty(CurveSegmentProperty* property) { m_Property = property; }
  CurveSegmentProperty* GetCurveSegmentProperty() const { return m_Property; }

protected:
  explicit CurveSegment(SegmentType type = Normal) : m_SegmentType(type) {}
  ~CurveSegment() override;

  CurveSegmentsContainer& Container() const;
  int GetNewPointId();
  void StorePoint(int id, const CurvePoint& point);

  int m_StartingPointId = -1;
  int m_EndPointId = -1;

private:
  CurvePoint& PointAt(int id) const;
  int InsertPoint(std::vector<int>& ids, unsigned index, const CurvePoint& point);
  /// `InsertSubPoint` without the children.
  int StoreSubPoint(unsigned index, const CurvePoint& point);
  void DropChildren();

  CurveSegment* m_Parent = nullptr;
  std::vector<int> m_SubPointIds;
  std::vector<int> m_SupportPointIds;
  std::vector<Pointer> m_Children;
  CurveSegmentProperty::Pointer m_Property;
  SegmentType m_SegmentType;
  int m_Level = 0;
};

/// The segment that stands for a whole curve. Add it to a container first; then give it a start and an end, or close it
/// and give it sub-points.
class CurveSegmentRoot : public CurveSegment
{
public:
  VESK_CLASS(CurveSegmentRoot, CurveSegment);
  VESK_NEW();

  CurveSegmentsContainer* GetCurveSegmentsContainer() const override { return m_Container; }

  /// A closed curve has no ends, so closing forgets their ids.
  void SetClosed(bool closed);
  void ClosedOn() { SetClosed(true); }
  void ClosedOff() { SetClosed(false); }
  bool GetClosed() const override { return m_Closed; }

  /// Return the point's id, or −1 for a closed curve. A new start becomes the container's anchor 0 and a new end its
  /// anchor 1, where it has none yet.
  int SetStartingPoint(CurvePoint point);
  int SetEndPoint(CurvePoint point);

  /// Takes the closed flag of `source` and the ids of its ends, but no points.
  void CopyCurveEnds(const CurveSegmentRoot& source);

  void SetVisibility(bool visible) { m_Visible = visible; }
  bool GetVisibility() const { return m_Visible; }

protected:
  CurveSegmentRoot() : CurveSegment(Root) {}

  friend class CurveSegmentsContainer;
  void SetCurveSegmentsContainer(CurveSegmentsContainer* container) { m_Container = container; }

private:
  void StoreEnd(int id, const CurvePoint& point);

  CurveSegmentsContainer* m_Container = nullptr;
  bool m_Closed = false;
  bool m_Visible = true;
};

} // namespace vesk
