#include "platform/data/Contour.h"
#include "platform/data/Image.h"
#include "platform/data/Material.h"
#include "platform/data/PointSet.h"
#include "platform/data/Surface.h"
#include "tests/support/Capture.h"

#include <itkCommand.h>
#include <vtkCubeSource.h>
#include <vtkPolyData.h>
#include <vtkStripper.h>
#include <vtkTriangleFilter.h>

#include <numeric>

namespace vesk
{
namespace
{

using test::ThrowsError;
using testing::Each;
using testing::ElementsAre;

Image::Pointer CountingImage()
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), {4, 3, 2, 2});
  for (unsigned step = 0; step < 2; ++step)
    std::iota(image->GetVoxels<short>(step).begin(), image->GetVoxels<short>(step).end(), 100 * step);
  return image;
}

TEST(Image, AddressesVoxelsWithXFastest)
{
  const auto image = CountingImage();
  EXPECT_EQ(image->GetTimeSteps(), 2u);
  EXPECT_EQ(image->GetPixelValue({{1, 2, 1}}, 1), 121);
  EXPECT_EQ(image->ComputeScalarRange(1), std::pair(100.0, 123.0));

  EXPECT_THAT([&] { image->GetPixelValue({{4, 0, 0}}); }, ThrowsError("outside"));
  EXPECT_THAT([&] { image->GetVolumeData(2); }, ThrowsError("no time step 2"));
  EXPECT_THAT([&] { image->GetVoxels<unsigned short>(); }, ThrowsError("is short, not unsigned short"));
  EXPECT_THAT([&] { Image::New()->GetVolumeData(); }, ThrowsError("not initialized"));
}

TEST(Image, RefusesImpossibleExtentsAndStaysAsItWas)
{
  const auto image = CountingImage();
  for (const std::vector<unsigned>& extents : {std::vector{5u}, {4, 0, 2}, {1, 1, 1, 1, 1}, {1u << 31, 1u << 31, 4}})
    EXPECT_THROW(image->Initialize(PixelType::Of<int>(), extents), itk::ExceptionObject);
  EXPECT_EQ(image->GetPixelValue({{3, 0, 0}}), 3);
}

TEST(Image, SharesOrCopiesVolumesAsAsked)
{
  auto image = CountingImage();
  const auto clone = image->Clone();
  const auto second = image->GetTimeStepImage(1);
  image->GetVoxels<short>(1)[0] = -7;
  image = nullptr;

  EXPECT_THAT(second->GetDimensions(), ElementsAre(4, 3, 2));
  EXPECT_EQ(second->GetPixelValue({{0, 0, 0}}), -7);
  EXPECT_EQ(clone->GetPixelValue({{0, 0, 0}}, 1), 100);

  const auto owned = std::make_shared<short[]>(24, short{9});
  clone->SetImportVolume(owned, 0);
  clone->Expand(3);
  EXPECT_EQ(clone->GetVolumeData(0), owned.get());
  EXPECT_EQ(clone->ComputeScalarRange(2), std::pair(0.0, 0.0));
}

TEST(Image, KeepsItsOwnSizeUnderAForeignGeometry)
{
  const auto sequence = CountingImage();
  sequence->GetGeometry()->SetOrigin(MakePoint(1, 2, 3));
  const auto slice = Image::New();
  slice->Initialize(PixelType::Of<float>(), {7, 5});
  slice->SetGeometry(sequence->GetTimeSlicedGeometry());

  EXPECT_EQ(slice->GetTimeSteps(), 1u);
  EXPECT_EQ(slice->GetGeometry()->GetOrigin(), MakePoint(1, 2, 3));
  EXPECT_EQ(slice->GetGeometry()->GetBounds(), (Bounds{0, 7, 0, 5, 0, 1}));
}

TEST(Image, MadeOnAPartOfAGridLiesOnThatPart)
{
  const auto grid = Geometry3D::New();
  grid->SetImageGeometry(true);
  grid->SetIndexToWorldTransform(
    {MatrixFromColumns(MakeVector(0, -2, 0), MakeVector(0.5, 0, 0), MakeVector(0, 0, 3)), MakeVector(10, 20, 30)});
  grid->SetBounds({2, 5, 0, 2, 1, 2});

  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), *grid);
  EXPECT_THAT(image->GetDimensions(), ElementsAre(3, 2, 1));
  // Voxel (2, 0, 1) of the grid: 10 + 0, 20 - 2 * 2, 30 + 3.
  EXPECT_EQ(image->GetGeometry()->VoxelToWorld({{0, 0, 0}}), MakePoint(10, 16, 33));
  EXPECT_EQ(image->GetGeometry()->GetSpacing(), grid->GetSpacing());
  EXPECT_EQ(image->GetGeometry()->GetCornerPoint(7), grid->GetCornerPoint(7));

  grid->SetBounds({0, 2.5, 0, 2, 0, 1});
  EXPECT_THAT([&] { image->Initialize(PixelType::Of<short>(), *grid); }, ThrowsError("whole voxels"));
  EXPECT_THAT(image->GetDimensions(), ElementsAre(3, 2, 1));
}

TEST(Image, ScalarRangeSkipsWhatIsNotFinite)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<float>(), {2, 2});
  image->SetVolume(std::array<float, 4>{NAN, -2, INFINITY, -5}.data());
  EXPECT_EQ(image->ComputeScalarRange(), std::pair(-5.0, -2.0));
}

template <class TFilter>
vtkSmartPointer<vtkPolyData> Filtered(vtkPolyData* input)
{
  const vtkNew<TFilter> filter;
  filter->SetInputData(input);
  filter->Update();
  return filter->GetOutput();
}

/// Positive when the faces are wound to look outward.
double SignedVolume(vtkPolyData* closed)
{
  const auto triangles = Filtered<vtkTriangleFilter>(closed);
  double volume = 0;
  for (vtkIdType cell = 0; cell < triangles->GetNumberOfCells(); ++cell)
  {
    const auto corner = [&](int index) {
      return Vector3D(triangles->GetPoint(triangles->GetCell(cell)->GetPointId(index)));
    };
    volume += Determinant(MatrixFromColumns(corner(0), corner(1), corner(2))) / 6;
  }
  return volume;
}

TEST(Surface, WorldPolygonsFaceOutwardUnderAMirror)
{
  const vtkNew<vtkCubeSource> cube;
  cube->Update();
  const vtkSmartPointer<vtkPolyData> quads = cube->GetOutput();

  for (const auto& polyData : {quads, Filtered<vtkStripper>(Filtered<vtkTriangleFilter>(quads))})
  {
    const auto surface = Surface::New();
    surface->SetVtkPolyData(polyData, 1);
    surface->GetGeometry(1)->SetIndexToWorldTransform(
      {MatrixFromColumns(MakeVector(-2, 0, 0), MakeVector(0, 3, 0), MakeVector(0, 0, 1)), MakeVector(5, 0, 0)});

    EXPECT_EQ(surface->GetWorldPolyData(0), nullptr);
    EXPECT_EQ(surface->GetGeometry(1)->GetWorldBoundingBox().GetBounds(), (Bounds{4, 6, -1.5, 1.5, -0.5, 0.5}));
    EXPECT_NEAR(SignedVolume(surface->GetWorldPolyData(1)), 6, 1e-6);
    EXPECT_NEAR(SignedVolume(polyData), 1, 1e-6);
  }
}

TEST(PointSet, AnnouncesEditsButNotDirectWrites)
{
  const auto points = PointSet::New();
  int events = 0;
  points->AddObserver(PointSetEvent(), [&](const itk::EventObject&) { ++events; });

  PointOperation insert(OpINSERT, MakePoint(1, 2, 3), 7, true, 4);
  points->ExecuteOperation(&insert);
  points->SetPoint(7, MakePoint(4, 5, 6));
  points->SetPoint(0, MakePoint(0, 0, 9), 2);
  points->GetPoints()[2] = MakePoint(-1, 8, 6);

  EXPECT_EQ(events, 3);
  EXPECT_EQ(points->GetTimeSteps(), 3u);
  EXPECT_EQ(points->GetPointData().at(7), (PointSet::PointDataType{7, true, 4}));
  EXPECT_THAT(points->GetWorldPoints(), ElementsAre(MakePoint(-1, 8, 6), MakePoint(4, 5, 6)));
  EXPECT_EQ(points->GetUpdatedTimeSlicedGeometry()->GetGeometry3D(0)->GetBounds(), (Bounds{-1, 4, 5, 8, 6, 6}));
  EXPECT_FALSE(points->GetPointIfExists(0, 5));
  EXPECT_THAT([&] { points->GetPoint(1); }, ThrowsError("no point 1"));
}

TEST(PointSet, EditsInWorldCoordinatesWhenItsGeometryHasMoved)
{
  const auto points = PointSet::New();
  points->SetPoint(0, MakePoint(1, 1, 1));
  points->GetGeometry()->Translate(MakeVector(10, 0, 0));
  points->SetPoint(1, MakePoint(11, 1, 1));
  EXPECT_THAT(points->GetWorldPoints(), Each(MakePoint(11, 1, 1)));
}

TEST(Contour, BoundsFollowTheVertices)
{
  const auto contour = Contour::New();
  contour->AddVertex(MakePoint(3, 4, 5));
  contour->AddVertex(MakePoint(1, 6, 5));
  EXPECT_EQ(contour->GetUpdatedTimeSlicedGeometry()->GetBoundingBox().GetBounds(), (Bounds{1, 3, 4, 6, 5, 5}));
}

TEST(Material, TakesOnlyTheShadingFromItsModel)
{
  const auto model = Material::New();
  model->SetShading({.specular = 1});
  const auto vein = Material::New(model, 0, 0, 1, 0.5f, "Vein");

  EXPECT_EQ(vein->GetShading().specular, 1);
  EXPECT_FALSE(*vein == *model);
  EXPECT_TRUE(*Material::New(vein) == *vein);
}

} // namespace
} // namespace vesk
