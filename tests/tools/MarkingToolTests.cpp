#include "platform/rendering/BasicMappers.h"
#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/VolumeDataVtkMapper3D.h"
#include "tests/images/ObliqueImage.h"
#include "tests/tools/ToolBench.h"
#include "tools/GACLevelSet2DTool.h"
#include "tools/PlaceSphereTool.h"
#include "tools/PlaneVOITool.h"

namespace vesk::test
{
namespace
{

using testing::IsEmpty;

Image::Pointer Zeros(const Geometry3D& grid)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<unsigned char>(), grid);
  return image;
}

TEST(ToolFactories, OfferFourToolsOnceEachWithWholeIcons)
{
  ToolBench bench;
  std::vector<std::string> offered;
  for (const Tool* tool : bench.tools->GetTools())
    offered.push_back(std::string(tool->GetGroup()) + "/" + tool->GetName());
  EXPECT_THAT(offered,
              testing::ElementsAre("VOISelection/Plane VOI tool", "tumor_segmentation/Homogeneous Tumor",
                                   "lymphnode_volumetry/Lymph Node Correction", "correction/Tumor Correction"));

  bench.Activate<PlaceSphereTool>();
  bench.Activate<GACLevelSet2DTool>();
  for (const Tool* tool : bench.tools->GetTools())
  {
    std::size_t width, height, colors;
    std::istringstream(tool->GetXPM()[0]) >> width >> height >> colors;
    for (const std::string_view row : std::span(tool->GetXPM() + 1 + colors, height))
      ASSERT_EQ(row.size(), width) << tool->GetName();
  }
}

/// A ball of radius 20 pixels, and an empty working image.
class FastMarching : public testing::Test, public ToolBench
{
protected:
  FastMarching()
  {
    const auto grid = GridAround(kCenter, 64, kUnitSpacing);
    AddReference(Sample(*grid, [ball = Ball(kCenter, 20)](const Point3D& point) { return 100 * ball(point); }));
    painted = AddWorking(Zeros(*grid))->GetDataAs<Image>();
    Activate<GACLevelSet2DTool>();
  }

  Image* painted;
};

TEST_F(FastMarching, PaintsTheFilledRegionWithoutAShiftInEveryViewAndErasesIt)
{
  for (const auto& [direction, axis] : {std::pair{ViewDirection::Axial, 2u}, std::pair{ViewDirection::Coronal, 1u},
                                        std::pair{ViewDirection::Sagittal, 0u}})
  {
    SCOPED_TRACE(axis);
    const Image::Pointer slice = ExtractSlice(*tools->GetReferenceData(0)->GetDataAs<Image>(), {axis, 32});
    FastMarchingRegion region;
    region.SetSeed(*slice, {{32, 32, 0}});
    const Image::Pointer expected = region.Compute();
    expected->GetVoxels<unsigned char>()[32 + 64 * 32] = 1; // the seed is the only hole

    ViewDriver view = View(kCenter, direction);
    ASSERT_TRUE(view.Click(kCenter));
    EXPECT_NEAR(VoxelsOf(*painted).size(), 1037, 10);
    EXPECT_EQ(VoxelsOf(*painted), VoxelsOf(*expected));

    ASSERT_TRUE(view.Click(kCenter, ViewDriver::kControlLeft));
    view.ReleaseControlKey();
    EXPECT_THAT(VoxelsOf(*painted), IsEmpty());
  }
  EXPECT_EQ(storage->GetAll().size(), 2u);
}

TEST_F(FastMarching, ADragTunesTheFrontFromItsDeadZoneOn)
{
  ViewDriver view = View(kCenter);
  const Point2D press = view.Renderer()->WorldToDisplay(kCenter);
  view.Press(press);
  for (const Vector2D& drag : {MakeVector(19, -4), MakeVector(-22, -400), MakeVector(620, 15)})
    EXPECT_TRUE(view.Move(press + drag));
  view.Release(press);

  EXPECT_EQ(printed.Text(), "new parameters: iterations 300 alpha -0.5 beta 3.5\n"
                            "new parameters: iterations 50 alpha -0.3 beta 3.3\n"
                            "new parameters: iterations 325 alpha -60.5 beta 63.5\n");
  EXPECT_EQ(VoxelsOf(*painted).size(), 64u * 64u) << "so flat a sigmoid lets the front pass the edge";
}

TEST_F(FastMarching, APressBesideTheImagePaintsNothingOfTheLastRegion)
{
  View(kCenter).Click(kCenter);
  const std::vector<Point3D> before = VoxelsOf(*painted);

  ViewDriver view = View(At(0, 0, 5));
  EXPECT_TRUE(view.Press(At(100, 0, 5)));
  EXPECT_FALSE(view.Move(At(0, 0, 5)));
  EXPECT_FALSE(view.Release(At(0, 0, 5)));
  EXPECT_EQ(VoxelsOf(*painted), before);
}

TEST_F(FastMarching, ServesSlicesOfAnotherSizeInAnObliqueScan)
{
  View(kCenter).Click(kCenter);
  const Image::Pointer scan = ObliqueImage({9, 12, 7});
  std::ranges::fill(scan->GetVoxels<short>(), 0);
  AddReference(scan);
  painted = AddWorking(Zeros(*scan->GetGeometry()))->GetDataAs<Image>();

  const Point3D seed = scan->GetGeometry()->VoxelToWorld({{4, 5, 3}});
  ASSERT_TRUE(View(seed).Click(seed));
  const BoundingBox voxels = BoundingBox::Around(VoxelsOf(*painted));
  EXPECT_THAT(VoxelsOf(*painted).size(), testing::AnyOf(9u * 12u, 9u * 7u, 12u * 7u));
  EXPECT_TRUE(voxels.IsInside(seed));
}

TEST(PlaceSphereTool, MakesTheRadiusTheDistanceOfTheDrag)
{
  ToolBench bench;
  const DataNode* reference = bench.AddReference(Zeros(*GridAround(kCenter, 32, kUnitSpacing)));
  ViewDriver view = bench.View(kCenter);
  bench.Activate<PlaceSphereTool>();
  EXPECT_FALSE(ViewDriver(Renderer3D::New("3-D", bench.storage)).Drag({kCenter, At(3, 0)}));

  view.Press(kCenter);
  const DataNode* first = bench.storage->GetNamedDerivedNode("Sphere", reference);
  ASSERT_NE(first, nullptr);
  for (const auto& [distance, radius] : {std::pair{7.0, 7.0}, {0, 0.01}, {3, 3}})
  {
    view.Move(At(0.6 * distance, -0.8 * distance));
    EXPECT_THAT(first->GetData()->GetGeometry()->GetCornerPoint(7), IsNear(At(radius, radius, radius), 1e-9));
  }
  EXPECT_TRUE(view.Release(kCenter));
  EXPECT_EQ(bench.tools->GetActiveTool(), nullptr);

  bench.Activate<PlaceSphereTool>();
  view.Click(kCenter);
  const DataNode* second = bench.storage->GetDerivations(reference).at(1);
  EXPECT_NE(second->GetColor(), first->GetColor());
  EXPECT_NE(second->GetStringProperty("FILENAME"), first->GetStringProperty("FILENAME"));
}

/// A volume rendering of 32³ voxels, and the plane tool active.
class PlaneVOI : public testing::Test, public ToolBench
{
protected:
  PlaneVOI()
  {
    reference->SetBoolProperty("volumerendering", true);
    reference->SetMapper(BaseRenderer::Standard3D, CreateBasicMapper(reference, BaseRenderer::Standard3D));
    Activate<PlaneVOITool>();
  }

  VolumeDataVtkMapper3D& Mapper() { return *reference->GetMapper<VolumeDataVtkMapper3D>(BaseRenderer::Standard3D); }

  void ExpectCutAway(const Point3D& origin, const Vector3D& normal)
  {
    const auto isAbove = [&](const Point3D& point) { return normal * (point - origin) > 0; };
    EXPECT_TRUE(std::ranges::all_of(VoxelsOf(*Mapper().GetMask(), 0), isAbove));
    EXPECT_TRUE(std::ranges::none_of(VoxelsOf(*Mapper().GetMask(), 1), isAbove));
    EXPECT_EQ(tools->GetActiveTool(), nullptr);
    EXPECT_EQ(storage->GetAll().size(), 1u);
  }

  DataNode* reference = AddReference(Zeros(*GridAround(kCenter, 32, kUnitSpacing)));
};

TEST_F(PlaneVOI, CutsAwayTheSideOfTheThirdClick)
{
  for (const double side : {1.0, -1.0})
  {
    Mapper().SetMask(nullptr);
    Activate<PlaneVOITool>();
    ViewDriver view = View(kCenter);
    view.Click(At(1.1, 2));
    view.Drag({At(9, 9), At(7.1, 5)});
    EXPECT_EQ(storage->GetAll().size(), 3u);
    EXPECT_TRUE(view.Click(At(0, 10 * side)));
    ExpectCutAway(At(1.1, 2), MakeVector(-1, 2, 0) * side);
  }
}

TEST_F(PlaneVOI, CutsAlongTheDirectionOfViewIn3D)
{
  const auto renderer = Renderer3D::New("3-D", storage);
  renderer->Resize(400, 400);
  renderer->ResetCamera(reference->GetData()->GetGeometry()->GetWorldBoundingBox());
  reference->SetVisibility(false);

  ViewDriver view(renderer);
  for (const Point3D& click : {At(1.1, -9, 2), At(7.1, 13, 5), At(0, 0, 10)})
    EXPECT_TRUE(view.Click(click));
  ExpectCutAway(At(1.1, 0, 2), MakeVector(-1, 0, 2));
}

TEST_F(PlaneVOI, IgnoresASecondClickOnTheFirstPoint)
{
  ViewDriver view = View(kCenter);
  view.Click(At(0.5, 0));
  EXPECT_FALSE(view.Click(At(0.5, 0)));
  EXPECT_EQ(storage->GetAll().size(), 2u);

  view.Click(At(0.5, 6));
  view.Click(At(5, 0));
  ExpectCutAway(At(0.5, 0), MakeVector(1, 0, 0));
}

TEST_F(PlaneVOI, EndsAtTheFirstClickWithoutVolumeRendering)
{
  reference->SetBoolProperty("volumerendering", false);
  EXPECT_FALSE(View(kCenter).Click(kCenter));
  EXPECT_EQ(tools->GetActiveTool(), nullptr);
  EXPECT_EQ(storage->GetAll().size(), 1u);
}

} // namespace
} // namespace vesk::test
