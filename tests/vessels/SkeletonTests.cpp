#include "tests/support/Capture.h"
#include "tests/vessels/Trees.h"
#include "vessels/skeleton/Skeletonizer.h"
#include "vessels/skeleton/TreeExtractor.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/kruskal_min_spanning_tree.hpp>

#include <cmath>
#include <random>
#include <set>
#include <unordered_set>

namespace vesk::test
{
namespace
{

using Voxels = std::unordered_set<ShortVector>;
using Solid = std::function<bool(int, int, int)>;

SkeletonVolume MakeVolume(ShortVector size, const Solid& contains)
{
  veskIpPicDescriptor* pic = veskIpPicNew();
  *pic = {std::calloc(size.x * size.y * size.z, 1), pic->info, kPicUnsigned, 8, 3, {}};
  std::ranges::copy(std::array{size.x, size.y, size.z}, pic->n);
  SkeletonVolume volume(pic, 0, /*ownsPicture=*/true);
  for (int z = 0; z < size.z; ++z)
    for (int y = 0; y < size.y; ++y)
      for (int x = 0; x < size.x; ++x)
        volume.setValue({x, y, z}, contains(x, y, z));
  return volume;
}

void SetSpacing(SelleSkeletonizer& skeletonizer, const std::array<float, 3>& spacing)
{
  skeletonizer.setSpacingX(spacing[0]);
  skeletonizer.setSpacingY(spacing[1]);
  skeletonizer.setSpacingZ(spacing[2]);
}

Voxels ObjectsOf(const SkeletonVolume& volume)
{
  Voxels voxels;
  forEachObjectVoxel(volume, [&](ShortVector voxel) { voxels.insert(voxel); });
  return voxels;
}

int CityBlock(ShortVector v)
{
  return std::abs(v.x) + std::abs(v.y) + std::abs(v.z);
}

/// The components under steps of at most that city-block length: 1 for 6-connectivity, 3 for 26.
std::vector<ShortVectorList> Components(Voxels voxels, int longestStep)
{
  std::vector<ShortVectorList> components;
  while (!voxels.empty())
  {
    ShortVectorList& component = components.emplace_back(1, voxels.extract(voxels.begin()).value());
    for (std::size_t i = 0; i < component.size(); ++i)
      for (const ShortVector step : Neighbourhood26::kOffsets)
        if (CityBlock(step) <= longestStep && voxels.erase(component[i] + step))
          component.push_back(component[i] + step);
  }
  return components;
}

/// Vertices − edges + faces − cubes of the union of closed cubes. In doubled coordinates each cell is a grid point.
int EulerNumber(const Voxels& voxels)
{
  std::unordered_map<ShortVector, int> cells;
  for (const ShortVector voxel : voxels)
  {
    cells[voxel + voxel] = -1;
    for (const ShortVector offset : Neighbourhood26::kOffsets)
      cells[voxel + voxel + offset] = CityBlock(offset) % 2 == 1 ? 1 : -1;
  }
  int sum = 0;
  for (const auto& [cell, sign] : cells)
    sum += sign;
  return sum;
}

bool InTorusWithStem(int x, int y, int z)
{
  return std::hypot(std::hypot(x - 20, y - 20) - 14, z - 5) <= 3 ||
         (x >= 34 && x <= 50 && std::hypot(y - 20, z - 5) <= 3);
}

TEST(SimplePoint, AgreesWithTheDefinitionByComponents)
{
  std::mt19937 random(1);
  for (int trial = 0; trial < 30'000; ++trial)
  {
    std::bernoulli_distribution isObject(0.05 + 0.1 * (trial % 10));
    Neighbourhood26::Values values{};
    Voxels objects;
    Voxels background;
    for (int i = 0; const ShortVector offset : Neighbourhood26::kOffsets)
    {
      const std::uint8_t value = values[i++] = isObject(random) ? 3 : 0;
      if (value != 0)
        objects.insert(offset);
      else if (CityBlock(offset) < 3)
        background.insert(offset);
    }
    const auto touchesFace = [](const ShortVectorList& part) { return std::ranges::count(part, 1, CityBlock) > 0; };
    const bool simple = objects.size() >= 2 && Components(objects, 3).size() == 1 &&
                        std::ranges::count_if(Components(background, 1), touchesFace) == 1;
    ASSERT_EQ(SelleSimplePointEvaluator().isSimplePoint(Neighbourhood26(values)), simple) << trial;
  }
}

TEST(BorderType, AllowsOneBorderVoxelBesideTheOpenFace)
{
  const auto isOpenAbove = [](std::initializer_list<std::pair<int, std::uint8_t>> neighbours) {
    Neighbourhood26::Values values{};
    for (const auto& [index, value] : neighbours)
      values[index] = value;
    return SelleBorderTypeEvaluator().isBorderZPlus(Neighbourhood26(values));
  };
  EXPECT_TRUE(isOpenAbove({{0, 1}, {9, 3}, {21, 3}}));
  EXPECT_FALSE(isOpenAbove({{4, 1}}));
  EXPECT_FALSE(isOpenAbove({{0, 3}}));
  EXPECT_FALSE(isOpenAbove({{0, 1}, {8, 1}}));
}

TEST(Skeletonizer, KeepsComponentsAndEulerNumberAndListsEveryVoxel)
{
  std::mt19937 random(2);
  const Solid noise = [&](int, int, int) { return random() % 100 < 70; };
  const Solid dust = [&](int, int, int) { return random() % 100 < 12; };
  const auto hollow = [](ShortVector last) -> Solid {
    return [=](int x, int y, int z) { return x % last.x == 0 || y % last.y == 0 || z % last.z == 0; };
  };
  const struct
  {
    ShortVector size;
    Solid solid;
    float sliceThickness;
  } cases[] = {{{16, 16, 16}, noise, 1},          {{16, 16, 16}, noise, 2.5f},
               {{16, 16, 16}, dust, 1},           {{54, 40, 10}, InTorusWithStem, 1},
               {{9, 9, 9}, hollow({8, 8, 8}), 1}, {{9, 9, 3}, hollow({8, 8, 2}), 5}};

  const StreamCapture quiet(std::cout);
  for (const auto& [size, solid, sliceThickness] : cases)
    for (const bool crowdedFirst : {false, true})
    {
      const SkeletonVolume volume = MakeVolume(size, solid);
      const Voxels before = ObjectsOf(volume);
      SelleSkeletonizer skeletonizer(volume.getPicture(), crowdedFirst, /*withoutDistancePicture=*/true);
      skeletonizer.setSpacingZ(sliceThickness);
      skeletonizer.skeletonize();

      const Voxels after = ObjectsOf(volume);
      EXPECT_LT(after.size(), before.size());
      EXPECT_EQ(Components(after, 3).size(), Components(before, 3).size());
      EXPECT_EQ(EulerNumber(after), EulerNumber(before));
      EXPECT_EQ(skeletonizer.getSkeletalVoxels()->size(), after.size());
    }
}

/// Checks that a ring holds no voxel deeper than the ring: a distance of a steps along x, b along y and c along z has
/// the length of (a·ux, b·uy, c·uz) grid units, compared with ring k's depth of k units of the finest axis in integers.
class RingChecker : public OrderedBorderVoxelListProcessor
{
public:
  RingChecker(Skeletonizer& skeletonizer, std::array<float, 3> spacing, std::array<std::int64_t, 3> units)
    : OrderedBorderVoxelListProcessor(skeletonizer.getSkeletonVolume(), skeletonizer.getDistanceVolume(), false),
      m_Spacing(spacing), m_Units(units)
  {}

  DistancePointList processBorderVoxelList(const DistancePointList& ring) override
  {
    const std::int64_t depth = ++m_Ring * std::ranges::min(m_Units);
    for (const DistancePoint3D* point : ring)
    {
      const std::array components{point->getDx(), point->getDy(), point->getDz()};
      std::int64_t squared = 0;
      for (int axis = 0; axis < 3; ++axis)
      {
        const std::int64_t length = std::lround(components[axis] / m_Spacing[axis]) * m_Units[axis];
        squared += length * length;
      }
      m_Early += squared > depth * depth;
    }
    if (!ring.empty())
      m_Deepest = m_Ring;
    return OrderedBorderVoxelListProcessor::processBorderVoxelList(ring);
  }

  int m_Early = 0;
  std::int64_t m_Ring = 0, m_Deepest = 0;

private:
  std::array<float, 3> m_Spacing;
  std::array<std::int64_t, 3> m_Units;
};

TEST(Skeletonizer, TakesEachVoxelInTheRingOfItsDepth)
{
  // A ball of 40 mm radius with a vessel leaving it, on slices of 1.5 mm with pixels of 0.625 mm: in eighths of a
  // millimetre, 5, 5 and 12. From the fifteenth ring on, lengths that the ring does not reach lie within a
  // ten-thousandth of its depth.
  const std::array spacing{0.625f, 0.625f, 1.5f};
  const auto inside = [&](int x, int y, int z) {
    const double dx = (x - 68) * spacing[0], dy = (y - 68) * spacing[1], dz = (z - 30) * spacing[2];
    return dx * dx + dy * dy + dz * dz <= 40 * 40 || (dy * dy + dz * dz <= 3 * 3 && dx > 0);
  };
  const SkeletonVolume volume = MakeVolume({150, 136, 60}, inside);
  SelleSkeletonizer skeletonizer(volume.getPicture(), false, /*withoutDistancePicture=*/true);
  SetSpacing(skeletonizer, spacing);
  auto checker = std::make_unique<RingChecker>(skeletonizer, spacing, std::array<std::int64_t, 3>{5, 5, 12});
  RingChecker& rings = *checker;
  skeletonizer.setBorderVoxelListProcessor(std::move(checker));
  const StreamCapture console(std::cout);
  skeletonizer.skeletonize();

  EXPECT_GE(rings.m_Deepest, 60);
  EXPECT_EQ(rings.m_Early, 0);
  EXPECT_THAT(console.Text(), testing::Not(testing::HasSubstr("no neighbours")));
  EXPECT_EQ(Components(ObjectsOf(volume), 3).size(), 1);
  EXPECT_EQ(EulerNumber(ObjectsOf(volume)), 1);
}

TEST(Skeletonizer, GivesEachVoxelOfABoxItsDistanceToTheNearestFaceOnEveryGrid)
{
  // On thick slices the voxels under a face wait many rings for theirs, while the distance from the side faces reaches
  // them step by step. Each voxel's distance is its distance in millimetres to the background beyond the nearest
  // face. Two boxes of the same value lie one voxel apart, far from the origin.
  const ShortVector low{37, 41, 3}, high{78, 69, 15};
  const auto inside = [&](int x, int y, int z) {
    return x >= low.x && x <= high.x && y >= low.y && y <= high.y && z >= low.z && z <= high.z && x != 60;
  };
  const StreamCapture console(std::cout);
  for (const auto& spacing : {std::array{0.8f, 0.8f, 5.0f}, std::array{1.5f, 1.5f, 3.0f}, std::array{0.7f, 0.7f, 1.0f},
                              std::array{5.0f, 0.8f, 0.8f}, std::array{0.7f, 2.5f, 0.7f}})
  {
    SCOPED_TRACE(testing::PrintToString(spacing));
    const SkeletonVolume volume = MakeVolume({85, 72, 19}, inside);
    SelleSkeletonizer skeletonizer(volume.getPicture(), false, /*withoutDistancePicture=*/false);
    SetSpacing(skeletonizer, spacing);
    skeletonizer.skeletonize();
    const DistanceVolume distances(skeletonizer.getDistancePic(), 0, /*ownsPicture=*/true);

    int wrong = 0;
    for (int z = 0; z < 19; ++z)
      for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 85; ++x)
        {
          if (!inside(x, y, z))
            continue;
          const int first = x < 60 ? low.x : 61, last = x < 60 ? 59 : high.x;
          const float expected = std::min({static_cast<float>(std::min(x - first, last - x) + 1) * spacing[0],
                                           static_cast<float>(std::min(y - low.y, high.y - y) + 1) * spacing[1],
                                           static_cast<float>(std::min(z - low.z, high.z - z) + 1) * spacing[2]});
          const float found = distances.getValue({x, y, z});
          if (std::abs(found - expected) > 1e-4f * expected && ++wrong <= 5)
            ADD_FAILURE() << "(" << x << ", " << y << ", " << z << "): " << found << " mm, not " << expected;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(Components(ObjectsOf(volume), 3).size(), 2);
  }
  EXPECT_THAT(console.Text(), testing::Not(testing::HasSubstr("no neighbours")));
}

TEST(Skeletonizer, SaysWhenAWaitingVoxelHasNoBorderNeighbourAndKeepsItsDistance)
{
  // A block with a hole of one voxel. The two voxels beside the hole along the coarse axis are one coarse step from
  // the background, nearer than the block's faces. In the first ring they wait while their other face neighbours are
  // all still interior, so each of them says once that it has no neighbours. That ring, round the hole, exposes those
  // neighbours, and no later one says it again.
  const ShortVector hole{14, 15, 13};
  const auto inside = [&](int x, int y, int z) {
    return std::min({x, y, z}) >= 1 && std::max({x, y, z}) <= 28 && ShortVector(x, y, z) != hole;
  };
  for (const auto& [spacing, coarse] :
       {std::pair{std::array{0.8f, 0.8f, 5.0f}, 2}, std::pair{std::array{5.0f, 0.8f, 0.8f}, 0},
        std::pair{std::array{0.7f, 2.5f, 0.7f}, 1}})
  {
    SCOPED_TRACE(testing::PrintToString(spacing));
    const SkeletonVolume volume = MakeVolume({30, 30, 30}, inside);
    SelleSkeletonizer skeletonizer(volume.getPicture(), false, /*withoutDistancePicture=*/false);
    SetSpacing(skeletonizer, spacing);
    const StreamCapture console(std::cout);
    skeletonizer.skeletonize();
    const DistanceVolume distances(skeletonizer.getDistancePic(), 0, /*ownsPicture=*/true);

    const std::string text = console.Text();
    const std::string message = "Error in Selle Skeletonizer::getNextNeighbour(...): Point has no neighbours!\n";
    int messages = 0;
    for (std::size_t at = text.find(message); at != std::string::npos; at = text.find(message, at + 1))
      ++messages;
    EXPECT_EQ(messages, 2);
    ShortVector step{0, 0, 0};
    (coarse == 0 ? step.x : coarse == 1 ? step.y : step.z) = 1;
    EXPECT_FLOAT_EQ(distances.getValue(hole - step), spacing[coarse]);
    EXPECT_FLOAT_EQ(distances.getValue(hole + step), spacing[coarse]);
  }
}

TEST(Skeletonizer, KeepsAThinLineAndThinsATwoVoxelBarOnEveryGrid)
{
  // A tilted line one voxel thin, in 26-steps, and a straight bar of 2×2 voxels, with a lone voxel beside them.
  const Solid line = [](int x, int y, int z) { return x >= 2 && x <= 17 && y == 3 + x / 3 && z == 4 + x / 4; };
  const Solid bar = [](int x, int y, int z) { return x >= 2 && x <= 17 && (y == 12 || y == 13) && (z == 4 || z == 5); };
  const Solid lone = [](int x, int y, int z) { return x == 10 && y == 17 && z == 7; };
  const StreamCapture quiet(std::cout);
  for (const auto& spacing : {std::array{1.0f, 1.0f, 1.0f}, std::array{0.7f, 0.7f, 5.0f}, std::array{5.0f, 0.8f, 0.8f}})
  {
    SCOPED_TRACE(spacing[0]);
    const SkeletonVolume volume =
      MakeVolume({20, 20, 10}, [&](int x, int y, int z) { return line(x, y, z) || bar(x, y, z) || lone(x, y, z); });
    SelleSkeletonizer skeletonizer(volume.getPicture(), false, /*withoutDistancePicture=*/true);
    SetSpacing(skeletonizer, spacing);
    skeletonizer.skeletonize();

    const Voxels after = ObjectsOf(volume);
    int lineVoxels = 0;
    std::multiset<int> barSlices;
    for (const ShortVector voxel : after)
    {
      lineVoxels += line(voxel.x, voxel.y, voxel.z);
      if (bar(voxel.x, voxel.y, voxel.z))
        barSlices.insert(voxel.x);
    }
    EXPECT_EQ(lineVoxels, 16);
    EXPECT_TRUE(after.contains({10, 17, 7}));
    // One voxel in each slice of the bar, its ends aside, where thinning may take the last slice.
    for (int x = 3; x <= 16; ++x)
      EXPECT_EQ(barSlices.count(x), 1) << x;
    EXPECT_LE(barSlices.size(), 16);
    EXPECT_EQ(Components(after, 3).size(), 3);
    EXPECT_EQ(EulerNumber(after), 3);
  }
}

TEST(Skeletonizer, RefusesWhatItCannotThin)
{
  const StreamCapture out(std::cout);
  EXPECT_THROW(SelleSkeletonizer(nullptr, false, true), std::runtime_error);
  EXPECT_THAT(out.Text(), testing::HasSubstr("fehlgeschlagen"));

  const SkeletonVolume volume = MakeVolume({3, 3, 3}, [](int, int, int) { return true; });
  for (const float spacing : {0.0f, -1.0f, NAN, INFINITY, 1e-30f, 1e30f})
  {
    SelleSkeletonizer skeletonizer(volume.getPicture(), false, true);
    skeletonizer.setSpacingY(spacing);
    EXPECT_THROW(skeletonizer.skeletonize(), std::runtime_error) << spacing;
  }
  volume.getPicture()->n[0] = 40'000;
  EXPECT_THROW(SelleSkeletonizer(volume.getPicture(), false, true), std::runtime_error);
}

TEST(TreeExtractor, CutsALoopAndKeepsEverySkeletonVoxel)
{
  for (const bool fromField : {false, true})
  {
    // A picture of another type is replaced.
    const SkeletonVolume mask = MakeVolume({54, 40, 10}, InTorusWithStem);
    mask.getPicture()->type = kPicSigned;
    SelleSkeletonizer skeletonizer(veskIpPicClone(mask.getPicture()), false, /*withoutDistancePicture=*/!fromField);
    const PicturePointer skeletonPic(skeletonizer.getSkeletonPic());
    const PicturePointer distancePic(skeletonizer.getDistancePic());
    skeletonizer.skeletonize();

    ArVesselTree tree;
    const ::Point3D start(53, 20, 5);
    SkeletonVolume* skeleton = skeletonizer.getSkeletonVolume();
    if (fromField)
      BreadthFirstTreeExtractor().getTreeDF(tree, skeleton, skeletonizer.getDistanceVolume(), &start);
    else
      BreadthFirstTreeExtractor().getTree(tree, skeleton, skeletonizer.getSkeletalVoxels(), &start);

    Voxels tracked;
    for (const Vessel* vessel : VesselTreeTools::Vessels(tree))
      for (const VesselPoint& point : *vessel)
        tracked.emplace(point.x, point.y, point.z);
    EXPECT_EQ(tracked, ObjectsOf(*skeleton));
    EXPECT_TRUE(std::ranges::any_of(VesselTreeTools::Vessels(tree), &Vessel::HasConnectedId));
    EXPECT_NEAR(VesselOf(tree, 1).GetPoint(6).diameter, 2 * std::sqrt(10.0) - 1, 1e-5);
  }
}

TEST(PathFinder, StartsInTheLargestComponentUnlessTold)
{
  const auto twoLines = [](int x, int y, int) { return (y == 0 && x < 3) || (y == 2 && x < 5); };
  const DistanceVolume noDistances;

  SkeletonVolume all = MakeVolume({6, 3, 1}, twoLines);
  EXPECT_EQ(PathFinder(&all, &noDistances, nullptr, false).getStartPoint(), ShortVector(0, 2, 0));
  EXPECT_EQ(all.getValue({1, 0, 0}), PathFinder::EDGEPOINT);

  const ShortVector nearShortLine(2, -1, 0);
  for (const bool labelAll : {false, true})
  {
    SkeletonVolume volume = MakeVolume({6, 3, 1}, twoLines);
    EXPECT_EQ(PathFinder(&volume, &noDistances, &nearShortLine, labelAll).getStartPoint(), ShortVector(1, 0, 0));
    EXPECT_EQ(volume.getValue({4, 2, 0}), labelAll ? PathFinder::ENDPOINT : PathFinder::UNLABELED);
  }
}

TEST(PathFinder, WalksThroughAForkAndForgetsItForANewSkeleton)
{
  constexpr ShortVector kJunction(3, 3, 0);
  const auto fork = [](int x, int y, int) { return y <= 3 ? x == 3 : std::abs(x - 3) == y - 3; };
  const DistanceVolume noDistances;
  SkeletonVolume volume = MakeVolume({7, 7, 1}, fork);
  PathFinder paths(&volume, &noDistances, nullptr, false);

  const ShortVector entrance(3, 2, 0);
  EXPECT_EQ(volume.getValue(entrance), PathFinder::EXITPOINT);
  EXPECT_THAT(paths.growBranchingCluster(kJunction).getNeighbourNodes(kJunction),
              testing::ElementsAre(ShortVector(2, 4, 0), ShortVector(4, 4, 0), entrance));
  paths.setVisited(entrance, 1);
  EXPECT_EQ(paths.getUnvisitedNeighbours(kJunction, 1, 1).size(), 2);
  EXPECT_EQ(paths.getUnvisitedNeighbours(kJunction, 2, 2).getId(2), 1);

  SkeletonVolume line = MakeVolume({7, 7, 1}, [](int x, int, int) { return x == 3; });
  paths.labelSkeleton(&line);
  EXPECT_EQ(paths.getUnvisitedNeighbours(kJunction, 1, 1).size(), 2);

  const StreamCapture quiet(std::cerr);
  EXPECT_THROW(paths.growBranchingCluster(kJunction), std::runtime_error);
  EXPECT_THROW(paths.labelSkeleton(nullptr), std::runtime_error);
}

TEST(BranchingCluster, KeepsTheMinimumSpanningTreeByTypeThenDistance)
{
  using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                      boost::property<boost::edge_weight_t, double>>;
  std::mt19937 random(3);
  for (int trial = 0; trial < 20; ++trial)
  {
    const SkeletonVolume volume = MakeVolume({6, 6, 6}, [&](int, int, int) { return random() % 3 == 0; });
    const ShortVectorList nodes = std::ranges::max(Components(ObjectsOf(volume), 3), {}, &ShortVectorList::size);
    const auto weight = [&](ShortVector a, ShortVector b) {
      const ShortVector twice = a + b - nodes[0] - nodes[0];
      return 1000.0 * CityBlock(a - b) + (twice.x * twice.x + twice.y * twice.y + twice.z * twice.z) / 4.0;
    };

    BranchingCluster cluster(nodes);
    Graph graph(nodes.size());
    for (unsigned i = 0; i < nodes.size(); ++i)
      for (unsigned j = 0; j < nodes.size(); ++j)
        if (std::ranges::count(Neighbourhood26::kOffsets, nodes[i] - nodes[j]) > 0)
        {
          cluster.addEdge(i, j, static_cast<EdgeType>(CityBlock(nodes[i] - nodes[j])));
          boost::add_edge(i, j, weight(nodes[i], nodes[j]), graph);
        }
    EXPECT_EQ(cluster.removeRedundantEdges(), boost::num_edges(graph) - 2 * (nodes.size() - 1));

    std::vector<Graph::edge_descriptor> spanning;
    boost::kruskal_minimum_spanning_tree(graph, std::back_inserter(spanning));
    double difference = 0;
    for (const auto edge : spanning)
      difference += boost::get(boost::edge_weight, graph, edge);
    for (const ShortVector node : nodes)
      for (const ShortVector neighbour : cluster.getNeighbourNodes(node))
      {
        difference -= weight(node, neighbour) / 2;
        EXPECT_FALSE(cluster.isRemovableEdge(node, neighbour));
      }
    EXPECT_EQ(difference, 0);
  }
}

TEST(BranchingCluster, HoldsMoreNodesThanSixteenBitsCount)
{
  // A plate of 300 × 300 nodes, with every in-plane neighbour joined once.
  constexpr int kSide = 300;
  ShortVectorList nodes;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      nodes.emplace_back(x, y, 0);
  BranchingCluster cluster(nodes);
  int edges = 0;
  for (unsigned i = 0; i < nodes.size(); ++i)
    for (const ShortVector step :
         {ShortVector(1, 0, 0), ShortVector(0, 1, 0), ShortVector(1, 1, 0), ShortVector(-1, 1, 0)})
      if (cluster.contains(nodes[i] + step))
      {
        cluster.addEdge(nodes[i], nodes[i] + step, static_cast<EdgeType>(CityBlock(step)));
        ++edges;
      }

  // A spanning tree keeps one edge fewer than there are nodes.
  EXPECT_EQ(cluster.removeRedundantEdges(), edges - (kSide * kSide - 1));
  EXPECT_FALSE(cluster.contains({kSide, 0, 0}));
  std::size_t ends = 0;
  for (const ShortVector node : nodes)
    ends += cluster.getNeighbourNodes(node).size();
  EXPECT_EQ(ends, 2 * (nodes.size() - 1));
  EXPECT_FALSE(cluster.isRemovableEdge(nodes.back(), cluster.getNeighbourNodes(nodes.back()).front()));
}

TEST(BranchingCluster, SparesOtherEdgesAndGraphsInPieces)
{
  for (const bool connected : {true, false})
  {
    ShortVectorList nodes{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    if (!connected)
      nodes.emplace_back(5, 5, 5);
    BranchingCluster cluster(nodes);
    cluster.addEdge(0, 1, FACE_EDGE);
    cluster.addEdge(1, 2, FACE_EDGE);
    cluster.addEdge(0, 2, OTHER_EDGE);
    EXPECT_EQ(cluster.removeRedundantEdges(), connected ? 1 : 0);
    EXPECT_EQ(cluster.getEdge(1, 2), connected ? NO_EDGE : FACE_EDGE);
    EXPECT_EQ(cluster.getEdge(2, 0), OTHER_EDGE);
  }
}

TEST(VolumeAccessor, VisitsEachObjectVoxelInStorageOrder)
{
  // Rows shorter than a word, of a word, and longer by a part of one, with object voxels at the ends of rows and of
  // words, in runs of background of every length.
  std::mt19937 random(5);
  for (const int width : {1, 7, 8, 9, 16, 17, 23})
  {
    SCOPED_TRACE(width);
    SkeletonVolume volume =
      MakeVolume({width, 4, 3}, [&](int x, int, int) { return x == width - 1 || random() % 9 == 0; });
    volume.setValue({width - 1, 2, 1}, 0);
    volume.setValue({0, 3, 2}, 255);
    ShortVectorList expected, visited;
    for (int z = 0; z < volume.getSizeZ(); ++z)
      for (int y = 0; y < volume.getSizeY(); ++y)
        for (int x = 0; x < width; ++x)
          if (volume.getValue({x, y, z}) != 0)
            expected.push_back({x, y, z});
    forEachObjectVoxel(volume, [&](ShortVector voxel) { visited.push_back(voxel); });
    EXPECT_EQ(visited, expected);
  }
}

TEST(BorderVoxelHashMap, FindsWhatAnOrdinaryMapFinds)
{
  // Dense clusters on both sides of 0, as a border is; and 32 positions, which fill the first table to its limit of
  // half its slots, so that runs are long and wrap round its end, also after the map is made anew.
  std::vector<DistancePoint3D> cluster, row;
  for (int x = -6; x <= 6; ++x)
    for (int y = -6; y <= 6; ++y)
      for (int z = -6; z <= 6; ++z)
        cluster.emplace_back(ShortVector(x * 1000, y, z), 0.f, 0.f, 0.f);
  for (int x = -16; x < 16; ++x)
    row.emplace_back(ShortVector(x, 7, -3), 0.f, 0.f, 0.f);

  for (const std::vector<DistancePoint3D>* points : {&cluster, &row})
  {
    std::mt19937 random(3);
    std::uniform_int_distribution<std::size_t> pick(0, points->size() - 1);
    std::uniform_int_distribution<int> operation(0, 3);
    BorderVoxelHashMap map;
    std::unordered_map<ShortVector, const DistancePoint3D*> truth;
    for (int step = 0; step < 200'000; ++step)
    {
      // Now and then the map is made anew from what it should hold, at the size that this needs.
      if (step % 20'000 == 0)
      {
        DistancePointList held;
        for (const auto& [voxel, point] : truth)
          held.push_back(const_cast<DistancePoint3D*>(point));
        map.assign(held);
      }
      const DistancePoint3D& point = (*points)[pick(random)];
      const ShortVector voxel = point.getPosition();
      switch (operation(random))
      {
        case 0:
        case 1:
          map.insertPoint(const_cast<DistancePoint3D*>(&point));
          truth[voxel] = &point;
          break;
        case 2:
          map.erasePoint(voxel);
          truth.erase(voxel);
          break;
        default:
          const auto found = truth.find(voxel);
          ASSERT_EQ(map.getPoint(voxel), found == truth.end() ? nullptr : found->second) << step;
      }
      ASSERT_EQ(map.size(), truth.size()) << step;
    }
    for (const DistancePoint3D& point : *points)
      ASSERT_EQ(map.getPoint(point.getPosition()) != nullptr, truth.contains(point.getPosition()));
  }
}

} // namespace
} // namespace vesk::test
