#include "mesh/MeshUtil.h"
#include "phantoms/VesselPhantom.h"
#include "pipelines/labels/LabeledSegmentationImageToVesselTreeWrapper.h"
#include "platform/common/Volumes.h"
#include "platform/data/PointSet.h"
#include "platform/data/Surface.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/StatusBar.h"
#include "tests/support/Capture.h"
#include "vessels/data/VesselTreeData.h"

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using Byte = unsigned char;

const Point3D kRoot = MakePoint(32, 24, 8);
const Point3D kFork = MakePoint(32, 24, 32);
constexpr Index3D kInTube{32, 24, 20};
constexpr Index3D kInBlob{52, 12, 12};

/// A Y-shaped tube of label 2 beside a ball of label 5.
Image::Pointer LabelledTube()
{
  const phantoms::Grid grid{{64, 48, 64}, MakeVector(1, 1, 1)};
  const auto labels = phantoms::UniformScan(grid, 0);
  const Point3D blob = MakePoint(52, 12, 12);
  phantoms::Paint(
    *labels,
    *VesselMask(grid, {{kRoot, kFork, 3}, {kFork, MakePoint(14, 24, 54), 3}, {kFork, MakePoint(50, 24, 54), 3}}), 2);
  phantoms::Paint(*labels, *VesselMask(grid, {{blob, blob + MakeVector(0, 0, 1), 6}}), 5);
  return ITKImageImport(volumes::MapVoxels<Byte>(*labels, std::identity{}));
}

class Wrappers : public testing::Test
{
protected:
  Wrappers()
  {
    Add("parent", nullptr);
    Add("labels", labels);
    Add("root", root);
    root->SetPoint(0, kRoot);

    surfaces->SetDataNodeNamesSetDataNodeNames("labels", "binary", "surface", "parent");
    surfaces->SetDataStorage(storage);
    trees->SetDataNodeNamesSetDataNodeNames("labels", "binary", "surface", "tree", "root", "parent");
    trees->SetDataStorage(storage);
    trees->SetThresholdsLabeledImage(2, 2);
  }

  ~Wrappers() override
  {
    StatusBar::GetInstance()->TextChanged.RemoveListeners(this);
    ProgressBar::GetInstance()->ProgressChanged.RemoveListeners(this);
  }

  void Add(const std::string& name, BaseData* data) const
  {
    const auto node = DataNode::New();
    node->SetData(data);
    node->SetName(name);
    storage->Add(node);
  }

  DataNode* Node(const std::string& name) const { return storage->GetNamedNode(name); }
  const Image& Binary() const { return *Node("binary")->GetDataAs<Image>(); }

  std::vector<std::string> ChildrenOf(const std::string& name) const
  {
    std::vector<std::string> names;
    for (const DataNode::Pointer& child : storage->GetDerivations(Node(name)))
      names.push_back(child->GetName());
    return names;
  }

  const DataStorage::Pointer storage = DataStorage::New();
  const Image::Pointer labels = LabelledTube();
  const PointSet::Pointer root = PointSet::New();
  const LabeledSegmentationImageToSurfaceWrapper::Pointer surfaces = LabeledSegmentationImageToSurfaceWrapper::New();
  const LabeledSegmentationImageToVesselTreeWrapper::Pointer trees = LabeledSegmentationImageToVesselTreeWrapper::New();
  const StreamCapture out{std::cout};
};

TEST_F(Wrappers, MakeTheMaskSurfaceAndTreeOfAForkedTubeInItsPlace)
{
  const auto motion = AffineTransform3D::Rotation(MakePoint(-50, 10, 0), MakeVector(1, 2, 3), 0.7);
  labels->GetGeometry()->Compose(motion);
  root->SetPoint(0, motion.TransformPoint(kRoot));
  const Image::Pointer tube = labels->Clone();
  for (Byte& voxel : tube->GetVoxels<Byte>())
    voxel = voxel == 2;
  labels->GetVoxels<Byte>()[labels->ComputeOffset(kInTube)] = 0;
  trees->GenerateData();

  const auto expected =
    ApplyUnitBall(MorphologyOperation::Dilation, *ApplyUnitBall(MorphologyOperation::Closing, *tube));
  EXPECT_TRUE(std::ranges::equal(Binary().GetVoxels<Byte>(), expected->GetVoxels<Byte>()));
  EXPECT_EQ(Binary().GetGeometry()->GetIndexToWorldTransform(), labels->GetGeometry()->GetIndexToWorldTransform());

  const auto mesh = MeshUtil::TrianglesFromPolyData(Node("surface")->GetDataAs<Surface>()->GetVtkPolyData());
  const auto voxelVolume = static_cast<double>(std::ranges::count(Binary().GetVoxels<Byte>(), 1));
  EXPECT_NEAR(EnclosedVolume(mesh.points, mesh.triangles) / voxelVolume, 1, 0.03);

  const auto vessels = VesselTreeTools::Vessels(Node("tree")->GetDataAs<VesselTreeData>()->GetTree());
  ASSERT_EQ(vessels.size(), 3u);
  const VesselPoint start = vessels[0]->GetPoint(0), fork = vessels[0]->GetLastPoint();
  EXPECT_LT(MakePoint(start.x, start.y, start.z).EuclideanDistanceTo(motion.TransformPoint(kRoot)), 3);
  EXPECT_LT(MakePoint(fork.x, fork.y, fork.z).EuclideanDistanceTo(motion.TransformPoint(kFork)), 3);
}

TEST_F(Wrappers, MeasureALabelledBoxInWorldMillimetresOnAnAnisotropicMirroredGrid)
{
  // Voxels of 0.5 x 1 x 3 mm, turned about z, with z mirrored.
  const double c = std::cos(0.6), s = std::sin(0.6);
  const AffineTransform3D indexToWorld{
    MatrixFromColumns(MakeVector(0.5 * c, 0.5 * s, 0), MakeVector(-s, c, 0), MakeVector(0, 0, -3)),
    MakeVector(10, -20, 5)};
  labels->Initialize(PixelType::Of<short>(), {14, 12, 9});
  labels->GetGeometry()->SetIndexToWorldTransform(indexToWorld);
  for (int z = 2; z <= 5; ++z)
    for (int y = 3; y <= 8; ++y)
      for (int x = 2; x <= 11; ++x)
        labels->GetVoxels<short>()[labels->ComputeOffset({x, y, z})] = x <= 9 ? 3 : 4;
  surfaces->SetThresholdsLabeledImage(3, 3);
  surfaces->GenerateData();

  const auto mesh = MeshUtil::TrianglesFromPolyData(Node("surface")->GetDataAs<Surface>()->GetVtkPolyData());
  double area = 0;
  for (const auto& [a, b, c] : mesh.triangles)
    area += itk::CrossProduct(mesh.points[b] - mesh.points[a], mesh.points[c] - mesh.points[a]).GetNorm() / 2;
  Vector3D centre = MakeVector(0, 0, 0);
  for (const Point3D& point : mesh.points)
    centre += point.GetVectorFromOrigin() / static_cast<double>(mesh.points.size());

  // The box of 8 x 6 x 4 voxels is 4 x 6 x 12 mm: 288 mm^3 and 288 mm^2. The surface halfway between its voxels and
  // the rest cuts each edge, where a voxel's spacings across it are a and b, by a triangle of legs a/2 and b/2: that
  // takes 13.5 mm^3 and 21.4 mm^2 off. The smoothing rounds the edges a little further.
  EXPECT_NEAR(EnclosedVolume(mesh.points, mesh.triangles), 274.5, 0.03 * 274.5);
  EXPECT_NEAR(area, 266.6, 0.08 * 266.6);
  EXPECT_LT((centre - indexToWorld.TransformPoint(MakePoint(5.5, 5.5, 3.5)).GetVectorFromOrigin()).GetNorm(), 1e-3);
}

TEST_F(Wrappers, LeaveOneNodeOfEachKind)
{
  trees->GenerateData();
  const DataNode::Pointer binary = Node("binary"), firstSurface = Node("surface");
  EXPECT_EQ(binary->GetBoolProperty("binary"), true);
  EXPECT_EQ(binary->GetIntProperty("layer"), 2);
  binary->SetIntProperty("layer", 9);
  binary->SetBoolProperty("showVolume", false);
  trees->GenerateData();

  EXPECT_THAT(ChildrenOf("parent"), ElementsAre("binary"));
  EXPECT_THAT(ChildrenOf("binary"), ElementsAre("surface", "tree"));
  EXPECT_EQ(binary->GetIntProperty("layer"), 9);
  EXPECT_EQ(binary->GetBoolProperty("showVolume"), true);
  EXPECT_EQ(firstSurface->GetDataAs<Surface>()->GetVtkPolyData(), nullptr);
  EXPECT_EQ(Node("surface")->GetOpacity(), 0.35f);
  EXPECT_EQ(Node("tree")->GetStringProperty("VesselSegmentation"), "VesselGraph");
}

TEST_F(Wrappers, TakeLabelBoundsBeyondThePixelType)
{
  struct Case
  {
    int lower, upper;
    double background, tube, blob;
  };
  for (const Case& c :
       {Case{1, 258, 0, 1, 1}, {-1, 2, 1, 1, 1}, {5, 5, 0, 0, 1}, {258, 300, 0, 0, 0}, {-9, -1, 0, 0, 0}})
  {
    SCOPED_TRACE(testing::Message() << c.lower << " to " << c.upper);
    surfaces->SetThresholdsLabeledImage(c.lower, c.upper);
    surfaces->GenerateData();
    EXPECT_EQ(Binary().GetPixelValue({0, 0, 0}), c.background);
    EXPECT_EQ(Binary().GetPixelValue(kInTube), c.tube);
    EXPECT_EQ(Binary().GetPixelValue(kInBlob), c.blob);
  }
}

TEST_F(Wrappers, FillASingleSliceButGiveItNoTree)
{
  labels->Initialize(PixelType::Of<float>(), {9, 9});
  for (int y = 1; y < 8; ++y)
    for (int x = 1; x < 8; ++x)
      labels->GetVoxels<float>()[9 * y + x] = x == 1 || x == 7 || y == 1 || y == 7 ? 2 : 0;
  root->SetPoint(0, MakePoint(1, 1, 0));
  const StreamCapture warnings(std::cerr);
  trees->GenerateData();

  EXPECT_EQ(Binary().GetPixelValue({4, 4, 0}), 1);
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("Strange: pic file has wrong type..."));
  EXPECT_TRUE(VesselTreeTools::Vessels(Node("tree")->GetDataAs<VesselTreeData>()->GetTree()).empty());
}

TEST_F(Wrappers, SkipTheStepsThatLackTheirInput)
{
  root->GetPoints().clear();
  root->SetPoint(1, kRoot);
  trees->GenerateData();
  EXPECT_THAT(ChildrenOf("binary"), ElementsAre("surface"));

  storage->Remove(Node("binary"));
  labels->Initialize(PixelType::Of<long>(), {4, 4, 4});
  const StreamCapture warnings(std::cerr);
  trees->GenerateData();
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("not supported by AccessByItk"));
  storage->Remove(Node("labels"));
  trees->GenerateData();
  EXPECT_EQ(Node("binary"), nullptr);
}

TEST_F(Wrappers, ReportTheirStepsAndLeaveTheBarsIdleAfterAnError)
{
  std::vector<std::string> texts;
  std::vector<unsigned> stepsLeft;
  StatusBar::GetInstance()->TextChanged.AddListener(this, [&](const std::string& text) { texts.push_back(text); });
  ProgressBar::GetInstance()->ProgressChanged.AddListener(
    this, [&](unsigned done, unsigned all) { stepsLeft.push_back(all - done); });

  trees->GenerateData();
  surfaces->SetThresholdsLabeledImage(3, 2);
  EXPECT_THAT([&] { surfaces->GenerateData(); },
              ThrowsError("Lower threshold cannot be greater than upper threshold."));

  EXPECT_THAT(stepsLeft, ElementsAre(5, 4, 3, 2, 1, 0, 3, 0));
  EXPECT_THAT(texts, ElementsAre("Generating binary image", "Closing binary image", "Dilating binary image",
                                 "Generating surface of bronchialtree", "Generating vesseltree representation", "",
                                 "Generating binary image", ""));
}

TEST_F(Wrappers, RefuseARootOutsideOrLabelsThatAreNotThereAndKeepTheirNodes)
{
  trees->GenerateData();
  const BaseData* binary = &Binary();
  const DataNode* surface = Node("surface");
  const DataNode* tree = Node("tree");

  const struct
  {
    const char* name;
    Point3D root;
    int lower, upper;
    std::string error;
  } cases[] = {
    {"root beyond the image", MakePoint(500, 24, 8), 2, 2, "lies outside the labelled image."},
    {"root half a voxel beyond the last one", MakePoint(32, 47.6, 8), 2, 2, "lies outside the labelled image."},
    {"labels that are not there", kRoot, 7, 9, "No voxel of the labelled image has a label from 7 to 9."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    root->SetPoint(0, c.root);
    trees->SetThresholdsLabeledImage(c.lower, c.upper);
    EXPECT_THAT([&] { trees->GenerateData(); }, ThrowsError(c.error));
    EXPECT_EQ(&Binary(), binary);
    EXPECT_EQ(Node("surface"), surface);
    EXPECT_EQ(Node("tree"), tree);
  }
}

} // namespace
} // namespace vesk::test
