#pragma once

#include "cardiac/geometry/Cube.h"

#include <unordered_set>

namespace itk
{

/// The corners of one voxel cube and a short list of its cut edges, for building tables of cube cases.
///
/// Edges 0 to 11 join the corners 0-1, 1-3, 2-3, 0-2, 4-5, 5-7, 6-7, 4-6, 0-4, 1-5, 3-7 and 2-6.
class CubeConfiguration : public cube::Corners<CubeConfiguration, unsigned int>
{
public:
  static constexpr unsigned int kUnmarked = 0;
  static constexpr unsigned int kMarked = 1;
  static constexpr unsigned int kTemplateCorner = 2;

  static constexpr unsigned int kCutEdgeSlots = 8;
  static constexpr int kNoEdge = -1;

  /// A quarter turn takes edge e to the edge in entry e.
  static constexpr cube::Table<cube::kEdges> m_RotXMapEdges{2, 10, 6, 11, 0, 9, 4, 8, 3, 1, 5, 7};
  static constexpr cube::Table<cube::kEdges> m_RotYMapEdges{8, 3, 11, 7, 9, 1, 10, 5, 4, 0, 2, 6};
  static constexpr cube::Table<cube::kEdges> m_RotZMapEdges{1, 2, 3, 0, 5, 6, 7, 4, 9, 10, 11, 8};

  CubeConfiguration() { m_CutEdges.fill(kNoEdge); }

  /// One-sided: true when every corner that is `kMarked` here is `kMarked` in the other configuration.
  bool operator==(const CubeConfiguration& other) const;

  /// The edge number in one slot of the list of cut edges, or `kNoEdge`.
  int& operator()(unsigned int slot) { return m_CutEdges[slot]; }
  int operator()(unsigned int slot) const { return m_CutEdges[slot]; }

private:
  friend Corners;
  void MoveMarks(cube::Motion motion);

  std::array<int, kCutEdgeSlots> m_CutEdges;
};

struct CubeHashFunction
{
  std::size_t operator()(const CubeConfiguration& configuration) const;
};

/// Builds up one `CubeConfiguration` and relates it to its turned and inverted images.
class CubeSymmetry : public cube::Symmetry<CubeConfiguration>
{
public:
  using ConfigurationSet = std::unordered_set<CubeConfiguration, CubeHashFunction>;

  void ClearConfiguration();
  void MarkCorner(unsigned int corner, bool marked);
  void MarkTemplateCorner(unsigned int corner, bool marked);
  /// Appends to the list of cut edges. Ignored when the number is not an edge's, or the list is full.
  void MarkEdge(unsigned int edge);

  /// Bit i is set when corner i is `kMarked`; template corners do not count.
  static unsigned char GetKey(const CubeConfiguration& configuration);
  /// Writes all eight slots.
  static void GetCutEdges(const CubeConfiguration& configuration, int* edges);

  /// Replaces the contents of `images` by the first image of the configuration for each key.
  void GetSymmetricConfigs(ConfigurationSet& images) const;

private:
  unsigned int m_EdgeCount = 0;
};

} // namespace itk
