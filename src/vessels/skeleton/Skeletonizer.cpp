#include "vessels/skeleton/Skeletonizer.h"

#include "picture/PictureFunctions.h"
#include "platform/common/Log.h"
#include "vessels/skeleton/Failure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <span>
#include <utility>

namespace
{

// The volume itself holds the state of each voxel.
constexpr std::uint8_t kBackground = 0;
constexpr std::uint8_t kBorder = 1;
constexpr std::uint8_t kInterior = 3;
/// Only while a ring exposes the interior: a voxel just reached, which is in no border map yet.
constexpr std::uint8_t kExposed = 2;

/// Crossing a voxel along the coarsest axis takes as many rings as the ratio of the spacings.
constexpr float kMaximumAnisotropy = 10000;

/// A distance vector's component is the product of its steps along the axis and the axis's spacing, never a sum of
/// spacings, whose rounding would grow with each step. So its steps come back exactly from it.
float stepsAlong(float component, float spacing)
{
  return std::round(component / spacing);
}

/// A distance and a ring's depth that are equal in real numbers, such as the depth and a straight run along the finest
/// axis, or 5 and the steps (3, 4, 0) on an even grid, differ in double only by its rounding: far less than any two
/// lengths that differ on a scanner's grid.
constexpr double kTieTolerance = 1e-12;

constexpr const char* kNoNeighbours = "Error in Selle Skeletonizer::getNextNeighbour(...): Point has no neighbours!";

/// Of equally near neighbours, the earlier one hands on its distance. Opposite faces differ in the lowest bit of their
/// places.
constexpr std::array<ShortVector, 6> kFaceSteps{{{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}}};
constexpr std::uint8_t kAllFaces = (1u << kFaceSteps.size()) - 1;

/// The places of each axis's two neighbours in a Neighbourhood6.
constexpr int kFacesOfAxis[3][2] = {{2, 3}, {4, 5}, {0, 1}};

vesk::PicturePointer convertToBytes(veskIpPicDescriptor* pic)
{
  vesk::PicturePointer converted(veskIpFuncConvert(pic, kPicUnsigned, 8));
  if (!converted)
    printAndThrow("Skeletonizer: the picture cannot be converted to 8 bits!");
  return converted;
}

vesk::PicturePointer makeDistancePicture(const veskIpPicDescriptor* grid)
{
  vesk::PicturePointer distances(veskIpPicCopyHeader(grid, nullptr));
  if (distances)
  {
    distances->type = kPicFloat;
    distances->bpe = 32;
    distances->data = std::calloc(_veskIpPicElements(grid), sizeof(float));
  }
  if (!distances || !distances->data)
    printAndThrow("Skeletonizer: no memory for the distance picture!");
  return distances;
}

/// Thinning ends when the rings have reached every voxel, which they never do with any other spacing.
void checkSpacing(const VoxelGrid& grid)
{
  for (const float spacing : grid.getSpacing())
  {
    const float diagonal = 2 * VoxelGrid::kMaximumExtent * spacing;
    if (!(spacing > 0) || !std::isfinite(diagonal * diagonal))
      printAndThrow("SelleSkeletonizer::skeletonize(): the spacing must be finite and positive!");
  }
  if (std::ranges::max(grid.getSpacing()) > kMaximumAnisotropy * grid.getMinimumSpacing())
    printAndThrow("SelleSkeletonizer::skeletonize(): the spacings differ too much!");
}

/// A voxel of the object's surface is one step from the background, along the finest axis on which they touch.
DistancePoint3D surfacePoint(const VoxelGrid& grid, ShortVector voxel, const Neighbourhood6& neighbours)
{
  const auto touchesBackground = [&](int axis) {
    return neighbours[kFacesOfAxis[axis][0]] == kBackground || neighbours[kFacesOfAxis[axis][1]] == kBackground;
  };
  const int axis = *std::ranges::find_if(grid.getAxisOrder(), touchesBackground);
  std::array<float, 3> step{};
  step[axis] = grid.getSpacing()[axis];
  return {voxel, step[0], step[1], step[2]};
}

/// Sorts entries by their distinct 64-bit `order`. A ring brings thousands of new border voxels with scattered hashes;
/// passes over the digits of the hash sort them several times as fast as comparisons do.
template <class Entry>
void sortByOrder(std::span<Entry> entries)
{
  constexpr int kDigitBits = 11;
  constexpr std::size_t kDigits = std::size_t{1} << kDigitBits;
  constexpr std::size_t kFewest = 4096;
  // An even number of passes ends in the entries themselves.
  static_assert((64 + kDigitBits - 1) / kDigitBits % 2 == 0);
  if (entries.size() < kFewest)
  {
    std::ranges::sort(entries, {}, &Entry::order);
    return;
  }
  std::vector<Entry> buffer(entries.size());
  std::span<Entry> from = entries, to = buffer;
  for (int shift = 0; shift < 64; shift += kDigitBits)
  {
    const auto digit = [&](const Entry& entry) { return entry.order >> shift & (kDigits - 1); };
    std::vector<std::size_t> start(kDigits + 1);
    for (const Entry& entry : from)
      ++start[digit(entry) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    for (const Entry& entry : from)
      to[start[digit(entry)]++] = entry;
    std::swap(from, to);
  }
}

/// Whether the object neighbours of a voxel stay connected without it, inside the 5×5×5 block round it.
bool isProtrusion(const SkeletonVolume& volume, ShortVector centre)
{
  constexpr int kReach = 2;
  constexpr int kWidth = 2 * kReach + 1;

  const Neighbourhood26 neighbours = getNeighbourhood26(volume, centre);
  if (neighbours.countObjects() == 0)
  {
    VESK_PRINT << "PostClean: no Startpoints found!";
    return false;
  }

  bool seen[kWidth][kWidth][kWidth] = {};
  seen[kReach][kReach][kReach] = true;
  int unreached = neighbours.countObjects();
  ShortVectorList front;
  const auto reach = [&](ShortVector offset) {
    const int shell = std::max({std::abs(offset.x), std::abs(offset.y), std::abs(offset.z)});
    if (shell > kReach || std::exchange(seen[offset.z + kReach][offset.y + kReach][offset.x + kReach], true) ||
        volume.getValue(centre + offset) == kBackground)
      return;
    front.push_back(offset);
    unreached -= shell == 1;
  };

  reach(Neighbourhood26::kOffsets[std::countr_zero(neighbours.getObjects())]);
  for (std::size_t i = 0; i < front.size() && unreached > 0; ++i)
    for (const ShortVector step : Neighbourhood26::kOffsets)
      reach(front[i] + step);
  return unreached == 0;
}

} // namespace

Skeletonizer::Skeletonizer(veskIpPicDescriptor* pic, bool crowdedFirst, bool withoutDistancePicture)
  : m_Processor(std::make_unique<OrderedBorderVoxelListProcessor>(&m_Skeleton, &m_Distances, crowdedFirst))
{
  if (!pic)
    printAndThrow(
      "Skeletonizer::Skeletonizer(veskIpPicDescriptor*, BordeVoxelListProcessor*) fehlgeschlagen: NULL übergeben!");
  if (pic->dim != 3)
    printAndThrow("Sorry, only 3D-Volumes are supported!");

  vesk::PicturePointer converted = pic->type == kPicUnsigned && pic->bpe == 8 ? nullptr : convertToBytes(pic);
  m_Skeleton = SkeletonVolume(converted ? converted.get() : pic, kBackground, /*ownsPicture=*/false);
  if (!withoutDistancePicture)
    m_Distances = DistanceVolume(makeDistancePicture(pic).release(), 0, /*ownsPicture=*/false);
  if (converted.release())
    veskIpPicFree(pic);
}

void Skeletonizer::setSpacingX(float spacing)
{
  m_Skeleton.setSpacingX(spacing);
  m_Distances.setSpacingX(spacing);
}

void Skeletonizer::setSpacingY(float spacing)
{
  m_Skeleton.setSpacingY(spacing);
  m_Distances.setSpacingY(spacing);
}

void Skeletonizer::setSpacingZ(float spacing)
{
  m_Skeleton.setSpacingZ(spacing);
  m_Distances.setSpacingZ(spacing);
}

void Skeletonizer::setBorderVoxelListProcessor(std::unique_ptr<BorderVoxelListProcessor> processor)
{
  if (processor)
    m_Processor = std::move(processor);
}

void SelleSkeletonizer::skeletonize()
{
  constexpr int kIdlePassesToStop = 2;

  checkSpacing(m_Skeleton);
  initBorderVoxels();

  int idlePasses = 0;
  for (unsigned iteration = 1;; ++iteration)
  {
    const Split border = splitBorderVoxels(iteration);
    m_SkeletalVoxels = m_Processor->processBorderVoxelList(border.ring);
    afterPeeling(iteration, *m_SkeletalVoxels);
    updateBorder(border);

    // Between thick slices a ring can be idle while voxels still wait for a later one.
    const bool idle = m_Processor->getNumberOfDeletedVoxels() == 0;
    if (idle && ++idlePasses >= kIdlePassesToStop && m_Border.size() == m_SkeletalVoxels->size())
      break;
  }
  m_BorderMap = {};
}

bool SelleSkeletonizer::isBorderVoxel(const Neighbourhood6& neighbours)
{
  return std::ranges::find(neighbours, kBackground) != neighbours.end();
}

void SelleSkeletonizer::initBorderVoxels()
{
  m_SkeletalVoxels.reset();
  m_BorderMap = {};
  m_Border.clear();
  m_Points = {};

  DistancePointList surface;
  forEachObjectVoxel(m_Skeleton, [&](ShortVector voxel) {
    const Neighbourhood6 neighbours = getNeighbourhood6(m_Skeleton, voxel);
    if (isBorderVoxel(neighbours))
      surface.push_back(markAsBorder(surfacePoint(m_Skeleton, voxel, neighbours)));
    else
      m_Skeleton.setValue(voxel, kInterior);
  });
  addToBorder(surface);
}

SelleSkeletonizer::Split SelleSkeletonizer::splitBorderVoxels(unsigned iteration) const
{
  // In exact lengths, so that a voxel joins its ring, neither earlier nor later, on any grid and at any depth.
  const std::array<float, 3>& spacing = m_Skeleton.getSpacing();
  const double depth = static_cast<double>(iteration) * m_Skeleton.getMinimumSpacing();
  const double reach = depth * depth * (1 + kTieTolerance);
  const auto inRing = [&](const DistancePoint3D& point) {
    const std::array<float, 3> components{point.getDx(), point.getDy(), point.getDz()};
    double squared = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
      const double length = static_cast<double>(stepsAlong(components[axis], spacing[axis])) * spacing[axis];
      squared += length * length;
    }
    return squared <= reach;
  };
  Split split;
  forEachAhead(
    m_Border, [](const DistancePoint3D&) {},
    [&](const BorderEntry& entry) { (inRing(*entry.point) ? split.ring : split.deferred).push_back(entry.point); },
    &BorderEntry::point);
  return split;
}

void SelleSkeletonizer::updateBorder(const Split& border)
{
  // Distances come from the border as it was before the peeling, so it changes last. In the order of the list: a point
  // may pass on the distance that it has just been given.
  forEachAhead(
    border.deferred,
    [&](const DistancePoint3D& ahead) {
      prefetchFaceNeighbours(ahead.getPosition(), static_cast<const BorderPoint&>(ahead).changed != 0);
    },
    [&](DistancePoint3D* point) { shortenDistance(static_cast<BorderPoint&>(*point)); });
  const DistancePointList exposed = exposeInteriorNeighbours(border.ring);
  dropDeletedVoxels();
  addToBorder(exposed);
}

const DistancePoint3D* SelleSkeletonizer::getNextNeighbour(ShortVector voxel, const DistancePoint3D* known,
                                                           Faces* seen) const
{
  const DistancePoint3D* best = nullptr;
  float shortest = 0;
  Faces faces;
  for (std::size_t face = 0; face < kFaceSteps.size(); ++face)
  {
    const ShortVector position = voxel + kFaceSteps[face];
    const DistancePoint3D* neighbour = known && known->getPosition() == position ? known : nullptr;
    // Neither is on the border, and the volume answers at a fraction of the cost of the map.
    const std::uint8_t value = m_Skeleton.getValue(position);
    if (!neighbour && value != kInterior && value != kExposed)
      neighbour = m_BorderMap.getPoint(position);
    faces.objects |= static_cast<std::uint8_t>((value != kBackground) << face);
    faces.present |= static_cast<std::uint8_t>((neighbour != nullptr) << face);
    if (neighbour)
      offerNeighbour(*neighbour, voxel, best, shortest);
  }
  if (!best)
    VESK_PRINT << kNoNeighbours;
  if (seen)
    *seen = faces;
  return best;
}

void SelleSkeletonizer::offerNeighbour(const DistancePoint3D& neighbour, ShortVector voxel,
                                       const DistancePoint3D*& best, float& shortest) const
{
  const float length = propagate(neighbour, voxel).getSquaredDistance();
  if (!best || length < shortest)
  {
    best = &neighbour;
    shortest = length;
  }
}

DistancePoint3D SelleSkeletonizer::propagate(const DistancePoint3D& from, ShortVector to) const
{
  const ShortVector step = to - from.getPosition();
  const auto length = [&](float component, int voxels, int axis) {
    const float spacing = m_Skeleton.getSpacing()[axis];
    return (stepsAlong(component, spacing) + static_cast<float>(std::abs(voxels))) * spacing;
  };
  return {to, length(from.getDx(), step.x, 0), length(from.getDy(), step.y, 1), length(from.getDz(), step.z, 2)};
}

void SelleSkeletonizer::shortenDistance(BorderPoint& point)
{
  const ShortVector voxel = point.getPosition();
  std::uint8_t border = 0, background = 0;
  for (std::size_t face = 0; face < kFaceSteps.size(); ++face)
  {
    const std::uint8_t value = m_Skeleton.getValue(voxel + kFaceSteps[face]);
    border |= static_cast<std::uint8_t>((value == kBorder) << face);
    background |= static_cast<std::uint8_t>((value == kBackground) << face);
  }
  // A neighbour that has turned to background since the last look was peeled in this ring, and stays in the border
  // map until the ring has exposed the interior.
  std::uint8_t present = border | (background & point.seen.objects);
  // A neighbour that was there at the last look and has kept its distance gave no shorter one then, nor does it now.
  // So only those that have come or changed are looked up, and the point stays as it is unless one of them is nearer;
  // of equally near ones the earlier face wins, as if all had been asked.
  const std::uint8_t asked = present & (~point.seen.present | point.changed);
  const DistancePoint3D* best = nullptr;
  float shortest = 0;
  for (std::size_t face = 0; face < kFaceSteps.size(); ++face)
  {
    if (!(asked >> face & 1))
      continue;
    if (const DistancePoint3D* neighbour = m_BorderMap.getPoint(voxel + kFaceSteps[face]))
      offerNeighbour(*neighbour, voxel, best, shortest);
    else
      present &= static_cast<std::uint8_t>(~(1u << face));
  }
  point.seen = {static_cast<std::uint8_t>(~background & kAllFaces), present};
  point.changed = 0;
  if (!present)
    VESK_PRINT << kNoNeighbours;
  if (best && shortest < point.getSquaredDistance())
  {
    static_cast<DistancePoint3D&>(point) = propagate(*best, voxel);
    m_Distances.setValue(voxel, point.getDistance());
    tellNeighbours(voxel);
  }
}

void SelleSkeletonizer::tellNeighbours(ShortVector voxel) const
{
  for (std::size_t face = 0; face < kFaceSteps.size(); ++face)
    if (m_Skeleton.getValue(voxel + kFaceSteps[face]) == kBorder)
      if (DistancePoint3D* neighbour = m_BorderMap.getPoint(voxel + kFaceSteps[face]))
        // The face of the neighbour that looks back.
        static_cast<BorderPoint*>(neighbour)->changed |= static_cast<std::uint8_t>(1u << (face ^ 1));
}

DistancePointList SelleSkeletonizer::exposeInteriorNeighbours(const DistancePointList& ring)
{
  // First the voxels, then their distances. The distances come from the border map alone, which holds no voxel
  // exposed here, so the order of the voxels does not matter to them; nor need they be looked up.
  struct Reached
  {
    ShortVector voxel;
    const DistancePoint3D* from; ///< the ring voxel that reached it
  };
  std::vector<Reached> reached;
  forEachAhead(
    ring, [&](const DistancePoint3D& ahead) { prefetchNeighbourhood(m_Skeleton, ahead.getPosition()); },
    [&](const DistancePoint3D* point) {
      for (const ShortVector step : kFaceSteps)
      {
        const ShortVector voxel = point->getPosition() + step;
        if (m_Skeleton.getValue(voxel) == kInterior)
        {
          m_Skeleton.setValue(voxel, kExposed);
          reached.push_back({voxel, point});
        }
      }
    });

  DistancePointList exposed;
  exposed.reserve(reached.size());
  forEachAhead(
    reached, [&](const DistancePoint3D&) {},
    [&](const Reached& voxel) {
      Faces seen;
      const DistancePoint3D* from = getNextNeighbour(voxel.voxel, voxel.from, &seen);
      exposed.push_back(m_Points.make(propagate(*from, voxel.voxel), seen));
      m_Distances.setValue(voxel.voxel, exposed.back()->getDistance());
    },
    &Reached::from);
  for (const Reached& voxel : reached)
    m_Skeleton.setValue(voxel.voxel, kBorder);
  return exposed;
}

void SelleSkeletonizer::prefetchVoxel(ShortVector voxel) const
{
  if (m_Skeleton.contains(voxel))
    __builtin_prefetch(m_Skeleton.getData() + m_Skeleton.offsetOf(voxel));
}

void SelleSkeletonizer::prefetchFaceNeighbours(ShortVector voxel, bool withMap) const
{
  for (const ShortVector step : kFaceSteps)
  {
    prefetchVoxel(voxel + step);
    if (withMap)
      m_BorderMap.prefetch(voxel + step);
  }
}

DistancePoint3D* SelleSkeletonizer::markAsBorder(const DistancePoint3D& point)
{
  m_Skeleton.setValue(point.getPosition(), kBorder);
  m_Distances.setValue(point.getPosition(), point.getDistance());
  // Its distance comes from the background, not from its neighbours: all of them are to be asked.
  return m_Points.make(point, {.objects = kAllFaces, .present = 0});
}

SelleSkeletonizer::BorderPoint* SelleSkeletonizer::PointPool::make(const DistancePoint3D& point, Faces seen)
{
  if (m_Free.empty())
    return &m_Points.emplace_back(point, seen);
  BorderPoint* reused = m_Free.back();
  m_Free.pop_back();
  *reused = BorderPoint(point, seen);
  return reused;
}

void SelleSkeletonizer::dropDeletedVoxels()
{
  // The border map follows in addToBorder().
  forEachAhead(
    m_Border, [&](const DistancePoint3D& ahead) { prefetchVoxel(ahead.getPosition()); },
    [&](BorderEntry& entry) {
      if (m_Skeleton.getValue(entry.point->getPosition()) == kBackground)
        m_Points.release(std::exchange(entry.point, nullptr));
    },
    &BorderEntry::point);
  std::erase_if(m_Border, [](const BorderEntry& entry) { return !entry.point; });
}

void SelleSkeletonizer::addToBorder(const DistancePointList& points)
{
  // Cleaning sees its own deletions: in any order that follows a thin branch, it would eat the branch from tip to
  // trunk.
  const std::size_t before = m_Border.size();
  for (DistancePoint3D* point : points)
    m_Border.push_back({point->getPosition().hash(), point});
  const auto added = m_Border.begin() + static_cast<std::ptrdiff_t>(before);
  sortByOrder(std::span(added, m_Border.end()));
  std::ranges::inplace_merge(m_Border, added, {}, &BorderEntry::order);
  // Anew rather than entry by entry: in the order of the border, the map is written from its start to its end, where
  // erasing and inserting would each wait for memory at a place of their own.
  m_BorderMap.assign(m_Border, &BorderEntry::point);
}

CleaningSelleSkeletonizer::CleaningSelleSkeletonizer(veskIpPicDescriptor* pic, bool crowdedFirst,
                                                     unsigned cleaningIterations, bool withoutDistancePicture)
  : SelleSkeletonizer(pic, crowdedFirst, withoutDistancePicture), m_CleaningIterations(cleaningIterations)
{}

void CleaningSelleSkeletonizer::afterPeeling(unsigned iteration, DistancePointList& remaining)
{
  if (iteration <= m_CleaningIterations)
    PostClean(remaining);
}

void CleaningSelleSkeletonizer::PostClean(DistancePointList& voxels)
{
  constexpr int kSweeps = 2;
  for (int sweep = 0; sweep < kSweeps; ++sweep)
  {
    DistancePointList kept;
    for (DistancePoint3D* point : voxels)
    {
      if (isProtrusion(m_Skeleton, point->getPosition()))
        m_Skeleton.setValue(point->getPosition(), kBackground);
      else
        kept.push_back(point);
    }
    voxels = std::move(kept);
  }
}
