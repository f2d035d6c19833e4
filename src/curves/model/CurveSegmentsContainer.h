#pragma once

#include "curves/model/CurveSegment.h"

#include <itkPointSet.h>

#include <map>

namespace vesk
{

class Geometry2D;
class Geometry3D;

/// The curves of a curve model at one time step, or those of its template, with all their points.
///
/// Point and curve ids count up from 0 and are never reused. The two anchors are the points by which a model is placed.
class CurveSegmentsContainer : public itk::Object
{
public:
  VESK_CLASS(CurveSegmentsContainer, itk::Object);
  VESK_NEW();

  using PointDataType = CurveSegment::PointDataType;
  using PointSetType =
    itk::PointSet<PointDataType, 3, itk::DefaultStaticMeshTraits<PointDataType, 3, 3, float, float, PointDataType>>;
  using CurveMap = std::map<int, CurveSegmentRoot::Pointer>;

  /// Returns the new curve's id.
  int AddCurveSegmentRoot(CurveSegmentRoot* root);
  /// Adds an empty curve under each id that `pattern` has and this container lacks.
  void AddMissingCurves(const CurveSegmentsContainer& pattern);
  /// False when there is no such curve. Its points stay.
  bool RemoveCurveSegmentRoot(int curveId);

  bool HasCurve(int curveId) const { return m_Curves.contains(curveId); }
  /// Null when there is no such curve.
  CurveSegmentRoot* GetCurveSegmentRoot(int curveId) const;
  /// The number of curves, not of their segments.
  unsigned GetNumberOfCurveSegments() const { return m_Curves.size(); }

  const CurveMap& GetCurves() const { return m_Curves; }
  CurveMap::const_iterator Begin() const { return m_Curves.begin(); }
  CurveMap::const_iterator End() const { return m_Curves.end(); }

  /// Points and records, indexed by point id.
  PointSetType* GetPointSet() const { return m_PointSet; }
  unsigned GetTotalNumberOfPoints() const { return GetPointsContainer().size(); }
  bool HoldsPoint(int id) const { return id >= 0 && id < std::ssize(GetPointsContainer()); }

  /// Throw `itk::ExceptionObject` unless the container holds the point.
  CurvePoint& GetPoint(int id) { return GetPointsContainer()[Checked(id)]; }
  const CurvePoint& GetPoint(int id) const { return GetPointsContainer()[Checked(id)]; }
  int GetPointLevel(int id) const { return GetPointDataContainer()[Checked(id)].level; }

  /// The highest id handed out or announced; −1 at first.
  int GetCurrentPointId() const { return m_CurrentPointId; }
  void AdjustCurrentPointId(int id) { m_CurrentPointId = std::max(m_CurrentPointId, id); }

  void SetAnchor0(int id) { m_Anchor0 = id; }
  void SetAnchor1(int id) { m_Anchor1 = id; }
  int GetAnchor0() const { return m_Anchor0; }
  int GetAnchor1() const { return m_Anchor1; }
  bool HasAnchors() const { return HoldsPoint(m_Anchor0) && HoldsPoint(m_Anchor1); }
  CurvePoint& GetAnchor0Point() { return GetPoint(m_Anchor0); }
  const CurvePoint& GetAnchor0Point() const { return GetPoint(m_Anchor0); }
  CurvePoint& GetAnchor1Point() { return GetPoint(m_Anchor1); }
  const CurvePoint& GetAnchor1Point() const { return GetPoint(m_Anchor1); }

  /// Whether the user may pick the point. An unknown id is not interactable, and cannot be made so.
  void SetInteractable(int id, bool interactable);
  bool GetInteractable(int id) const { return HoldsPoint(id) && GetPointDataContainer()[id].interactable; }
  bool IsInteractable(int id) const { return GetInteractable(id); }

  /// The lowest id among the nearest points closer than `distance`, interactable or not; −1 when there is none.
  /// A negative `maxLevel` admits all levels. With a plane, only the distance within that plane counts. With a
  /// placement, the points lie where it puts them in the world, and `position` is a world position.
  int SearchPoint(const CurvePoint& position, float distance, int maxLevel, const Geometry2D* plane,
                  const Geometry3D* placement = nullptr) const;

protected:
  CurveSegmentsContainer();
  ~CurveSegmentsContainer() override;

  friend class CurveSegment;
  int GetNewPointId() { return ++m_CurrentPointId; }
  void StorePoint(int id, const CurvePoint& point, PointDataType record);

  std::vector<CurvePoint>& GetPointsContainer() const { return m_PointSet->GetPoints()->CastToSTLContainer(); }
  std::vector<PointDataType>& GetPointDataContainer() const { return m_PointSet->GetPointData()->CastToSTLContainer(); }

private:
  int Checked(int id) const;
  void StoreCurve(int curveId, CurveSegmentRoot* root);

  PointSetType::Pointer m_PointSet;
  CurveMap m_Curves;
  int m_LastCurveId = -1;
  int m_CurrentPointId = -1;
  int m_Anchor0 = -1;
  int m_Anchor1 = -1;
};

/// The square of a pick radius. It is never 0, so that a point can always be picked at its exact position.
float SquaredPickRadius(float radius);

} // namespace vesk
