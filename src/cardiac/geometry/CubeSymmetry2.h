#pragma once

#include "cardiac/geometry/Cube.h"

#include <itkPoint.h>

#include <unordered_set>
#include <vector>

namespace itk
{

/// The corners of one voxel cube, with a value for each face and edge and a list of points that turn with it. A corner
/// is marked when it is not 0; a face or edge is special when it is not `kNotSpecial`. Numbers are not checked.
///
/// Edges 0 to 11 join the corners 0-1, 2-3, 4-5, 6-7, 0-2, 1-3, 4-6, 5-7, 0-4, 1-5, 2-6 and 3-7, which is not the
/// numbering of `CubeConfiguration`. Faces 0 to 5 look towards +x, +y, -x, -y, +z and -z.
class CubeConfiguration2 : public cube::Corners<CubeConfiguration2, int>
{
public:
  /// Relative to the centre of the cube.
  using PointList = std::vector<Point<double, 3>>;

  static constexpr int kNotSpecial = -1;

  /// After a quarter turn, edge or face i holds what the one in entry i held.
  static constexpr cube::Table<cube::kEdges> m_RotXMapEdges{2, 0, 3, 1, 8, 9, 10, 11, 6, 7, 4, 5};
  static constexpr cube::Table<cube::kEdges> m_RotYMapEdges{9, 11, 8, 10, 5, 7, 4, 6, 0, 2, 1, 3};
  static constexpr cube::Table<cube::kEdges> m_RotZMapEdges{4, 5, 6, 7, 1, 0, 3, 2, 10, 8, 11, 9};
  static constexpr cube::Table<cube::kFaces> m_RotXMapFaces{0, 5, 2, 4, 1, 3};
  static constexpr cube::Table<cube::kFaces> m_RotYMapFaces{4, 1, 5, 3, 2, 0};
  static constexpr cube::Table<cube::kFaces> m_RotZMapFaces{3, 0, 1, 2, 4, 5};

  CubeConfiguration2();

  /// Compares the corners alone.
  bool operator==(const CubeConfiguration2& other) const { return m_Corners == other.m_Corners; }
  /// True when the corners are equal, and every special face and edge of `other` has the same value here.
  bool Contains(const CubeConfiguration2& other) const;
  /// Bit i is set when corner i is marked.
  unsigned int Hash() const;

  int& operator()(unsigned int edge) { return m_Edges[edge]; }
  int operator()(unsigned int edge) const { return m_Edges[edge]; }

  int GetSpecialFace(unsigned int face) const { return m_Faces[face]; }
  void SetSpecialFace(unsigned int face, int value) { m_Faces[face] = value; }
  /// Writes the numbers of the special faces in ascending order, six at most, and returns how many there are.
  unsigned int GetSpecialFaces(unsigned int* faces) const;

  /// Takes over the values of all faces and edges.
  void SetSpecial(const CubeConfiguration2& other);
  bool IsSpecial() const;

  void SetPoints(const PointList& points) { m_Points = points; }
  const PointList& GetPoints() const { return m_Points; }

private:
  friend Corners;
  void MoveMarks(cube::Motion motion);

  std::array<int, cube::kFaces> m_Faces;
  std::array<int, cube::kEdges> m_Edges;
  PointList m_Points;
};

struct CubeHashFunction2
{
  std::size_t operator()(const CubeConfiguration2& configuration) const { return configuration.Hash(); }
};

/// Decides which images of a configuration `CubeSymmetry2::GetSymmetricConfigs` may keep.
class SymPredicate
{
public:
  virtual ~SymPredicate() = default;
  virtual bool Accepts(const CubeConfiguration2& reference, const CubeConfiguration2& candidate) const = 0;
};

/// Builds up one `CubeConfiguration2` and relates it to its turned and inverted images.
class CubeSymmetry2 : public cube::Symmetry<CubeConfiguration2>
{
public:
  using ConfigurationSet = std::unordered_set<CubeConfiguration2, CubeHashFunction2>;

  void ClearConfiguration() { m_Configuration.Clear(); }
  CubeSymmetry2& MarkCorner(unsigned int corner, bool marked);
  CubeSymmetry2& SetSpecialEdge(unsigned int edge, int value);
  void SetPoints(const CubeConfiguration2::PointList& points) { m_Configuration.SetPoints(points); }
  CubeConfiguration2& GetInternalConfiguration() { return m_Configuration; }

  void SetStandardTemplate1(const CubeConfiguration2& configuration) { m_Templates[0] = configuration; }
  void SetStandardTemplate2(const CubeConfiguration2& configuration) { m_Templates[1] = configuration; }
  void SetStandardTemplate3(const CubeConfiguration2& configuration) { m_Templates[2] = configuration; }
  void SetStandardTemplate4(const CubeConfiguration2& configuration) { m_Templates[3] = configuration; }
  void SetStandardTemplate5(const CubeConfiguration2& configuration) { m_Templates[4] = configuration; }
  void SetStandardTemplate6(const CubeConfiguration2& configuration) { m_Templates[5] = configuration; }
  void SetStandardTemplate7(const CubeConfiguration2& configuration) { m_Templates[6] = configuration; }

  static unsigned char GetKey(const CubeConfiguration2& configuration);
  /// Writes the values of all twelve edges.
  static void GetSpecialEdges(const CubeConfiguration2& configuration, int* edges);

  /// Replaces the contents of `images` by the first accepted image of the configuration for each set of corner values.
  void GetSymmetricConfigs(ConfigurationSet& images, const SymPredicate& predicate) const;

private:
  void InternalInsertSymSet(ConfigurationSet& images, const SymPredicate& predicate,
                            const CubeConfiguration2& candidate) const;
};

} // namespace itk
