#pragma once

#include "curves/data/FourPointSubdivisionCurve.h"
#include "curves/model/CurveSegmentsContainer.h"
#include "curves/model/PoseInterpolationFilter.h"

namespace vesk
{

itkEventMacroDeclaration(CurveModelEvent, itk::AnyEvent);
/// Raised on the model by whoever has moved its points.
itkEventMacroDeclaration(CurveModelMoveEvent, CurveModelEvent);
itkEventMacroDeclaration(CurveModelPointSelectedEvent, CurveModelEvent);

/// Several curves that move together through a cycle, such as a valve's annulus through the heart beat.
///
/// A template holds the curves in normalised coordinates, with its anchors at (0, 0, 0) and (1, 0, 0). The user places
/// and edits it in some time steps, and the others are interpolated; the step after the last is step 0. Point and curve
/// ids are the template's in every step.
///
/// Points, frames and the positions that the calls take are in the model's own coordinates, which the geometry of each
/// step maps to the world: they are world millimetres while it is the identity, as it is unless a caller moves it.
///
/// A new model has no time steps of its own, although `GetTimeSteps` is never below 1. For a step or a curve that does
/// not exist, a flag is false, a count 0 and a pointer null; what returns a reference throws `itk::ExceptionObject`.
class CurveModel : public BaseData
{
public:
  VESK_CLASS(CurveModel, BaseData);
  VESK_NEW();

  /// In this interaction mode a move also turns and scales what hangs on the moved point. In mode 0, points of every
  /// level can be picked; in all others, only those of the interaction level.
  static constexpr unsigned kHierarchicalInteraction = 1;

  // Structure

  CurveSegmentsContainer* GetTemplateCurveSegmentsContainer() const { return m_Template; }
  CurveSegmentsContainer* GetCurveSegmentsContainer(unsigned timeStep) const;

  /// Call it once the template is complete. Gives each of its curves a new subdivision curve, and empties the first
  /// `timeSteps` steps.
  virtual void InitializeDataStructures(unsigned timeSteps);
  void Expand(unsigned timeSteps) override;

  /// Drops all time steps. The template stays.
  void Clear() override;

  /// Fits the bounds of every step to its points, after stretching a geometry of fewer steps over them.
  void UpdateOutputInformation() override;

  // Curves

  bool HasCurve(int curveId) const { return m_Template->HasCurve(curveId); }
  bool IsCurveClosed(int curveId, unsigned timeStep) const;
  void SetCurveVisibility(int curveId, bool visible);
  bool GetCurveVisibility(int curveId) const;

  /// The smooth curve, and its control points: the curve's points in the order in which it passes them.
  SubdivisionCurve* GetSubdivisionCurve(int curveId) const;
  PointSet* GetSortedPointSet(int curveId) const;

  /// Bring the smooth curves and the bounds up to date with the points.
  void RebuildCurve(unsigned timeStep);
  void RebuildCurves();

  /// Passed on to the subdivision curves.
  virtual void SetDataMode(unsigned mode);
  void SetDataModeToPropagation() { SetDataMode(SubdivisionCurve::Propagation); }
  void SetDataModeToUserDefined() { SetDataMode(SubdivisionCurve::UserDefined); }
  virtual unsigned GetDataMode() const { return m_DataMode; }

  // Points

  CurveSegmentsContainer::PointSetType* GetPointSet(unsigned timeStep) const;
  unsigned GetNumberOfPoints(unsigned timeStep) const;
  unsigned GetNumberOfTemplatePoints() const { return m_Template->GetTotalNumberOfPoints(); }

  CurvePoint& GetPoint(int id, unsigned timeStep) const { return GetStep(timeStep).curves->GetPoint(id); }
  CurvePoint& GetAnchor0Point(unsigned timeStep) const { return GetStep(timeStep).curves->GetAnchor0Point(); }
  CurvePoint& GetAnchor1Point(unsigned timeStep) const { return GetStep(timeStep).curves->GetAnchor1Point(); }

  /// Whether the curve passes through the point. It does not pass through the support points of a split segment.
  bool HasPoint(int curveId, int id) const;

  /// See `CurveSegmentsContainer::SearchPoint`. The position is a world position, and the step's points lie where
  /// its geometry puts them.
  int SearchPoint(const CurvePoint& position, float distance, int maxLevel, const Geometry2D* plane,
                  unsigned timeStep) const;

  // Local frames. Models are placed relative to the z axis, and interpolated in the x-y plane.

  /// Both interpolate the other steps' frames anew, and then the models between those that are user-defined.
  void SetLocalCoordinateSystem(const CurvePoint& origin, const CurveVector& xAxis, const CurveVector& yAxis,
                                const CurveVector& zAxis, unsigned timeStep);
  void SetLocalCoordinateSystemToAuto(unsigned timeStep);

  const CurvePoint& GetLocalOrigin(unsigned timeStep) const { return GetStep(timeStep).frame.origin; }
  const CurveVector& GetLocalXAxis(unsigned timeStep) const { return GetStep(timeStep).frame.axes[0]; }
  const CurveVector& GetLocalYAxis(unsigned timeStep) const { return GetStep(timeStep).frame.axes[1]; }
  const CurveVector& GetLocalZAxis(unsigned timeStep) const { return GetStep(timeStep).frame.axes[2]; }

  // What is known about a time step

  bool HasLocalCoordinates(unsigned timeStep) const { return Flag(timeStep, &Step::hasFrame); }
  bool AreCoordinatesUserDefined(unsigned timeStep) const { return Flag(timeStep, &Step::frameIsUserDefined); }
  bool HasModel(unsigned timeStep) const { return Flag(timeStep, &Step::hasModel); }
  bool IsModelUserDefined(unsigned timeStep) const { return Flag(timeStep, &Step::modelIsUserDefined); }
  bool IsModelModified(unsigned timeStep) const { return Flag(timeStep, &Step::modelIsModified); }
  /// No operation gives a step a labelling of its own.
  bool ArePropertiesUserDefined(unsigned) const { return false; }

  // Editing

  /// Maps the template so that its anchors land on the two positions and its z axis points away from the local one;
  /// then interpolates and rebuilds. Places nothing when the step has no frame, or the positions coincide or lie along
  /// its z axis.
  void PlaceModel(const CurvePoint& anchor0, const CurvePoint& anchor1, unsigned timeStep);

  /// Makes the step user-defined, unless it lacks a model or the point. The caller rebuilds it and raises
  /// `CurveModelMoveEvent`.
  void MovePoint(int id, const CurveVector& delta, unsigned timeStep);

  /// −1 for none. Raises `CurveModelPointSelectedEvent`, changed or not.
  void SetSelectedPointId(int id);
  void Unselect() { SetSelectedPointId(-1); }
  int GetSelectedPointId() const { return m_SelectedPointId; }
  CurvePoint& GetSelectedPoint(unsigned timeStep) const { return GetPoint(m_SelectedPointId, timeStep); }
  /// Whether a point is selected that exists at this step.
  bool HasSelectedPoint(unsigned timeStep) const;

  /// Holds for all time steps.
  void SetInteractable(int id, bool interactable) { m_Template->SetInteractable(id, interactable); }
  bool GetInteractable(int id) const { return m_Template->GetInteractable(id); }
  bool IsInteractable(int id) const { return GetInteractable(id); }

  void SetInteractionMode(unsigned mode) { m_InteractionMode = mode; }
  unsigned GetInteractionMode() const { return m_InteractionMode; }
  void SetInteractionLevel(int level) { m_InteractionLevel = level; }
  int GetInteractionLevel() const { return m_InteractionLevel; }
  /// The only curve whose points can be picked; −1 for all curves.
  void SetInteractionCurve(int curveId) { m_InteractionCurve = curveId; }
  int GetInteractionCurve() const { return m_InteractionCurve; }

  // Interpolation, which overwrites every step that is not user-defined

  /// By screw motion. A single user-defined frame is copied to all steps.
  virtual void ComputePoseInterpolations();
  /// Needs two user-defined models; a single one is not copied.
  virtual void ComputeModelInterpolations();
  /// For derived models whose labelling varies over time.
  virtual void ComputePropertyInterpolations() {}

  /// Turns, scales and shifts the two models towards each other in the local x-y plane of `timeStep`, until their
  /// anchors meet at `fraction` of the way, and mixes them there. Does nothing unless both have anchors.
  virtual void ComputeModelInterpolation(unsigned previous, unsigned next, unsigned timeStep, float fraction);

  // Free-form values that the file keeps

  void SetIntParameter(int key, int value) { m_IntParameters[key] = value; }
  bool HasIntParameter(int key) const { return m_IntParameters.contains(key); }
  /// Throws when there is none.
  int GetIntParameter(int key) const;
  const std::map<int, int>& GetIntParameterMap() const { return m_IntParameters; }

protected:
  CurveModel();

  /// Called at each `CurveModelMoveEvent`.
  virtual void OnCurveModelModified() {}

  /// A geometry of fewer steps, such as the one step of a 3-D scan, serves every step; one of more steps adds them.
  void ConformGeometry() override;

private:
  friend class CurveModelDocument;

  struct Step
  {
    CurveSegmentsContainer::Pointer curves;
    Pose frame;
    bool hasFrame = false;
    bool frameIsUserDefined = false;
    bool hasModel = false;
    bool modelIsUserDefined = false;
    bool modelIsModified = false;
  };

  /// What is derived from one curve of the template, for all steps.
  struct SmoothCurve
  {
    PointSet::Pointer sortedPoints;
    SubdivisionCurve::DelimiterTable::Pointer delimiters;
    FourPointSubdivisionCurve::Pointer curve;

    void Expand(unsigned timeSteps);
  };

  const Step& GetStep(unsigned timeStep) const;
  bool Flag(unsigned timeStep, bool Step::*flag) const { return timeStep < m_Steps.size() && m_Steps[timeStep].*flag; }
  std::vector<unsigned> StepsWith(bool Step::*flag) const;
  void CarryFramesAndModels();
  void CollectControlPoints(int curveId, SmoothCurve& smooth, unsigned timeStep);

  CurveSegmentsContainer::Pointer m_Template;
  std::vector<Step> m_Steps;
  std::map<int, SmoothCurve> m_SmoothCurves;
  std::map<int, int> m_IntParameters;
  int m_SelectedPointId = -1;
  unsigned m_DataMode = SubdivisionCurve::Propagation;
  unsigned m_InteractionMode = 0;
  int m_InteractionLevel = 0;
  int m_InteractionCurve = -1;
};

} // namespace vesk
