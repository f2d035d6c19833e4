#include "vessels/skeleton/BorderVoxelListProcessor.h"

#include "vessels/skeleton/Failure.h"

namespace
{

constexpr int kSideCombinations = 64;
constexpr int kNeighbourCounts = Neighbourhood26::kSize + 1;

struct Side
{
  Neighbourhood26::Mask face;
  Neighbourhood26::Mask plane;

  constexpr explicit Side(ShortVector normal)
    : face(Neighbourhood26::where([=](ShortVector offset) { return offset == normal; })),
      plane(Neighbourhood26::where(
        [=](ShortVector offset) { return offset.x * normal.x + offset.y * normal.y + offset.z * normal.z == 1; }))
  {}

  bool isOpen(const Neighbourhood26& neighbours) const
  {
    const Neighbourhood26::Mask objects = neighbours.getObjects() & plane;
    return objects == 0 ||
           (objects != face && std::has_single_bit(objects) && neighbours[std::countr_zero(objects)] == 1);
  }
};

constexpr Side kZPlus({0, 0, 1});
constexpr Side kZMinus({0, 0, -1});
constexpr Side kXPlus({1, 0, 0});
constexpr Side kXMinus({-1, 0, 0});
constexpr Side kYPlus({0, 1, 0});
constexpr Side kYMinus({0, -1, 0});

} // namespace

bool SelleBorderTypeEvaluator::isBorderZPlus(const Neighbourhood26& neighbours) const
{
  return kZPlus.isOpen(neighbours);
}

bool SelleBorderTypeEvaluator::isBorderZMinus(const Neighbourhood26& neighbours) const
{
  return kZMinus.isOpen(neighbours);
}

bool SelleBorderTypeEvaluator::isBorderXPlus(const Neighbourhood26& neighbours) const
{
  return kXPlus.isOpen(neighbours);
}

bool SelleBorderTypeEvaluator::isBorderXMinus(const Neighbourhood26& neighbours) const
{
  return kXMinus.isOpen(neighbours);
}

bool SelleBorderTypeEvaluator::isBorderYPlus(const Neighbourhood26& neighbours) const
{
  return kYPlus.isOpen(neighbours);
}

bool SelleBorderTypeEvaluator::isBorderYMinus(const Neighbourhood26& neighbours) const
{
  return kYMinus.isOpen(neighbours);
}

BorderVoxelListProcessor::BorderVoxelListProcessor(SkeletonVolume* skeleton, DistanceVolume* distances)
  : m_Skeleton(skeleton), m_Distances(distances)
{
  if (!skeleton || !distances)
    printAndThrow("BorderVoxelListProcessor::Konstruktor: ein Parameter wurde mit Wert Null übergeben!");
}

void BorderVoxelListProcessor::setSimplePointEvaluator(std::unique_ptr<SimplePointEvaluator> evaluator)
{
  if (evaluator)
    m_SimplePointEvaluator = std::move(evaluator);
}

OrderedBorderVoxelListProcessor::OrderedBorderVoxelListProcessor(SkeletonVolume* skeleton, DistanceVolume* distances,
                                                                 bool crowdedFirst)
  : BorderVoxelListProcessor(skeleton, distances), m_CrowdedFirst(crowdedFirst),
    m_Buckets(kNeighbourCounts * kSideCombinations)
{}

void OrderedBorderVoxelListProcessor::setBorderTypeEvaluator(std::unique_ptr<BorderTypeEvaluator> evaluator)
{
  if (evaluator)
    m_BorderTypeEvaluator = std::move(evaluator);
}

DistancePointList OrderedBorderVoxelListProcessor::processBorderVoxelList(const DistancePointList& ring)
{
  m_NumberOfDeletedVoxels = 0;
  DistancePointList remaining = ring;
  while (const unsigned deleted = sweep(remaining))
    m_NumberOfDeletedVoxels += deleted;
  return remaining;
}

unsigned OrderedBorderVoxelListProcessor::sweep(DistancePointList& voxels)
{
  const DistancePointList notSimple = sortSimpleVoxelsIntoBuckets(voxels);

  unsigned deleted = 0;
  for (auto bucket = m_Buckets.rbegin(); bucket != m_Buckets.rend(); ++bucket)
    deleted += deleteSimpleVoxels(*bucket);

  voxels.clear();
  for (DistancePointList& bucket : m_Buckets)
  {
    voxels.insert(voxels.end(), bucket.begin(), bucket.end());
    bucket.clear();
  }
  voxels.insert(voxels.end(), notSimple.begin(), notSimple.end());
  return deleted;
}

DistancePointList OrderedBorderVoxelListProcessor::sortSimpleVoxelsIntoBuckets(const DistancePointList& voxels)
{
  DistancePointList notSimple;
  const SkeletonVolume& volume = *getSkeletonVolume();
  forEachAhead(
    voxels, [&](const DistancePoint3D& ahead) { prefetchNeighbourhood(volume, ahead.getPosition()); },
    [&](DistancePoint3D* point) {
      const Neighbourhood26 neighbours = getNeighbourhood26(volume, point->getPosition());
      const bool simple = getSimplePointEvaluator()->isSimplePoint(neighbours);
      (simple ? m_Buckets[getVoxelKey(neighbours)] : notSimple).push_back(point);
    });
  return notSimple;
}

unsigned OrderedBorderVoxelListProcessor::deleteSimpleVoxels(DistancePointList& bucket)
{
  SkeletonVolume& volume = *getSkeletonVolume();
  const std::size_t sizeBefore = bucket.size();
  auto kept = bucket.begin();
  forEachAhead(
    bucket, [&](const DistancePoint3D& ahead) { prefetchNeighbourhood(volume, ahead.getPosition()); },
    [&](DistancePoint3D* point) {
      // An earlier deletion may have made the voxel indispensable.
      if (getSimplePointEvaluator()->isSimplePoint(getNeighbourhood26(volume, point->getPosition())))
        volume.setValue(point->getPosition(), 0);
      else
        *kept++ = point;
    });
  bucket.erase(kept, bucket.end());
  return static_cast<unsigned>(sizeBefore - bucket.size());
}

int OrderedBorderVoxelListProcessor::getVoxelKey(const Neighbourhood26& neighbours) const
{
  const BorderTypeEvaluator& border = *m_BorderTypeEvaluator;
  const int sides = border.isBorderZPlus(neighbours) << 5 | border.isBorderZMinus(neighbours) << 4 |
                    border.isBorderXPlus(neighbours) << 3 | border.isBorderXMinus(neighbours) << 2 |
                    border.isBorderYPlus(neighbours) << 1 | border.isBorderYMinus(neighbours);
  const int count = neighbours.countObjects();
  return (m_CrowdedFirst ? count : Neighbourhood26::kSize - count) * kSideCombinations + sides;
}
