#pragma once

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/push_relabel_max_flow.hpp>

#include <cmath>
#include <vector>

namespace vesk::test
{

struct Link
{
  int from, to;
  double capacity, reverseCapacity;
};

struct Cut
{
  double flow;
  std::vector<bool> sourceSide; ///< by node, the two terminals included
};

/// The minimum cut with the smallest source side. The source is node `nodeCount`, and the sink the one after it.
/// Works in whole millionths, since push-relabel needs exact sums.
inline Cut SolveWithBoost(int nodeCount, const std::vector<Link>& links)
{
  using namespace boost;
  using Traits = adjacency_list_traits<vecS, vecS, directedS>;
  struct Arc
  {
    long capacity, residual;
    Traits::edge_descriptor reverse;
  };
  constexpr double kScale = 1e6;

  const int source = nodeCount;
  adjacency_list<vecS, vecS, directedS, no_property, Arc> graph(source + 2);
  const auto addArc = [&](int from, int to, double capacity) {
    const auto forward = add_edge(from, to, Arc{std::lround(capacity * kScale), 0, {}}, graph).first;
    graph[forward].reverse = add_edge(to, from, Arc{0, 0, forward}, graph).first;
  };
  for (const Link& link : links)
  {
    addArc(link.from, link.to, link.capacity);
    addArc(link.to, link.from, link.reverseCapacity);
  }
  const long flow =
    push_relabel_max_flow(graph, source, source + 1, get(&Arc::capacity, graph), get(&Arc::residual, graph),
                          get(&Arc::reverse, graph), get(vertex_index, graph));

  Cut cut{static_cast<double>(flow) / kScale, std::vector<bool>(source + 2)};
  for (std::vector<std::size_t> open{static_cast<std::size_t>(source)}; !open.empty();)
  {
    const std::size_t node = open.back();
    open.pop_back();
    cut.sourceSide[node] = true;
    for (const auto arc : make_iterator_range(out_edges(node, graph)))
      if (graph[arc].residual > 0 && !cut.sourceSide[target(arc, graph)])
        open.push_back(target(arc, graph));
  }
  return cut;
}

} // namespace vesk::test
