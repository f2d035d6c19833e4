#pragma once

#include "vessels/skeleton/BorderVoxelListProcessor.h"

#include <deque>
#include <optional>

/// Thins the voxels of a picture that are not 0 to a skeleton of the same topology, whose voxels are 1.
///
/// The pictures of getSkeletonPic() and getDistancePic() are the caller's to free. All failures are thrown as
/// `std::runtime_error`.
class Skeletonizer
{
public:
  /// Works in `pic` itself when it has unsigned 8-bit pixels; otherwise frees it and works in a converted copy. Fails,
  /// leaving `pic` alone, unless it is a volume (see VoxelGrid). For `crowdedFirst` see
  /// OrderedBorderVoxelListProcessor.
  Skeletonizer(veskIpPicDescriptor* pic, bool crowdedFirst, bool withoutDistancePicture);
  Skeletonizer(const Skeletonizer&) = delete;
  Skeletonizer& operator=(const Skeletonizer&) = delete;
  virtual ~Skeletonizer() = default;

  // 1 unless set.
  void setSpacingX(float spacing);
  void setSpacingY(float spacing);
  void setSpacingZ(float spacing);

  /// Null is ignored.
  void setBorderVoxelListProcessor(std::unique_ptr<BorderVoxelListProcessor> processor);
  BorderVoxelListProcessor* getBorderVoxelListProcessor() const { return m_Processor.get(); }

  virtual void skeletonize() = 0;

  veskIpPicDescriptor* getSkeletonPic() const { return m_Skeleton.getPicture(); }
  /// Each object voxel's distance to the background. Null with `withoutDistancePicture`.
  veskIpPicDescriptor* getDistancePic() const { return m_Distances.getPicture(); }
  SkeletonVolume* getSkeletonVolume() { return &m_Skeleton; }
  DistanceVolume* getDistanceVolume() { return &m_Distances; }

protected:
  SkeletonVolume m_Skeleton;
  DistanceVolume m_Distances;
  std::unique_ptr<BorderVoxelListProcessor> m_Processor;
};

/// Distance-ordered homotopic thinning (Selle, Preim, Schenk and Peitgen, 2002). The object is peeled in rings of equal
/// distance to the background, each as thick as the smallest spacing, so that the skeleton is centred in anisotropic
/// volumes too. Distances travel inward as vectors, from face neighbour to face neighbour.
class SelleSkeletonizer : public Skeletonizer
{
public:
  using Skeletonizer::Skeletonizer;

  /// Fails for a spacing that is not finite and positive, or that is over 10,000 times another.
  void skeletonize() override;

  /// The skeleton's voxels with their distances, for as long as the skeletoniser lives. Null before skeletonize().
  const DistancePointList* getSkeletalVoxels() const { return m_SkeletalVoxels ? &*m_SkeletalVoxels : nullptr; }

protected:
  /// Called with what is left of each ring; iterations count from 1.
  virtual void afterPeeling(unsigned /*iteration*/, DistancePointList& /*remaining*/) {}

private:
  /// Masks of the face neighbours of a voxel, bit i for the i-th face step.
  struct Faces
  {
    std::uint8_t objects = 0; ///< not background
    std::uint8_t present = 0; ///< in the border map
  };

  /// A border voxel, with what its face neighbours were when it last took its distance from them. A voxel too deep for
  /// its ring may take a shorter distance from them at each ring; only those that have come or changed their distance
  /// since can give one. So on thick slices, where the voxels under a face wait many rings, a ring looks up only
  /// what has changed round them.
  struct BorderPoint : DistancePoint3D
  {
    BorderPoint(const DistancePoint3D& point, Faces seen) : DistancePoint3D(point), seen(seen) {}

    Faces seen;               ///< at its last look; a voxel of the object's surface has to ask all
    std::uint8_t changed = 0; ///< neighbours whose distance has changed since
  };

  /// Points whose addresses stay while they live. Each ring frees about as many as it makes, so their memory is taken
  /// again rather than given back to the heap and asked for anew.
  class PointPool
  {
  public:
    BorderPoint* make(const DistancePoint3D& point, Faces seen);
    void release(DistancePoint3D* point) { m_Free.push_back(static_cast<BorderPoint*>(point)); }

  private:
    std::deque<BorderPoint> m_Points;
    std::vector<BorderPoint*> m_Free;
  };

  struct BorderEntry
  {
    std::uint64_t order; ///< the position's hash
    DistancePoint3D* point;
  };

  struct Split
  {
    DistancePointList ring;
    DistancePointList deferred; ///< too deep for this ring
  };

  static bool isBorderVoxel(const Neighbourhood6& neighbours);

  void initBorderVoxels();
  Split splitBorderVoxels(unsigned iteration) const;
  void updateBorder(const Split& border);

  /// The border voxel among the face neighbours through which the background is nearest, or null. `known`, when given,
  /// is one of them, which need not be looked up; `seen`, when given, receives what the neighbours were.
  const DistancePoint3D* getNextNeighbour(ShortVector voxel, const DistancePoint3D* known = nullptr,
                                          Faces* seen = nullptr) const;
  /// Makes the neighbour the best so far if the background is strictly nearer through it.
  void offerNeighbour(const DistancePoint3D& neighbour, ShortVector voxel, const DistancePoint3D*& best,
                      float& shortest) const;
  DistancePoint3D propagate(const DistancePoint3D& from, ShortVector to) const;
  /// For a voxel that waits for a later ring.
  void shortenDistance(BorderPoint& point);
  /// Tells the border voxels round a voxel that its distance has changed.
  void tellNeighbours(ShortVector voxel) const;
  DistancePointList exposeInteriorNeighbours(const DistancePointList& ring);
  DistancePoint3D* markAsBorder(const DistancePoint3D& point);
  void dropDeletedVoxels();
  void addToBorder(const DistancePointList& points);
  void prefetchVoxel(ShortVector voxel) const;
  void prefetchFaceNeighbours(ShortVector voxel, bool withMap) const;

  PointPool m_Points;                ///< of the border, and then of the skeleton
  std::vector<BorderEntry> m_Border; ///< in scattered order
  BorderVoxelHashMap m_BorderMap;
  std::optional<DistancePointList> m_SkeletalVoxels;
};

/// Also removes protrusions from the outermost rings, which would otherwise become spurs. It shortens true ends by a
/// few voxels, and may open a loop that is only a few voxels long.
class CleaningSelleSkeletonizer : public SelleSkeletonizer
{
public:
  /// `cleaningIterations` is the number of rings to clean.
  CleaningSelleSkeletonizer(veskIpPicDescriptor* pic, bool crowdedFirst, unsigned cleaningIterations,
                            bool withoutDistancePicture);

protected:
  void afterPeeling(unsigned iteration, DistancePointList& remaining) override;

private:
  void PostClean(DistancePointList& voxels);

  unsigned m_CleaningIterations;
};
