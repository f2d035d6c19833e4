#pragma once

#include "cardiac/bullseye/BullsEyeSegment.h"
#include "platform/data/Surface.h"

namespace vesk
{

/// The wall of a ventricle as a disc of radius 1 with the 17 standard segments: six basal ones in the outer ring, six
/// in the middle ring, four apical ones, and the apex in the centre.
class BullsEye : public BaseData
{
public:
  VESK_CLASS(BullsEye, BaseData);
  VESK_NEW();

  using SegmentVector = std::vector<BullsEyeSegment::Pointer>;
  using SurfaceVector = std::vector<Surface::Pointer>;

  /// Replaces the segments by empty ones. Not the pipeline's `Initialize`, which changes nothing.
  void Initialise();

  /// Segment n of the standard is entry n - 1.
  virtual const SegmentVector& GetSegmentVector() const { return m_Segments; }
  SegmentVector GetSegmentsOfGroup(SegmentGroup group) const;
  /// The segments' own poly data, for showing them like any other surface.
  virtual const SurfaceVector& GetSurfaceVector() const { return m_Surfaces; }

  /// The most that any segment has.
  unsigned int GetNumberOfTimeSteps() const;
  void ShowTimeStep(unsigned int timeStep);

  /// Over the present samples of all segments. Without any, the minimum is above the maximum.
  double GetGlobalMinimum();
  double GetGlobalMaximum();
  /// The two getters call this themselves.
  void CalculateStatistics();

  /// Always, so that every update runs the source.
  bool RequestedRegionIsOutsideOfTheBufferedRegion() override { return true; }

protected:
  BullsEye() { Initialise(); }

private:
  SegmentVector m_Segments;
  SurfaceVector m_Surfaces;
  double m_GlobalMinimum = 0.0;
  double m_GlobalMaximum = 0.0;
};

} // namespace vesk
