#include "benchmarks/Comparison.h"
#include "mesh/GeodesicSphere.h"
#include "mesh/InteractiveTriangleMesh.h"
#include "platform/common/Error.h"
#include "shapesearch/SurfaceCut.h"

// GCC misreads the optional inside Boost's edge iterator.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/boykov_kolmogorov_max_flow.hpp>

#include <memory>
#include <random>
#include <span>

namespace vesk::bench
{
namespace
{

constexpr unsigned int kCandidates = 13;
constexpr unsigned int kShift = 1;

/// A noisy valley that wanders through the rows as an organ's border does.
std::vector<float> BorderCosts(std::span<const Point3D> sphere)
{
  std::mt19937 random(1);
  std::vector<float> costs;
  for (const Point3D& point : sphere)
  {
    const double border = 6 + 2 * std::sin(4 * point[0]) + 2 * point[1] * point[2];
    for (unsigned int c = 0; c < kCandidates; ++c)
      costs.push_back(0.7 * (1 - std::exp(-std::pow(c - border, 2) / 8)) +
                      std::uniform_real_distribution<>(0, 0.3)(random));
  }
  return costs;
}

/// The columns and arcs of `SurfaceCut`, with the steps between penalties as terminal weights.
class BoostSurfaceGraph
{
public:
  BoostSurfaceGraph(std::span<const SurfaceCut::Neighbours> neighbours, std::span<const float> costs)
    : m_Graph(costs.size() + 2), m_Source(costs.size()), m_Sink(costs.size() + 1)
  {
    for (const auto& [a, b] : neighbours)
    {
      for (unsigned int c = kShift + 1; c < kCandidates; ++c)
      {
        Join(a * kCandidates + c, b * kCandidates + c - kShift, kUncuttable, 0);
        Join(b * kCandidates + c, a * kCandidates + c - kShift, kUncuttable, 0);
      }
    }

    for (std::size_t node = 0; node < costs.size(); ++node)
    {
      if (node % kCandidates == 0)
      {
        Join(m_Source, node, kUncuttable, 0);
        continue;
      }
      Join(node, node - 1, kUncuttable, 0);
      const float step = SurfaceCut::Penalty(costs[node]) - SurfaceCut::Penalty(costs[node - 1]);
      if (step < 0)
        Join(m_Source, node, -step, 0);
      else
        Join(node, m_Sink, step, 0);
    }
  }

  float Solve() { return boost::boykov_kolmogorov_max_flow(m_Graph, m_Source, m_Sink); }

  /// After `Solve`: the highest candidate of each landmark that stays on the source's side of the cut.
  std::vector<unsigned int> Choices() const
  {
    std::vector<unsigned int> choices(m_Source / kCandidates, 0);
    for (std::size_t node = 0; node < m_Source; ++node)
      if (get(boost::vertex_color, m_Graph, node) == boost::black_color)
        choices[node / kCandidates] = std::max(choices[node / kCandidates], unsigned(node % kCandidates));
    return choices;
  }

private:
  static constexpr float kUncuttable = std::numeric_limits<float>::max();

  using Arc = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>::edge_descriptor;
  using NodeProperties =
    boost::property<boost::vertex_color_t, boost::default_color_type,
                    boost::property<boost::vertex_distance_t, long, boost::property<boost::vertex_predecessor_t, Arc>>>;
  using ArcProperties = boost::property<
    boost::edge_capacity_t, float,
    boost::property<boost::edge_residual_capacity_t, float, boost::property<boost::edge_reverse_t, Arc>>>;

  void Join(std::size_t from, std::size_t to, float capacity, float reverseCapacity)
  {
    const Arc forward = add_edge(from, to, ArcProperties(capacity), m_Graph).first;
    const Arc backward = add_edge(to, from, ArcProperties(reverseCapacity), m_Graph).first;
    put(boost::edge_reverse, m_Graph, forward, backward);
    put(boost::edge_reverse, m_Graph, backward, forward);
  }

  boost::adjacency_list<boost::vecS, boost::vecS, boost::directedS, NodeProperties, ArcProperties> m_Graph;
  std::size_t m_Source, m_Sink;
};

const Comparison kSurfaceCut("surface-cut", /*target=*/0.5, [] {
  const auto mesh = MakeInteractiveMesh(GeodesicSphere(16));
  std::vector<SurfaceCut::Neighbours> neighbours;
  for (const itk::MeshEdge& edge : mesh->GetEdges())
    neighbours.emplace_back(edge.first, edge.second);
  const std::vector<float> costs = BorderCosts(mesh->GetPositions());

  const auto ours = std::make_shared<SurfaceCut>(mesh->GetNumberOfPoints(), neighbours, kCandidates, kShift);
  const auto peer = std::make_shared<BoostSurfaceGraph>(neighbours, costs);
  const auto choices = std::make_shared<std::vector<unsigned int>>();
  const auto check = [=] {
    const auto penalty = [&](std::span<const unsigned int> chosen) {
      double sum = 0;
      for (std::size_t landmark = 0; landmark < chosen.size(); ++landmark)
        sum += SurfaceCut::Penalty(costs[landmark * kCandidates + chosen[landmark]]);
      return sum;
    };
    // Equally good choices may differ, and the two add their floats in another order.
    constexpr double kTolerance = 1e-4;
    const double theirs = penalty(peer->Choices()), sum = penalty(*choices);
    if (!(std::abs(sum - theirs) <= kTolerance * theirs))
      VESK_THROW_FROM("surface-cut", "The summed penalties differ: " << sum << " and " << theirs);
  };
  return Contestants{.ours = [=] { *choices = ours->Choose(costs); }, .peer = [=] { peer->Solve(); }, .check = check};
});

} // namespace
} // namespace vesk::bench
