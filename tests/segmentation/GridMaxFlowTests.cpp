#include "segmentation/graphcut/GridMaxFlowGraph.h"
#include "tests/support/MaxFlowOracle.h"

#include <gtest/gtest.h>

#include <random>

namespace vesk::test
{
namespace
{

/// The source is node `NodeCount()`, the sink the one after it.
struct Problem
{
  int width, height, depth;
  std::vector<Link> links;

  int NodeCount() const { return width * height * depth; }
};

Problem RandomProblem(unsigned int seed, bool wholeNumbers)
{
  std::mt19937 random(seed);
  const auto extent = [&] { return random() % 4 == 0 ? 1 : static_cast<int>(random() % 8) + 1; };
  const auto capacity = [&] { return wholeNumbers ? random() % 21 : static_cast<float>(random() % 20000) / 997.0f; };

  Problem problem{extent(), extent(), extent(), {}};
  const int count = problem.NodeCount(), slice = problem.width * problem.height;
  const unsigned int terminalRarity = 2 + seed % 12;
  for (int node = 0; node < count; ++node)
  {
    if ((node + 1) % problem.width != 0)
      problem.links.push_back({node, node + 1, capacity(), capacity()});
    if (node % slice + problem.width < slice)
      problem.links.push_back({node + problem.width, node, capacity(), capacity()});
    if (node + slice < count)
      problem.links.push_back({node, node + slice, capacity(), capacity()});
    if (random() % terminalRarity == 0)
      problem.links.push_back({count, node, 4 * capacity(), 0});
    if (random() % terminalRarity == 0)
      problem.links.push_back({node, count + 1, 4 * capacity(), 0});
  }
  return problem;
}

Cut SolveOnGrid(const Problem& problem)
{
  const int count = problem.NodeCount();
  GridMaxFlowGraph graph(problem.width, problem.height, problem.depth);
  graph.SetNodeCount(count);
  for (const Link& link : problem.links)
  {
    if (link.from == count)
      graph.AddTerminalWeights(link.to, link.capacity, 0);
    else if (link.to == count + 1)
      graph.AddTerminalWeights(link.from, 0, link.capacity);
    else
      graph.AddEdge(link.from, link.to, link.capacity, link.reverseCapacity);
  }

  Cut cut{graph.MaxFlow(), {}};
  for (int node = 0; node < count; ++node)
    cut.sourceSide.push_back(graph.GetSegment(node) == GridMaxFlowGraph::SOURCE);
  cut.sourceSide.insert(cut.sourceSide.end(), {true, false});
  return cut;
}

double CostOf(const Cut& cut, const Problem& problem)
{
  double cost = 0;
  for (const Link& link : problem.links)
    if (cut.sourceSide[link.from] != cut.sourceSide[link.to])
      cost += cut.sourceSide[link.from] ? link.capacity : link.reverseCapacity;
  return cost;
}

TEST(GridMaxFlow, AgreesWithPushRelabel)
{
  for (unsigned int seed = 0; seed < 500; ++seed)
  {
    SCOPED_TRACE(seed);
    const Problem problem = RandomProblem(seed, /*wholeNumbers=*/true);
    const Cut ours = SolveOnGrid(problem), oracle = SolveWithBoost(problem.NodeCount(), problem.links);
    ASSERT_EQ(ours.flow, oracle.flow);
    ASSERT_EQ(ours.sourceSide, oracle.sourceSide);
  }
}

TEST(GridMaxFlow, FindsACheapestCutDespiteRounding)
{
  for (unsigned int seed = 0; seed < 200; ++seed)
  {
    const Problem problem = RandomProblem(seed, /*wholeNumbers=*/false);
    const double cheapest = SolveWithBoost(problem.NodeCount(), problem.links).flow;
    ASSERT_NEAR(CostOf(SolveOnGrid(problem), problem), cheapest, 1e-4 * cheapest) << "seed " << seed;
  }
}

TEST(GridMaxFlow, KeepsResidualCapacitiesForTheNextRun)
{
  GridMaxFlowGraph graph(2, 1, 1);
  graph.SetNodeCount(2);
  graph.AddEdge(0, 1, 9, 9);
  graph.AddEdge(0, 1, 3, 1);
  graph.AddTerminalWeights(0, 5, 0);
  graph.AddTerminalWeights(1, 0, 4);

  for (int run = 0; run < 2; ++run)
  {
    EXPECT_EQ(graph.MaxFlow(), 3);
    EXPECT_EQ(graph.GetNode(0).residualCapacity[0], 0);
    EXPECT_EQ(graph.GetNode(1).residualCapacity[1], 4);
    EXPECT_EQ(graph.GetTerminalCapacity(0), 2);
    EXPECT_EQ(graph.GetTerminalCapacity(1), -1);
    EXPECT_EQ(graph.GetSegment(0), GridMaxFlowGraph::SOURCE);
    EXPECT_EQ(graph.GetSegment(1), GridMaxFlowGraph::SINK);
  }
}

TEST(GridMaxFlow, FollowsPathsLongerThanSixteenBits)
{
  constexpr int kLength = 100000, kNarrowest = 70000;
  GridMaxFlowGraph graph(kLength, 1, 1);
  graph.SetNodeCount(kLength);
  for (int node = 0; node + 1 < kLength; ++node)
    graph.AddEdge(node, node + 1, node == kNarrowest ? 1 : 2, 2);
  graph.AddTerminalWeights(0, 5, 0);
  graph.AddTerminalWeights(kLength - 1, 0, 5);

  EXPECT_EQ(graph.MaxFlow(), 1);
  EXPECT_EQ(graph.GetSegment(kNarrowest), GridMaxFlowGraph::SOURCE);
  EXPECT_EQ(graph.GetSegment(kNarrowest + 1), GridMaxFlowGraph::SINK);
}

} // namespace
} // namespace vesk::test
