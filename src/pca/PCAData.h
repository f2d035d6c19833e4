#pragma once

#include "platform/data/BaseData.h"

#include <vector>

namespace vesk
{

/// The principal components of a segmented object, one item for each time step. Step t lasts from t to t + 1 ms; a
/// single step lasts for all time.
class PCAData : public BaseData
{
public:
  VESK_CLASS(PCAData, BaseData);
  VESK_NEW();

  /// In world millimetres. All values are 0 for a time step without an object.
  struct PCAItem
  {
    Point3D Mean{0.0};
    Vector3D EigenValues{0.0};  ///< variances along the three axes in mm², largest first
    Vector3D EigenVector1{0.0}; ///< the unit axes, which may form a left-handed frame
    Vector3D EigenVector2{0.0};
    Vector3D EigenVector3{0.0};
    Vector3D SpatialExtent{0.0};    ///< size of the box along the world axes
    Vector3D PCASpatialExtent{0.0}; ///< size of the box along the principal axes
    Point3D BoundingBoxMinimum{0.0};
    Point3D BoundingBoxMaximum{0.0};
    Point3D PCABoundingBoxMinimum{0.0}; ///< the corner that is lowest along every principal axis
    Point3D PCABoundingBoxMaximum{0.0}; ///< the opposite corner

    /// The centre of the box along the principal axes, which in general is not the mean.
    Point3D PCABoundingBoxCenter() const
    {
      return PCABoundingBoxMinimum + (PCABoundingBoxMaximum - PCABoundingBoxMinimum) / 2.0;
    }

    bool operator==(const PCAItem&) const = default;
  };

  /// The number of items: 0 when new, although there is always one time step.
  virtual unsigned GetSize() const { return static_cast<unsigned>(m_Items.size()); }

  /// Throws at or beyond GetSize.
  virtual PCAItem GetPCAItem(unsigned timeStep) const;

  /// Grows as needed, and fits the step's geometry to the item.
  virtual void SetPCAItem(const PCAItem& item, unsigned timeStep);

  /// New items are all 0.
  void Expand(unsigned timeSteps) override;
  void Clear() override;

protected:
  PCAData() = default;

  /// The bounds hold the box along the world axes and the two recorded corners of the other box; its remaining corners
  /// may stick out.
  virtual void InitializeGeometry3D(Geometry3D* geometry, const PCAItem& item) const;

private:
  std::vector<PCAItem> m_Items;
};

} // namespace vesk
