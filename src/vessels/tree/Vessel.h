#pragma once

#include "vessels/tree/VesselProperties.h"
#include "vessels/tree/ar.h"

#include <iosfwd>
#include <vector>

/// A point of a centre line; world millimetres in the trees that the filters deliver.
struct VesselPoint
{
  float x = 0, y = 0, z = 0;
  float diameter = 0;

  bool operator==(const VesselPoint&) const = default;
};

/// The stretch of a vessel between two branchings, as a range of centre-line points. The first point of a child vessel
/// repeats the last point of its parent.
class Vessel
{
public:
  static constexpr int kNoId = -1;

  VesselProperties& GetProperties() { return m_Properties; }
  const VesselProperties& GetProperties() const { return m_Properties; }

  void AddPoint(const VesselPoint& point) { m_Points.push_back(point); }
  int GetNumberOfPoints() const { return static_cast<int>(m_Points.size()); }

  /// All zeros for an index outside the centre line.
  VesselPoint GetPoint(int index) const
  {
    return index >= 0 && index < GetNumberOfPoints() ? m_Points[index] : VesselPoint{};
  }
  VesselPoint GetLastPoint() const { return GetPoint(GetNumberOfPoints() - 1); }

  auto begin() { return m_Points.begin(); }
  auto end() { return m_Points.end(); }
  auto begin() const { return m_Points.begin(); }
  auto end() const { return m_Points.end(); }

  /// Identifies the vessel in its tree, and is its index in the colour table.
  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }

  /// The vessel into which this one runs where the skeleton has a loop.
  int GetConnectedId() const { return m_ConnectedId; }
  void SetConnectedId(int id) { m_ConnectedId = id; }
  bool HasConnectedId() const { return m_ConnectedId != kNoId; }

private:
  std::vector<VesselPoint> m_Points;
  VesselProperties m_Properties;
  int m_Id = kNoId;
  int m_ConnectedId = kNoId;
};

// The text form of the vessel-tree file, in the number format and locale of the stream. Readers take any character for
// a bracket, and stop at the stream's first failure.

/// A number that is not finite fails the stream.
std::ostream& operator<<(std::ostream& out, const VesselPoint& point);
std::istream& operator>>(std::istream& in, VesselPoint& point);

/// An empty handle fails the stream.
std::ostream& operator<<(std::ostream& out, const ar<Vessel>& vessel);

/// Always gives the handle a new vessel.
std::istream& operator>>(std::istream& in, ar<Vessel>& vessel);
