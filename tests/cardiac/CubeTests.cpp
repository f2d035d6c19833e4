#include "cardiac/geometry/CubeSymmetry.h"
#include "cardiac/geometry/CubeSymmetry2.h"
#include "cardiac/geometry/FastMarchingMultiLabelImageFilter.h"
#include "tests/support/Capture.h"

#include <set>

namespace
{

using itk::CubeConfiguration;
using itk::CubeConfiguration2;
using testing::ElementsAre;
using Point = itk::Point<double, 3>;
using Place = std::array<double, 3>;
using Map = std::array<unsigned int, 8>;

constexpr std::pair<int, int> kEdges[] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}, {4, 5}, {5, 7},
                                          {6, 7}, {4, 6}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
constexpr std::pair<int, int> kEdges2[] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                           {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr Place kFaces[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};

Place Corner(int corner)
{
  return {corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, corner & 4 ? 1.0 : -1.0};
}

Place Middle(std::pair<int, int> edge)
{
  const Place a = Corner(edge.first), b = Corner(edge.second);
  return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

Place Moved(char motion, const Place& place)
{
  const auto [x, y, z] = place;
  return motion == 'x'   ? Place{x, -z, y}
         : motion == 'y' ? Place{z, y, -x}
         : motion == 'z' ? Place{-y, x, z}
                         : Place{-x, -y, -z};
}

template <typename TCube>
TCube MovedCube(char motion, TCube cube)
{
  return motion == 'x'   ? cube.RotateX()
         : motion == 'y' ? cube.RotateY()
         : motion == 'z' ? cube.RotateZ()
                         : cube.Invert();
}

template <typename TSymmetry>
TSymmetry WithCorners(unsigned int key)
{
  TSymmetry symmetry;
  for (unsigned int corner = 0; corner < 8; ++corner)
    symmetry.MarkCorner(corner, key >> corner & 1);
  return symmetry;
}

template <typename TSymmetry>
Map RotationMap(unsigned int key)
{
  Map map{0, 1, 2, 3, 4, 5, 6, 7};
  WithCorners<TSymmetry>(key).GetRotationMap(map.data());
  return map;
}

TEST(Cube, CornersAndCutEdgesMoveLikePoints)
{
  for (const char motion : {'x', 'y', 'z', 'i'})
    for (int edge = 0; edge < 12; ++edge)
    {
      CubeConfiguration cube;
      for (int corner = 0; corner < 8; ++corner)
        cube[corner] = corner;
      cube(0) = edge;

      const auto moved = MovedCube(motion, cube);
      for (int corner = 0; corner < 8; ++corner)
        EXPECT_EQ(Corner(corner), Moved(motion, Corner(moved[corner]))) << motion;
      EXPECT_EQ(Middle(kEdges[moved(0)]), Moved(motion, Middle(kEdges[edge]))) << motion;
      EXPECT_EQ(moved(1), -1);
    }
}

TEST(Cube, SpecialFacesAndEdgesMoveLikePoints)
{
  CubeConfiguration2 cube;
  for (int edge = 0; edge < 12; ++edge)
    cube(edge) = edge;
  for (int face = 0; face < 6; ++face)
    cube.SetSpecialFace(face, face);
  cube.SetPoints({Point(Place{1, 2, 3})});

  for (const char motion : {'x', 'y', 'z', 'i'})
  {
    const auto moved = MovedCube(motion, cube);
    for (int edge = 0; edge < 12; ++edge)
      EXPECT_EQ(Middle(kEdges2[edge]), Moved(motion, Middle(kEdges2[moved(edge)]))) << motion;
    for (int face = 0; face < 6; ++face)
      EXPECT_EQ(kFaces[face], Moved(motion, kFaces[moved.GetSpecialFace(face)])) << motion;
    EXPECT_EQ(moved.GetPoints().at(0), Point(Moved(motion, {1, 2, 3}))) << motion;
  }
}

TEST(Cube, CornerSetsFallInto22Classes)
{
  std::set<std::set<int>> classes;
  itk::CubeSymmetry::ConfigurationSet images;
  for (unsigned int key = 0; key < 256; ++key)
  {
    WithCorners<itk::CubeSymmetry>(key).GetSymmetricConfigs(images);
    std::set<int> keys;
    for (const auto& image : images)
      keys.insert(itk::CubeSymmetry::GetKey(image));
    EXPECT_EQ(keys.size(), images.size());
    classes.insert(keys);
  }
  EXPECT_EQ(classes.size(), 22u);
}

TEST(Cube, RotationMapLeadsToTheTemplate)
{
  const std::set<unsigned int> templates{0, 0b1, 0b11, 0b10001010, 0b1111, 0b11111, 0b11001111, 0b11011111, 0xff};
  int matches = 0;
  for (unsigned int key = 0; key < 256; ++key)
  {
    const Map map = RotationMap<itk::CubeSymmetry>(key);
    EXPECT_EQ(map, RotationMap<itk::CubeSymmetry2>(key));
    unsigned int turned = 0;
    for (int corner = 0; corner < 8; ++corner)
      turned |= (key >> map[corner] & 1) << corner;
    matches += templates.contains(turned);
  }
  EXPECT_EQ(matches, 96);
  EXPECT_THAT(RotationMap<itk::CubeSymmetry>(0b01000101), ElementsAre(7, 6, 3, 2, 5, 4, 1, 0));
  EXPECT_THAT(RotationMap<itk::CubeSymmetry>(0b10000001), ElementsAre(0, 2, 4, 6, 1, 3, 5, 7));
}

TEST(Cube, TemplateCornersAndEightEdgesTravelWithoutCounting)
{
  auto symmetry = WithCorners<itk::CubeSymmetry>(0);
  symmetry.MarkTemplateCorner(1, true);
  for (const unsigned int edge : {12, 11, 10, 9, 8, 7, 6, 5, 4, 3})
    symmetry.MarkEdge(edge);
  itk::CubeSymmetry::ConfigurationSet images;
  symmetry.GetSymmetricConfigs(images);
  ASSERT_EQ(images.size(), 1u);

  std::array<int, 8> values;
  itk::CubeSymmetry::GetMarkedCorners(*images.begin(), values.data());
  EXPECT_THAT(values, ElementsAre(0, 1, 0, 0, 0, 0, 0, 0));
  itk::CubeSymmetry::GetCutEdges(*images.begin(), values.data());
  EXPECT_THAT(values, ElementsAre(11, 10, 9, 8, 7, 6, 5, 4));

  const vesk::test::StreamCapture console(std::cout);
  images.begin()->Print();
  EXPECT_EQ(console.Text(), "  0----0\n /|   /|\n0----0 |\n| 0--|-0\n|/   |/\n0----2\n");
}

TEST(Cube, PredicateChoosesAmongImages)
{
  struct KeepsTheEdgeAlongZ : itk::SymPredicate
  {
    bool Accepts(const CubeConfiguration2&, const CubeConfiguration2& candidate) const override
    {
      return candidate(8) == 5 || candidate(9) == 5;
    }
  };

  itk::CubeSymmetry2 symmetry;
  symmetry.MarkCorner(0, true).SetSpecialEdge(0, 5);
  itk::CubeSymmetry2::ConfigurationSet images;
  symmetry.GetSymmetricConfigs(images, KeepsTheEdgeAlongZ());

  std::set<unsigned int> keys;
  for (const auto& image : images)
  {
    keys.insert(image.Hash());
    CubeConfiguration2 plain = image;
    plain.SetSpecial({});
    EXPECT_TRUE(image.Contains(plain) && !plain.Contains(image) && !plain.IsSpecial());
  }
  EXPECT_THAT(keys, ElementsAre(1u << 0, 1u << 1, 1u << 4, 1u << 5));
}

TEST(LabeledNode, KeepsSixteenBitsOfItsAxis)
{
  itk::FastMarchingMultiLabelImageFilter<itk::Image<double, 3>, itk::Image<int, 3>>::LabeledAxisNodeType node;
  node.SetAxis(70000);
  node.SetLabel(3);
  const auto copy = node;
  EXPECT_EQ(copy.GetAxis(), 4464);
  EXPECT_EQ(copy.GetLabel(), 3);
}

} // namespace
