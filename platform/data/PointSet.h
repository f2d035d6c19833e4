#pragma once

#include "platform/data/BaseData.h"

#include <itkEventObject.h>

#include <deque>
#include <map>
#include <optional>

namespace vesk
{

/// Raised by a point set after each of its editing calls.
itkEventMacroDeclaration(PointSetEvent, itk::AnyEvent);

/// For each time step, points by id, and a record for each of them. A new set has one empty step.
///
/// The editing calls work in world millimetres, add time steps as needed, mark the set modified and raise
/// PointSetEvent. The containers are in the geometry's index coordinates (the same, until the geometry is moved), and
/// writing to them directly tells nobody.
class PointSet : public BaseData
{
public:
  VESK_CLASS(PointSet, BaseData);
  VESK_NEW();

  using PointIdentifier = unsigned;
  using PointType = itk::Point<float, 3>;

  struct PointDataType
  {
    unsigned id = 0; ///< a label; the editing calls start it as the point's own id
    bool selected = false;
    int specification = 0;

    bool operator==(const PointDataType&) const = default;
  };

  using PointsContainer = std::map<PointIdentifier, PointType>;
  using PointDataContainer = std::map<PointIdentifier, PointDataType>;

  /// These throw for a step that does not exist. The references stay valid when steps are added.
  PointsContainer& GetPoints(unsigned timeStep = 0) { return GetStep(timeStep).points; }
  const PointsContainer& GetPoints(unsigned timeStep = 0) const { return GetStep(timeStep).points; }
  PointDataContainer& GetPointData(unsigned timeStep = 0) { return GetStep(timeStep).records; }
  const PointDataContainer& GetPointData(unsigned timeStep = 0) const { return GetStep(timeStep).records; }

  /// 0 for a step that does not exist.
  unsigned GetSize(unsigned timeStep = 0) const;

  std::optional<Point3D> GetPointIfExists(PointIdentifier id, unsigned timeStep = 0) const;

  /// Throws when there is no such point.
  Point3D GetPoint(PointIdentifier id, unsigned timeStep = 0) const;

  /// In the order of their ids; empty for a step that does not exist.
  std::vector<Point3D> GetWorldPoints(unsigned timeStep = 0) const;

  /// Adds the point, or moves it and keeps its record.
  void SetPoint(PointIdentifier id, const Point3D& world, unsigned timeStep = 0);

  /// Adds or replaces both the point and its record.
  void SetPoint(PointIdentifier id, const Point3D& world, const PointDataType& record, unsigned timeStep = 0);

  /// OpINSERT sets the operation's point, with its index as the id, in time step 0.
  void ExecuteOperation(Operation* operation) override;

  void Expand(unsigned timeSteps) override;
  void Clear() override;

  /// Also fits the bounds to the points.
  void UpdateOutputInformation() override;

protected:
  PointSet() = default;

  void ConformGeometry() override;

private:
  struct Step
  {
    PointsContainer points;
    PointDataContainer records;
  };

  Step& GetStep(unsigned timeStep);
  const Step& GetStep(unsigned timeStep) const;

  std::deque<Step> m_Steps{Step{}};
};

} // namespace vesk
