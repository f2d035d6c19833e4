#include "platform/data/BoundingObject.h"
#include "platform/data/Contour.h"
#include "platform/data/PointSet.h"
#include "platform/data/Surface.h"
#include "platform/rendering/BasicMappers.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/MaskSkin.h"
#include "platform/rendering/Renderer2D.h"
#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/ScanProbe.h"
#include "platform/rendering/SliceNavigator.h"
#include "platform/rendering/VolumeDataVtkMapper3D.h"
#include "tests/painter/RecordingPainter.h"
#include "tests/support/Capture.h"

#include <vtkLookupTable.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>

#include <numeric>
#include <random>

namespace vesk
{
namespace
{

using test::RecordingPainter;
using Line = RecordingPainter::Line;
using Picture = RecordingPainter::Picture;
using testing::ElementsAre;
using testing::Field;
using testing::IsEmpty;

template <class T>
Image::Pointer MakeImage(const std::vector<unsigned>& extents, const std::vector<T>& firstVoxels)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<T>(), extents);
  std::ranges::copy(firstVoxels, image->GetVoxels<T>().begin());
  return image;
}

const AffineTransform3D kMirrored{MatrixFromColumns(MakeVector(-2, 0, 0), MakeVector(0, 3, 0), MakeVector(0, 0, 4)),
                                  MakeVector(30, -40, -60)};

/// A view of the plane z = 0 at ten pixels to the millimetre.
class BasicMappers : public testing::Test
{
protected:
  BasicMappers() { view->GetDisplayGeometry().Show(MakePoint(0, 0), 0.1); }

  DataNode* Show(BaseData* data)
  {
    const auto node = DataNode::New();
    node->SetData(data);
    SetBasicDefaultProperties(node);
    for (const MapperSlotId slot : {1, 2})
      node->SetMapper(slot, CreateBasicMapper(node, slot));
    storage->Add(node);
    return node;
  }

  template <class TShape>
  std::vector<TShape> Painted()
  {
    RecordingPainter painter;
    view->Paint(painter);
    return painter.All<TShape>();
  }

  Point2D Display(double x, double y) const { return view->WorldToDisplay(MakePoint(x, y, 0)); }

  double PaintedMillimetres()
  {
    double pixels = 0;
    for (const Line& line : Painted<Line>())
      pixels += line.from.EuclideanDistanceTo(line.to);
    return pixels / 10;
  }

  const DataStorage::Pointer storage = DataStorage::New();
  const Renderer2D::Pointer view = Renderer2D::New("view", storage);
};

TEST_F(BasicMappers, AScanIsShownThroughItsWindowOutToTheBordersOfItsVoxels)
{
  const Image::Pointer scan = MakeImage<short>({4, 1}, {-500, 0, 0, 500});
  Show(scan)->SetPropertyValue("levelwindow", LevelWindow{.level = 50, .window = 200});

  const Picture picture = Painted<Picture>().at(0);
  EXPECT_EQ(picture.At(Display(-0.45, 0.45)), (Rgba{0, 0, 0, 1}));
  EXPECT_NEAR(picture.At(Display(1.5, 0)).green, 0.25, 0.005);
  EXPECT_EQ(picture.At(Display(3.45, -0.45)), (Rgba{1, 1, 1, 1}));
  for (const Point2D& outside : {Display(-0.55, 0), Display(3.55, 0), Display(1, 0.55)})
    EXPECT_EQ(picture.At(outside).alpha, 0);

  scan->GetGeometry()->Translate(MakeVector(0, 0, 0.6));
  EXPECT_THAT(Painted<Picture>(), IsEmpty());
}

TEST_F(BasicMappers, AMaskLiesOverALaterScanWithItsOutlineOnTheBordersOfItsVoxels)
{
  Show(MakeImage<unsigned char>({3, 1, 1}, {0, 1, 1}))->SetColor({0, 1, 0});
  Show(MakeImage<float>({3, 1, 1}, {1, 2, 3}));

  const Picture mask = Painted<Picture>().at(1);
  EXPECT_EQ(mask.At(Display(0.45, 0)).alpha, 0);
  EXPECT_EQ(mask.At(Display(0.55, 0)), (Rgba{0, 1, 0, 1}));
  EXPECT_NEAR(mask.At(Display(0.65, 0)).alpha, 0.3, 0.005);
  EXPECT_EQ(mask.At(Display(2.45, 0)).alpha, 1) << "the outline closes along the border of the image";
}

TEST_F(BasicMappers, SeedsTakeTheirColoursFromTheTableAlsoInSignedBytes)
{
  const auto table = LookupTable::New();
  table->GetVtkLookupTable()->SetNumberOfTableValues(256);
  for (int entry = 0; entry < 256; ++entry)
    table->GetVtkLookupTable()->SetTableValue(entry, entry == 254, entry == 255, 0, entry >= 254);

  for (Image* seeds : {MakeImage<short>({3, 1, 1}, {253, 254, 255}), MakeImage<char>({3, 1, 1}, {0, -2, -1})})
  {
    DataNode* node = Show(seeds);
    node->SetPropertyValue("LookupTable", table);
    node->SetPropertyValue("levelwindow", LevelWindow{.level = 127.5, .window = 255});
    node->SetBoolProperty("use color", false);

    const Picture picture = Painted<Picture>().back();
    EXPECT_EQ(picture.At(Display(0.4, 0)).alpha, 0);
    EXPECT_EQ(picture.At(Display(0.6, 0)), (Rgba{1, 0, 0, 1}));
    EXPECT_EQ(picture.At(Display(2, 0)), (Rgba{0, 1, 0, 1}));
  }
}

TEST_F(BasicMappers, AnImageIsShownAtTheViewsTimeStepOrNotAtAll)
{
  const Image::Pointer beating = MakeImage<unsigned char>({2, 1, 1, 2}, {1, 0});
  beating->GetVoxels<unsigned char>(1)[1] = 1;
  Show(beating);

  view->SetTimeStep(1);
  EXPECT_EQ(Painted<Picture>().at(0).At(Display(0, 0)).alpha, 0);
  EXPECT_GT(Painted<Picture>().at(0).At(Display(1, 0)).alpha, 0);
  view->SetTimeStep(2);
  EXPECT_THAT(Painted<Picture>(), IsEmpty());
}

TEST_F(BasicMappers, EveryPixelOfAScansOwnSliceShowsTheVoxelAndValueThatTheStatusBarNamesThere)
{
  const Matrix3D tilt = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.3).matrix;
  const Matrix3D mirrored = MatrixFromColumns(MakeVector(0, 2, 0), MakeVector(-1.5, 0, 0), MakeVector(0, 0, -3));
  const std::tuple<const char*, std::vector<unsigned>, Matrix3D> grids[] = {
    {"mirrored and oblique", {12, 9, 7}, tilt * mirrored},
    {"sheared, as from a tilted gantry",
     {12, 9, 7},
     MatrixFromColumns(MakeVector(0.7, 0, 0), MakeVector(0, 0.7, 0), MakeVector(0, 0.9, 2.5))},
    {"flat", {12, 9}, MatrixFromColumns(MakeVector(0.7, 0, 0), MakeVector(0, -0.7, 0), MakeVector(0, 0, 1))},
    {"one voxel", {1, 1, 1}, MatrixFromColumns(MakeVector(0.7, 0, 0), MakeVector(0, 0.8, 0), MakeVector(0, 0, 3))},
    {"one voxel thick", {5, 1, 4}, tilt}};

  // Each value has a red of its own, so that the picture tells which voxel it shows.
  const auto table = LookupTable::New();
  table->GetVtkLookupTable()->SetNumberOfTableValues(256);
  for (int entry = 0; entry < 256; ++entry)
    table->GetVtkLookupTable()->SetTableValue(entry, entry / 255.0, 0, 0, 1);

  for (const auto& [name, extents, matrix] : grids)
  {
    SCOPED_TRACE(name);
    const auto image = Image::New();
    image->Initialize(PixelType::Of<unsigned char>(), extents);
    image->GetGeometry()->SetIndexToWorldTransform({matrix, MakeVector(-3, 4, 5)});
    std::minstd_rand random(3);
    std::ranges::generate(image->GetVoxels<unsigned char>(), [&] { return static_cast<unsigned char>(random()); });

    DataNode* shown = Show(image);
    shown->SetPropertyValue("LookupTable", table);
    shown->SetPropertyValue("levelwindow", LevelWindow{.level = 128, .window = 256});
    shown->SetBoolProperty("use color", false);
    DataNode* probed = Show(image);
    probed->SetBoolProperty("binary", false);
    probed->SetOpacity(0);

    SliceNavigator navigator;
    navigator.SetGeometry(*image->GetGeometry());
    for (const ViewDirection direction : kViewDirections)
    {
      SCOPED_TRACE(static_cast<int>(direction));
      view->Resize(90, 70);
      view->SetPlane(*navigator.GetPlane(direction));
      view->FitPlane();
      view->GetDisplayGeometry().Zoom(0.8, MakePoint(40, 30)); // and so shows what lies beyond the scan
      const Picture picture = Painted<Picture>().at(1);

      int mismatches = 0;
      for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
        {
          const Point2D pixel = MakePoint(x + 0.5, y + 0.5);
          const Point3D world = view->PickWorldPoint(pixel);
          const Point3D index = image->GetGeometry()->WorldToIndex(world);
          if (std::ranges::any_of(index, [](double i) { return std::abs(i - std::floor(i) - 0.5) < 1e-6; }))
            continue; // on the border between two voxels

          // -1 where neither has a value, and -2 for a pixel that is neither clear nor opaque.
          const std::string status = DescribePosition(*view, world);
          const std::size_t value = status.find("Value ");
          const long named = value == std::string::npos ? -1 : std::stol(status.substr(value + 6));
          const Rgba color = picture.At(pixel);
          const long drawn = color.alpha == 1 ? std::lround(color.red * 255) : color.alpha == 0 ? -1 : -2;
          if (drawn != named && ++mismatches <= 3)
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << drawn << ", and the status bar says "
                          << status;
        }
      EXPECT_EQ(mismatches, 0);
    }
    storage->Remove(shown);
    storage->Remove(probed);
  }
}

TEST(ImageStyle, GuessesMasksAndWindowsFromTheValues)
{
  EXPECT_TRUE(LooksLikeMask(*MakeImage<short>({3, 1}, {-1, 0, 1})));
  EXPECT_TRUE(LooksLikeMask(*MakeImage<unsigned char>({3, 1}, {255, 0, 255})));
  EXPECT_FALSE(LooksLikeMask(*MakeImage<unsigned char>({3, 1}, {255, 0, 1})));
  EXPECT_FALSE(LooksLikeMask(*MakeImage<float>({3, 1}, {0, 0.5f, 1})));

  std::vector<float> rampWithOutliers(1000);
  std::iota(rampWithOutliers.begin(), rampWithOutliers.end(), 0.0f);
  rampWithOutliers.back() = 1e9f;
  const std::tuple<Image::Pointer, double, double> cases[] = {{MakeImage<short>({3, 1}, {-1024, 60, 1500}), -160, 240},
                                                              {MakeImage({1000, 1}, rampWithOutliers), 2, 997},
                                                              {MakeImage<int>({100, 100}, {7}), 0, 7},
                                                              {MakeImage<float>({2, 1}, {5, NAN}), 5, 6}};
  for (const auto& [image, lower, upper] : cases)
  {
    EXPECT_EQ(DefaultLevelWindow(*image).GetLowerWindowBound(), lower);
    EXPECT_EQ(DefaultLevelWindow(*image).GetUpperWindowBound(), upper);
  }
}

TEST_F(BasicMappers, ShapesAreCutWhereTheirGeometryPutsThem)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(1);
  sphere->SetThetaResolution(80);
  sphere->SetPhiResolution(80);
  sphere->Update();
  const auto surface = Surface::New();
  surface->SetVtkPolyData(sphere->GetOutput());

  const std::pair<BaseData::Pointer, double> cases[] = {
    {surface, 2 * M_PI * 4}, {Ellipsoid::New(), 2 * M_PI * 4}, {Cuboid::New(), 4 * 10}};
  for (const auto& [shape, perimeter] : cases)
  {
    SCOPED_TRACE(shape->GetNameOfClass());
    shape->GetGeometry()->SetSpacing(MakeVector(5, 5, 5));
    shape->GetGeometry()->SetOrigin(MakePoint(7, -2, 3));
    const DataNode* node = Show(shape);

    EXPECT_NEAR(PaintedMillimetres(), perimeter, 0.1);
    for (const Line& line : Painted<Line>())
      EXPECT_NEAR(line.from.EuclideanDistanceTo(Display(7, -2)), 55, 16);
    storage->Remove(node);
  }
}

TEST_F(BasicMappers, AContourIsClippedToTheThicknessOfTheSlice)
{
  const auto contour = Contour::New();
  contour->SetVertices({MakePoint(0, 0, 0), MakePoint(3, 0, 0), MakePoint(3, 4, 0)});
  Show(contour);
  EXPECT_NEAR(PaintedMillimetres(), 12, 1e-9);

  contour->SetClosed(false);
  EXPECT_NEAR(PaintedMillimetres(), 7, 1e-9);

  contour->SetVertices({MakePoint(0, 0, -5), MakePoint(20, 0, 5), MakePoint(20, 9, 5)});
  EXPECT_NEAR(PaintedMillimetres(), 2, 1e-9);
}

TEST_F(BasicMappers, ADiameterHasItsLengthOnlyInItsOwnSlice)
{
  const auto ends = PointSet::New();
  ends->SetPoint(0, MakePoint(0, 0, 0));
  ends->SetPoint(1, MakePoint(3, 4, 0));
  DataNode* node = Show(ends);
  EXPECT_EQ(Painted<Line>().size(), 4u) << "two crosses";

  node->SetBoolProperty("show points", false);
  node->SetBoolProperty("show contour", true);
  node->SetBoolProperty("show distances", true);
  EXPECT_NEAR(PaintedMillimetres(), 5, 1e-6);
  EXPECT_THAT(Painted<RecordingPainter::Text>(), ElementsAre(Field(&RecordingPainter::Text::text, "5.0 mm")));

  ends->SetPoint(1, MakePoint(3, 4, 10));
  EXPECT_THAT(Painted<RecordingPainter::Text>(), IsEmpty());
}

TEST_F(BasicMappers, ALengthCoversNeitherItsLineNorItsEnds)
{
  const auto ends = PointSet::New();
  DataNode* node = Show(ends);
  node->SetBoolProperty("show points", false);
  node->SetBoolProperty("show contour", true);
  node->SetBoolProperty("show distances", true);

  // Rising and falling, both ways round, flat and upright. The text reaches right from its corner, and up from a lower
  // one or down from an upper one, by an amount that the view cannot know; so no point of the line may lie in that
  // quarter of the plane.
  for (const Point3D& to : {MakePoint(3, 4, 0), MakePoint(-9, -3, 0), MakePoint(4, -3, 0), MakePoint(-2, 6, 0),
                            MakePoint(5, 0, 0), MakePoint(0, 5, 0)})
  {
    SCOPED_TRACE(to);
    ends->SetPoint(0, MakePoint(0, 0, 0));
    ends->SetPoint(1, to);
    RecordingPainter painter;
    view->Paint(painter);
    const Line line = painter.All<Line>().at(0);
    const RecordingPainter::Text label = painter.All<RecordingPainter::Text>().at(0);

    const bool reachesUp = label.corner == TextCorner::LowerLeft;
    for (double share = 0; share <= 1; share += 1.0 / 64)
    {
      const Point2D point = line.from + (line.to - line.from) * share;
      EXPECT_TRUE(point[0] < label.at[0] || (reachesUp ? point[1] < label.at[1] : point[1] > label.at[1])) << point;
    }
  }
}

TEST(MaskSkin, EnclosesEvenOneVoxelAtTheBorder)
{
  const Image::Pointer mask = MakeImage<float>({2, 2, 2}, {0, 255});
  mask->GetGeometry()->SetIndexToWorldTransform(kMirrored);

  Bounds bounds;
  MaskSkinOf(*mask)->GetBounds(bounds.data());

  EXPECT_EQ(bounds, (Bounds{27, 29, -41.5, -38.5, -62, -58}));
  EXPECT_EQ(MaskSkinOf(*MakeImage<float>({2, 2, 2}, {}))->GetNumberOfPoints(), 0);
}

/// The same nodes in a real OpenGL window, seen from the front on black.
class BasicMappersInAWindow : public BasicMappers
{
protected:
  BasicMappersInAWindow()
  {
    window->SetMultiSamples(0);
    scene->Resize(120, 120);
  }

  /// From 0 to 255.
  int RenderedRed(double x, double z)
  {
    window->Render();
    const Point2D display = scene->WorldToDisplay(MakePoint(x, 0, z));
    const auto column = static_cast<int>(display[0]);
    const auto row = static_cast<int>(display[1]);
    vtkNew<vtkUnsignedCharArray> pixel;
    window->GetPixelData(column, row, column, row, /*front=*/1, pixel);
    return pixel->GetValue(0);
  }

  /// Spans x from -48 to 30, and z from -60 to 56.
  template <class T>
  static Image::Pointer MakeMirroredBlock(T value)
  {
    const Image::Pointer block = MakeImage({40, 20, 30}, std::vector<T>(40 * 20 * 30 - 1, value));
    block->GetGeometry()->SetIndexToWorldTransform(kMirrored);
    return block;
  }

  const vtkNew<vtkRenderWindow> window;
  const Renderer3D::Pointer scene = Renderer3D::New("scene", storage, window);
};

TEST_F(BasicMappersInAWindow, AMirroredMaskIsLitFromOutside)
{
  Show(MakeMirroredBlock<unsigned char>(1));
  EXPECT_GT(RenderedRed(-40, 0), 200);
  EXPECT_EQ(RenderedRed(40, 0), 0);
}

TEST_F(BasicMappersInAWindow, TheMaskHidesItsPartOfTheVolume)
{
  DataNode* node = Show(MakeMirroredBlock<short>(300));
  node->SetPropertyValue("levelwindow", LevelWindow{.level = 100, .window = 200});
  EXPECT_EQ(RenderedRed(-40, 0), 0);

  node->SetBoolProperty("volumerendering", true);
  auto* mapper = node->GetMapper<VolumeDataVtkMapper3D>(2);
  mapper->EnableMask();
  EXPECT_GT(RenderedRed(-40, 0), 40);
  EXPECT_GT(RenderedRed(20, 0), 40);
  EXPECT_EQ(RenderedRed(40, 0), 0);

  const Image::Pointer half = mapper->GetMask()->Clone();
  const std::span<unsigned char> voxels = half->GetVoxels<unsigned char>();
  for (std::size_t offset = 0; offset < voxels.size(); ++offset)
    voxels[offset] &= offset % 40 < 20;
  mapper->SetMask(half);
  EXPECT_EQ(RenderedRed(-40, 0), 0);
  EXPECT_GT(RenderedRed(20, 0), 40);

  mapper->DisableMask();
  EXPECT_GT(RenderedRed(-40, 0), 40);
  EXPECT_THAT(
    [&] {
      mapper->SetMask(MakeImage<unsigned char>({2, 2, 2}, {}));
    },
    test::ThrowsError("size of the image"));
}

} // namespace
} // namespace vesk
