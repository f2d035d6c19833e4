#include "mesh/GeodesicSphere.h"
#include "mesh/InteractiveTriangleMesh.h"
#include "shapesearch/SurfaceCut.h"
#include "tests/shapesearch/ExhaustedMemory.h"
#include "tests/support/Capture.h"
#include "tests/support/MaxFlowOracle.h"

#include <random>

namespace vesk
{
namespace
{

using testing::Each;
using testing::ElementsAre;

TEST(MaxFlowGraph, AgreesWithPushRelabel)
{
  std::mt19937 random(1);
  const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
  for (int round = 0; round < 300; ++round)
  {
    const int nodes = 2 + below(120);
    const int source = nodes, sink = nodes + 1;
    MaxFlowGraph graph;
    std::vector<test::Link> links;
    for (int node = 0; node < nodes; ++node)
    {
      const float in = below(4) == 0 ? below(40) : 0, out = below(4) == 0 ? below(40) : 0;
      graph.SetTerminalWeights(graph.AddNode(), in, out);
      links.insert(links.end(), {{source, node, in, 0}, {node, sink, out, 0}});
    }
    for (int edges = nodes * below(5); edges > 0; --edges)
    {
      const int from = below(nodes), to = (from + 1 + below(nodes - 1)) % nodes;
      const float forward = below(10), back = below(3);
      graph.AddEdgePair(from, to);
      graph.SetEdgeCapacities(from, to, forward, back);
      links.push_back({from, to, forward, back});
    }

    const test::Cut oracle = test::SolveWithBoost(nodes, links);
    ASSERT_EQ(graph.ComputeMaxFlow(), oracle.flow) << round;
    for (int node = 0; node < nodes; ++node)
      ASSERT_EQ(graph.GetSegment(node) == MaxFlowGraph::Source, oracle.sourceSide[node]) << round;
  }
}

TEST(MaxFlowGraph, ReportsWhenMemoryRunsOutAndStaysUsable)
{
  const char* reported = nullptr;
  MaxFlowGraph graph([&](const char* message) { reported = message; });
  EXPECT_TRUE(test::FailsForWantOfMemory([&] { graph.AddNode(); }));
  EXPECT_STREQ(reported, "Not enough memory!");

  const MaxFlowGraph::NodeId from = graph.AddNode(), to = graph.AddNode();
  reported = nullptr;
  EXPECT_TRUE(test::FailsForWantOfMemory([&] { graph.AddEdgePair(from, to); }));
  EXPECT_STREQ(reported, "Not enough memory!");

  graph.AddEdgePair(from, to);
  graph.SetEdgeCapacities(from, to, 3, 0);
  graph.SetTerminalWeights(from, 5, 0);
  graph.SetTerminalWeights(to, 0, 2);
  EXPECT_EQ(graph.ComputeMaxFlow(), 2);

  // Without a callback, the caller learns of it all the same.
  MaxFlowGraph silent;
  EXPECT_TRUE(test::FailsForWantOfMemory([&] { silent.AddNode(); }));
}

constexpr unsigned int kCorners = 6, kCandidates = 5;
constexpr SurfaceCut::Neighbours kOctahedron[] = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3},
                                                  {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5}};

/// Infinite for choices that break the shift.
double TotalPenalty(const std::vector<unsigned int>& choices, const std::vector<float>& costs, int shift)
{
  for (const auto& [a, b] : kOctahedron)
  {
    if (std::abs(static_cast<int>(choices[a] - choices[b])) > shift)
      return INFINITY;
  }
  double sum = 0;
  for (unsigned int corner = 0; corner < kCorners; ++corner)
    sum -= std::log(0.96 - 0.92 * costs[corner * kCandidates + choices[corner]]);
  return sum;
}

double LeastPenaltyByBruteForce(const std::vector<float>& costs, int shift)
{
  double least = INFINITY;
  std::vector<unsigned int> choices(kCorners);
  for (unsigned int code = 0; code < std::pow(kCandidates, kCorners); ++code)
  {
    for (unsigned int corner = 0, rest = code; corner < kCorners; ++corner, rest /= kCandidates)
      choices[corner] = rest % kCandidates;
    least = std::min(least, TotalPenalty(choices, costs, shift));
  }
  return least;
}

TEST(SurfaceCut, FindsTheCheapestChoiceThatObeysTheShift)
{
  std::mt19937 random(2);
  for (const int shift : {0, 1, 2, 7})
  {
    SurfaceCut cut(kCorners, kOctahedron, kCandidates, shift);
    for (int round = 0; round < 20; ++round)
    {
      std::vector<float> costs(kCorners * kCandidates);
      std::ranges::generate(costs, [&] { return std::uniform_real_distribution<float>()(random); });
      const auto choices = cut.Choose(costs);
      EXPECT_NEAR(TotalPenalty(choices, costs, shift), LeastPenaltyByBruteForce(costs, shift), 1e-4) << shift;
      EXPECT_EQ(cut.Choose(costs), choices);
    }
  }
}

TEST(SurfaceCut, MatchesPushRelabelOnTheGraphOfAWholeMesh)
{
  // One column for each point of a sphere, in the layout where only the first bottom node is tied to the source and the
  // bottom nodes of neighbours are joined both ways.
  constexpr int kRange = 13, kShift = 1;
  constexpr double kForbidden = 1e5;
  const auto mesh = MakeInteractiveMesh(GeodesicSphere(4));
  std::vector<SurfaceCut::Neighbours> neighbours;
  for (const itk::MeshEdge& edge : mesh->GetEdges())
    neighbours.emplace_back(edge.first, edge.second);
  const auto points = static_cast<int>(mesh->GetNumberOfPoints());
  const int nodes = points * kRange;
  const auto node = [](int point, int candidate) { return point * kRange + candidate; };

  std::mt19937 random(5);
  std::vector<float> costs(nodes);
  for (int point = 0; point < points; ++point)
  {
    const int best = std::uniform_int_distribution(0, kRange - 1)(random);
    for (int c = 0; c < kRange; ++c)
      costs[node(point, c)] =
        std::min(1.0f, std::abs(c - best) / 8.0f + std::uniform_real_distribution(0.0f, 0.1f)(random));
  }

  std::vector<test::Link> links;
  double firstPenalties = 0;
  for (int point = 0; point < points; ++point)
  {
    for (int c = 0; c < kRange; ++c)
    {
      const double weight =
        c == 0 ? SurfaceCut::Penalty(costs[node(point, 0)])
               : SurfaceCut::Penalty(costs[node(point, c)]) - SurfaceCut::Penalty(costs[node(point, c - 1)]);
      links.push_back({nodes, node(point, c), std::max(-weight, 0.0), 0});
      links.push_back({node(point, c), nodes + 1, std::max(weight, 0.0), 0});
      if (c > 0)
        links.push_back({node(point, c), node(point, c - 1), kForbidden, 0});
    }
    firstPenalties += SurfaceCut::Penalty(costs[node(point, 0)]);
  }
  links.push_back({nodes, node(0, 0), firstPenalties + 1, 0});
  for (const auto& [a, b] : neighbours)
  {
    links.push_back({node(a, 0), node(b, 0), kForbidden, kForbidden});
    for (int c = kShift + 1; c < kRange; ++c)
      links.insert(links.end(), {{node(a, c), node(b, c - kShift), kForbidden, 0},
                                 {node(b, c), node(a, c - kShift), kForbidden, 0}});
  }
  const test::Cut oracle = test::SolveWithBoost(nodes, links);

  // Infinite for choices that break the shift.
  const auto totalPenalty = [&](const std::vector<unsigned int>& choices) -> double {
    for (const auto& [a, b] : neighbours)
      if (std::abs(static_cast<int>(choices[a] - choices[b])) > kShift)
        return INFINITY;
    double sum = 0;
    for (int point = 0; point < points; ++point)
      sum += SurfaceCut::Penalty(costs[node(point, choices[point])]);
    return sum;
  };
  std::vector<unsigned int> expected(points, 0);
  for (int point = 0; point < points; ++point)
    for (int c = 1; c < kRange; ++c)
      if (oracle.sourceSide[node(point, c)])
        expected[point] = c;

  SurfaceCut cut(points, neighbours, kRange, kShift);
  EXPECT_NEAR(totalPenalty(cut.Choose(costs)), totalPenalty(expected), 1e-3);
}

TEST(SurfaceCut, GivesTiesToTheInnermostCandidate)
{
  EXPECT_THAT(SurfaceCut(kCorners, kOctahedron, kCandidates, 1).Choose(std::vector(kCorners * kCandidates, 0.5f)),
              Each(0u));
  EXPECT_THAT(SurfaceCut(1, {}, 4, 1).Choose(std::array{0.9f, 0.1f, 0.1f, 0.9f}), ElementsAre(1u));
}

TEST(SurfaceCut, RefusesACostWithoutAPenalty)
{
  EXPECT_THAT([] { SurfaceCut(1, {}, 2, 1).Choose(std::array{0.5f, 1.5f}); }, test::ThrowsError("out of range"));
}

} // namespace
} // namespace vesk
