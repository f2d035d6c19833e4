#pragma once

#include "vessels/skeleton/SimplePointEvaluator.h"

/// On which of its sides a voxel faces the background.
class BorderTypeEvaluator
{
public:
  virtual ~BorderTypeEvaluator() = default;

  virtual bool isBorderZPlus(const Neighbourhood26& neighbours) const = 0;
  virtual bool isBorderZMinus(const Neighbourhood26& neighbours) const = 0;
  virtual bool isBorderXPlus(const Neighbourhood26& neighbours) const = 0;
  virtual bool isBorderXMinus(const Neighbourhood26& neighbours) const = 0;
  virtual bool isBorderYPlus(const Neighbourhood26& neighbours) const = 0;
  virtual bool isBorderYMinus(const Neighbourhood26& neighbours) const = 0;
};

/// A side counts when the face neighbour is 0 and the values of the 3×3 plane round it sum to less than 2: during
/// thinning, at most one border voxel and no interior one.
class SelleBorderTypeEvaluator : public BorderTypeEvaluator
{
public:
  bool isBorderZPlus(const Neighbourhood26& neighbours) const override;
  bool isBorderZMinus(const Neighbourhood26& neighbours) const override;
  bool isBorderXPlus(const Neighbourhood26& neighbours) const override;
  bool isBorderXMinus(const Neighbourhood26& neighbours) const override;
  bool isBorderYPlus(const Neighbourhood26& neighbours) const override;
  bool isBorderYMinus(const Neighbourhood26& neighbours) const override;
};

/// Peels one ring of border voxels off a volume.
class BorderVoxelListProcessor
{
public:
  /// The volumes must outlive the processor. Throws `std::runtime_error` when one is null.
  BorderVoxelListProcessor(SkeletonVolume* skeleton, DistanceVolume* distances);
  virtual ~BorderVoxelListProcessor() = default;

  /// Sets the voxels of the ring that may go to 0, and returns the others.
  virtual DistancePointList processBorderVoxelList(const DistancePointList& ring) = 0;
  /// Of the last ring.
  unsigned getNumberOfDeletedVoxels() const { return m_NumberOfDeletedVoxels; }

  /// Null is ignored.
  void setSimplePointEvaluator(std::unique_ptr<SimplePointEvaluator> evaluator);
  SimplePointEvaluator* getSimplePointEvaluator() const { return m_SimplePointEvaluator.get(); }
  SkeletonVolume* getSkeletonVolume() const { return m_Skeleton; }
  DistanceVolume* getDistanceVolume() const { return m_Distances; }

protected:
  unsigned m_NumberOfDeletedVoxels = 0;

private:
  SkeletonVolume* m_Skeleton;
  DistanceVolume* m_Distances;
  std::unique_ptr<SimplePointEvaluator> m_SimplePointEvaluator = std::make_unique<SelleSimplePointEvaluator>();
};

/// Sweeps the ring until no voxel of it is simple. A sweep deletes by the number of object neighbours; among equal
/// numbers by the open sides, in the order z+, z−, x+, x−, y+, y−; and then in the order of the list.
class OrderedBorderVoxelListProcessor : public BorderVoxelListProcessor
{
public:
  /// `crowdedFirst` deletes the voxels with the most object neighbours first, otherwise those with the fewest.
  OrderedBorderVoxelListProcessor(SkeletonVolume* skeleton, DistanceVolume* distances, bool crowdedFirst);

  DistancePointList processBorderVoxelList(const DistancePointList& ring) override;

  /// Null is ignored.
  void setBorderTypeEvaluator(std::unique_ptr<BorderTypeEvaluator> evaluator);
  BorderTypeEvaluator* getBorderTypeEvaluator() const { return m_BorderTypeEvaluator.get(); }

private:
  /// Higher keys are deleted first.
  int getVoxelKey(const Neighbourhood26& neighbours) const;
  /// Returns the voxels that are not simple.
  DistancePointList sortSimpleVoxelsIntoBuckets(const DistancePointList& voxels);
  /// Returns the number of voxels deleted.
  unsigned deleteSimpleVoxels(DistancePointList& bucket);
  unsigned sweep(DistancePointList& voxels);

  bool m_CrowdedFirst;
  std::vector<DistancePointList> m_Buckets; ///< by key; empty between sweeps
  std::unique_ptr<BorderTypeEvaluator> m_BorderTypeEvaluator = std::make_unique<SelleBorderTypeEvaluator>();
};
