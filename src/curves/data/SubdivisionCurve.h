#pragma once

#include "curves/data/Curve.h"

#include <itkPointSet.h>
#include <itkVectorContainer.h>

namespace vesk
{

/// A curve through control points, made smooth by inserting a point between all neighbours a fixed number of times.
///
/// The curve follows the edits of the control point set that it was born with. The owner of a set installed with
/// `SetControlPoints` rebuilds the curve itself. The curve and its control points always have the same time steps: when
/// one of them gains a step, so does the other.
class SubdivisionCurve : public Curve
{
public:
  VESK_CLASS(SubdivisionCurve, Curve);

  /// Stored beside each curve point.
  struct ScalarData
  {
    float reserved = 0;
    float controlPoint = 0;        ///< rank, by id, of the last control point at or before this point
    float scalar = 0;              ///< that control point's label, or the value that the delimiters paint here
    std::array<float, 3> vector{}; ///< for the caller to fill; the 3-D mapper can show it
  };

  using CurvePointSetType =
    itk::PointSet<ScalarData, 3, itk::DefaultStaticMeshTraits<ScalarData, 3, 3, float, float, ScalarData>>;
  using CurvePointsContainer = CurvePointSetType::PointsContainer;
  using CurveDataContainer = CurvePointSetType::PointDataContainer;

  /// Pairs of an upper parameter and the scalar painted up to it. The parameter runs from 0 to 1, by length, along the
  /// stretch whose control points have one label.
  using DelimiterList = itk::VectorContainer<unsigned long, std::pair<float, float>>;
  using DelimitersByLabel = itk::VectorContainer<unsigned long, DelimiterList::Pointer>;
  /// Indexed by time step.
  using DelimiterTable = itk::VectorContainer<unsigned long, DelimitersByLabel::Pointer>;

  static constexpr unsigned kDefaultSubdivisions = 5;
  /// Each subdivision doubles the points: 20 of them make a million points of each stretch.
  static constexpr unsigned kMostSubdivisions = 20;

  enum DataMode : unsigned
  {
    Propagation = 0, ///< a rebuild fills the curve points' records
    UserDefined = 1  ///< a rebuild leaves them to the caller
  };

  /// Takes the set's number of time steps, or gives the set the curve's, but does not rebuild. Throws for null.
  void SetControlPoints(PointSet* points);
  PointSet* GetControlPoints() const { return m_ControlPoints; }

  /// Does not rebuild. Points for whose time step and label there is no list keep their label.
  void SetPointDelimiters(DelimiterTable* table) { m_PointDelimiters = table; }

  /// 0 is ignored; more than `kMostSubdivisions` throws. Rebuilds time step 0 only.
  void SetNumberOfSubdivisions(unsigned count);
  unsigned GetNumberOfSubdivisions() const { return m_NumberOfSubdivisions; }

  virtual void SetDataMode(unsigned mode);
  void SetDataModeToPropagation() { SetDataMode(Propagation); }
  void SetDataModeToUserDefined() { SetDataMode(UserDefined); }
  virtual unsigned GetDataMode() const { return m_DataMode; }

  /// Null for a time step that has not been computed.
  CurvePointSetType* GetCurvePointSet(unsigned timeStep) const;
  CurvePointsContainer* GetCurvePoints(unsigned timeStep) const;
  CurveDataContainer* GetCurveData(unsigned timeStep) const;

  /// For curves that can hand out their points as a toolkit point set; the four-point curve leaves `points` as it is.
  virtual void GetSubdivisionPoints(PointSet* points, unsigned timeStep) const = 0;

  /// A time step with fewer than two control points keeps its earlier curve. Both end with `UpdateOutputInformation`.
  virtual void RebuildAllSubdivisions();
  virtual void RebuildSubdivisions(unsigned timeStep);

  /// Starts again with one time step and a new, empty control point set, whose edits the curve follows.
  virtual void Reset();

  /// Resets, and also drops the curve points.
  void Clear() override;

  /// Also expands the control points.
  void Expand(unsigned timeSteps) override;

  /// Fits the bounds to the control points, after taking on the time steps that they have gained.
  void UpdateOutputInformation() override;

protected:
  SubdivisionCurve();

  void OnPointsEdited() override { RebuildAllSubdivisions(); }

  /// Makes room for every time step of the control points.
  void InitializeSubdivisionDataStructure();
  /// A geometry of fewer steps is stretched over the steps of the control points.
  void ConformGeometry() override { InitializeSubdivisionDataStructure(); }
  virtual void GenerateSubdivisions(unsigned timeStep) = 0;

  /// The step's curve with `size` points and records: the earlier one if it has that size, or else a new one.
  CurvePointSetType& CurveOfSize(unsigned timeStep, std::size_t size);

  /// Fills the records of a finished curve, which has `stride` points for each control point.
  void PropagateLabels(unsigned timeStep, std::size_t stride);

private:
  PointSet::Pointer m_ControlPoints;
  DelimiterTable::Pointer m_PointDelimiters;
  std::vector<CurvePointSetType::Pointer> m_CurvePointSets;
  unsigned m_DataMode = Propagation;
  unsigned m_NumberOfSubdivisions = kDefaultSubdivisions;
};

} // namespace vesk
