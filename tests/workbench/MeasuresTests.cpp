#include "apps/workbench/Measures.h"
#include "mesh/MeshUtil.h"
#include "platform/data/Surface.h"
#include "shapemodel/LymphNodeShapeModelAlgorithm.h"
#include "tools/Lesion.h"
#include "tools/LymphNode.h"

#include <gmock/gmock.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vesk
{
namespace
{

/// Columns: the voxel's three edges in world millimetres.
AffineTransform3D Edges(const Vector3D& first, const Vector3D& second, const Vector3D& third)
{
  return {.matrix = MatrixFromColumns(first, second, third), .offset = MakeVector(-4, 7, 12)};
}

TEST(MaskVolume, IsTheObjectVoxelsTimesTheVolumeOfOneVoxelOfThatStep)
{
  const double c = std::cos(std::numbers::pi / 6);
  const double s = std::sin(std::numbers::pi / 6);
  struct Case
  {
    const char* name;
    AffineTransform3D edges;
    double voxelMM3; // by hand: spacing product, since rotations and mirrors keep volume
  };
  const Case cases[] = {
    {"unit", Edges(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1)), 1},
    {"anisotropic", Edges(MakeVector(0.5, 0, 0), MakeVector(0, 0.8, 0), MakeVector(0, 0, 2.5)), 1.0},
    {"rotated 30 degrees",
     Edges(MakeVector(0.7 * c, 0.7 * s, 0), MakeVector(-0.7 * s, 0.7 * c, 0), MakeVector(0, 0, 3)), 1.47},
    {"mirrored across x", Edges(MakeVector(-2, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1.5)), 3},
    {"mirrored and rotated",
     Edges(MakeVector(0, 0, -1.2), MakeVector(0.6 * c, 0.6 * s, 0), MakeVector(-0.9 * s, 0.9 * c, 0)), 0.648},
  };

  for (const Case& test : cases)
  {
    SCOPED_TRACE(test.name);
    const auto mask = Image::New();
    mask->Initialize(PixelType::Of<unsigned char>(), {6, 5, 4});
    mask->Expand(2);
    mask->GetGeometry(0)->SetIndexToWorldTransform(test.edges);
    mask->GetGeometry(1)->SetIndexToWorldTransform(
      Edges(MakeVector(1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 2)));
    auto step0 = mask->GetVoxels<unsigned char>(0);
    std::fill_n(step0.begin(), 50, 1);
    step0[100] = 255;
    std::fill_n(mask->GetVoxels<unsigned char>(1).begin(), 7, 1);

    // 51 object voxels at step 0: a mask that is 1 and 255 counts both.
    EXPECT_NEAR(MaskVolumeML(*mask, 0), 51 * test.voxelMM3 / 1000, 1e-12);
    // Step 1 has its own voxels and its own slices of 2 mm.
    EXPECT_NEAR(MaskVolumeML(*mask, 1), 7 * 2.0 / 1000, 1e-12);
  }
}

TEST(LymphNodeMeasures, AreNeverPassedOffAsThoseOfASurfaceDraggedSince)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), {12, 12, 12});
  auto voxels = mask->GetVoxels<unsigned char>();
  for (unsigned offset = 0; offset < voxels.size(); ++offset)
    voxels[offset] = std::hypot(offset % 12 - 5.5, offset / 12 % 12 - 5.5, offset / 144 - 5.5) < 4;
  const auto storage = DataStorage::New();
  const auto node = DataNode::New();
  node->SetName("node");
  node->SetData(mask);
  node->SetBoolProperty("binary", true);
  storage->Add(node);
  lymphnode::Prepare(*node, *storage);

  MeasureCache measures;
  const std::string measured = measures.Describe(node, nullptr, 0);
  ASSERT_THAT(measured, testing::HasSubstr("within its surface"));

  // What a drag does while the tool waits until it is put down to measure again: the mask stays as it was.
  auto& surface = *node->GetPointerProperty<DataNode>(lymphnode::kSurfaceNodeKey)->GetDataAs<Surface>();
  TriangleMesh mesh = MeshUtil::TrianglesFromPolyData(surface.GetVtkPolyData());
  for (Point3D& point : mesh.points)
    point = MakePoint(0, 0, 0) + point.GetVectorFromOrigin() * 1.5;
  surface.SetVtkPolyData(MeshUtil::MeshToPolyData(mesh));
  EXPECT_THAT(measures.Describe(node, nullptr, 0), testing::StartsWith(measured + "\nMeasured before the last drag"));

  node->GetPointerProperty<LymphNodeShapeModelAlgorithm>(lymphnode::kAlgorithmKey)
    ->UpdateInteractivelyDeformedMesh(&surface);
  EXPECT_THAT(measures.Describe(node, nullptr, 0), testing::Not(testing::HasSubstr("before")));
}

TEST(LesionMeasures, AreNeverPassedOffAsWholeWhileItsBoxCutsItOff)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), {8, 8, 8});
  std::fill_n(mask->GetVoxels<unsigned char>().begin() + 100, 50, 1);
  const auto node = DataNode::New();
  node->SetData(mask);
  node->SetBoolProperty("binary", true);

  MeasureCache measures;
  node->SetStringProperty(lesion::kCutAtFacesKey, "");
  EXPECT_THAT(measures.Describe(node, nullptr, 0), testing::Not(testing::HasSubstr("box")));
  node->SetStringProperty(lesion::kCutAtFacesKey, "-z, +z");
  EXPECT_THAT(measures.Describe(node, nullptr, 0),
              testing::HasSubstr("Only the part within its box, which cuts it off at the faces -z, +z."));
}

} // namespace
} // namespace vesk
