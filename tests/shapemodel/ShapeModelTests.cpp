#include "mesh/GeodesicSphere.h"
#include "mesh/MeshUtil.h"
#include "platform/common/Files.h"
#include "shapemodel/Directed3DRegionSampler.h"
#include "shapemodel/LandmarkAppearanceModel.h"
#include "shapemodel/ModelFiles.h"
#include "shapemodel/ShapeModelData.h"
#include "tests/modelcontents/SmallModel.h"
#include "tests/support/Capture.h"

#include <vtkPolyData.h>

#include <fstream>
#include <numbers>

namespace vesk
{
namespace
{

using Model = itk::StatisticalShapeModel3D;
using test::Icosahedron;
using test::kLandmarks;
using test::kRootOfCount;
using test::ThrowsError;
using test::VariedAppearance;
using test::With;
using testing::ElementsAre;

Model::TransformType::Pointer Pose(const Vector3D& scales, const Vector3D& offset)
{
  Matrix3D matrix;
  matrix.GetVnlMatrix().set_diagonal(scales.GetVnlVector());
  const auto pose = Model::TransformType::New();
  pose->SetMatrix(matrix);
  pose->SetOffset(offset);
  return pose;
}

vnl_vector<double> Parameters(double first, double second)
{
  return vnl_vector_fixed<double, 2>(first, second).as_vector();
}

Model::Pointer IcosahedronModel()
{
  const auto model = Model::New();
  model->SetShapeData(Icosahedron());
  return model;
}

TEST(StatisticalShapeModel, PlacesLandmarksAtThePoseOfMeanPlusModes)
{
  const auto model = IcosahedronModel();
  const auto pose = Pose(Vector3D(10 * kRootOfCount), MakeVector(100, 0, 0));
  model->SetPoseTransform(pose);
  pose->SetIdentity();
  model->SetShapeParameters(Parameters(0.2, -0.1));

  const auto mesh = model->CreateMesh();
  for (unsigned int i = 0; i < kLandmarks; ++i)
  {
    const Point3D expected = MakePoint(102, -1, 0) + 10.0 * GeodesicSphere(1).points[i].GetVectorFromOrigin();
    EXPECT_LT(model->GetLandmarkPosition(i).EuclideanDistanceTo(expected), 1e-12);
    EXPECT_EQ(mesh->GetPoint(i), model->GetLandmarkPosition(i));
  }
}

TEST(StatisticalShapeModel, KeepsPadsAndCapsItsParameters)
{
  const auto model = IcosahedronModel();
  model->SetShapeParameters(Parameters(0.1, 0.2));
  model->SetNumberOfParameters(1);
  model->SetNumberOfParameters(15);
  EXPECT_EQ(model->GetShapeParameters(), Parameters(0.1, 0));
  EXPECT_THAT([&] { model->SetShapeParameters(vnl_vector<double>(3, 0.0)); }, ThrowsError("2 shape parameters"));

  model->ResetShape(1);
  EXPECT_EQ(model->GetShapeVector(), model->GetMean());
}

TEST(StatisticalShapeModel, MeshFacesOutwardUnderAMirroringPose)
{
  const auto model = IcosahedronModel();
  model->SetPoseTransform(Pose(MakeVector(-5, 5, 5), Vector3D(0.0)));
  const TriangleMesh mesh = model->CreateMesh()->GetTriangleMesh();
  EXPECT_GT(EnclosedVolume(mesh.points, mesh.triangles), 0);
}

TEST(StatisticalShapeModel, RefusesShapesThatWouldMisleadTheSearch)
{
  using Damage = void (*)(ShapeStatistics&);
  const std::pair<Damage, const char*> cases[] = {
    {[](auto& s) { s.triangles.pop_back(); }, "not closed"},
    {[](auto& s) { s.triangles[0][0] = kLandmarks; }, "wrong corner"},
    {[](auto& s) { std::ranges::reverse(s.triangles[0]); }, "winding"},
    {[](auto& s) { s.mean = vnl_vector<double>(3 * kLandmarks + 3, 0.0).update(s.mean); }, "not connected"},
    {[](auto& s) { s.mean *= -1; }, "point inward"},
    {[](auto& s) { s.mean *= 2; }, "norm 1"},
    {[](auto& s) { s.mean = (s.mean + s.modes[0].component).normalize(); }, "not centred"},
    {[](auto& s) { s.modes[0].variance = 0; }, "variance"},
    {[](auto& s) { s.modes[0].component = s.mean; }, "orthogonal to the mean"},
    {[](auto& s) { s.modes[1] = s.modes[0]; }, "orthonormal"}};

  for (const auto& [damage, text] : cases)
  {
    ShapeStatistics statistics = Icosahedron();
    damage(statistics);
    EXPECT_THAT([&] { Model::New()->SetShapeData(statistics); }, ThrowsError(text));
  }
}

TEST(StatisticalShapeModel, RefusesAppearanceThatCouldNotBeEvaluated)
{
  const itk::TrainingSet threePoints(std::vector<float>{0, 1, 2}, 1, 1);
  const std::pair<LandmarkAppearance, const char*> cases[] = {
    {{nullptr, 1, 0}, "value range"},
    {{nullptr, 0, 1, 1.5f}, "reliability"},
    {With<itk::LandmarkSimpleGradientModel>([](auto& m) { m.sigma = 0.32f; }), "smoothing width"},
    {With<itk::LandmarkSimpleGradientModel>([](auto& m) { m.profileLength = 1000; }), "length"},
    {With<itk::LandmarkSimpleProfileModel>([](auto& m) { m.size = 3; }), "wrong size"},
    {With<itk::LandmarkNonLinearModel>([&](auto& m) { m.size = 1, m.profiles = threePoints; }), "too few"},
    {With<itk::LandmarkHistogramRegionModel>([](auto& m) { m.maskSize = m.regions = m.bins = 2; }), "bin count"},
    {With<itk::LandmarkHistogramRegionModel>([](auto& m) { m.maskSize = m.regions = m.bins = m.greyValueRange = 1; }),
     "no training histograms"},
    {With<itk::LandmarkTextureModel>([](auto& m) { m.cubeSize = 500; }), "cube's size"}};

  for (const auto& [landmark, text] : cases)
  {
    const Appearance appearance{{1, {landmark}}};
    EXPECT_THAT([&] { Model::New()->SetAppearanceData(appearance); }, ThrowsError(text));
  }
  EXPECT_THAT([] { IcosahedronModel()->SetAppearanceData({{1, {{}}}}); }, ThrowsError("12 landmarks"));
}

class ModelFiles : public testing::Test
{
protected:
  ModelFiles()
  {
    WriteShapeFile(shapeFile, Icosahedron());
    WriteAppearanceFile(appearanceFile, VariedAppearance());
  }

  TemporaryDirectory directory;
  const std::filesystem::path shapeFile = directory / "organ.bsm";
  const std::filesystem::path appearanceFile = directory / "organ.bap";
  const std::filesystem::path otherFile = directory / "other";
  test::LogCapture log;
};

TEST_F(ModelFiles, GiveBackWhatWasWritten)
{
  const auto model = Model::New();
  ASSERT_TRUE(model->LoadShapeData(shapeFile) && model->LoadAppearanceData(appearanceFile));

  EXPECT_EQ(model->GetMean(), Icosahedron().mean);
  EXPECT_EQ(model->GetPrincipalComponent(1), Icosahedron().modes[1].component);
  EXPECT_EQ(model->GetVariance(1), 0.01);
  EXPECT_EQ(model->GetSamplingStep(), 2.5);
  EXPECT_THAT(
    (std::array{model->GetLandmarkMinValue(0), model->GetLandmarkMaxValue(0), model->GetLandmarkReliability(0)}),
    ElementsAre(0.25, 0.75, 0.5));

  const auto& profile = dynamic_cast<const itk::LandmarkNonLinearModel&>(*model->GetLandmarkAppearance(1));
  EXPECT_TRUE(profile.normalised);
  EXPECT_EQ(profile.profiles.Positives(), 4u);
  EXPECT_EQ(profile.GetKdTree()->GetCoordinates().back(), 9);
  EXPECT_EQ(model->GetLandmarkAppearance(8), model->GetLandmarkAppearance(0));
  EXPECT_EQ(model->GetLandmarkAppearance(9), nullptr);

  model->SetResolution(1);
  EXPECT_THAT([&] { model->GetSamplingStep(); }, ThrowsError("resolution 1"));
}

TEST_F(ModelFiles, ThatAreCutPaddedSwappedOrMissingLeaveTheModelUnchanged)
{
  const auto model = Model::New();
  for (const auto& [file, load] :
       {std::pair{shapeFile, &Model::LoadShapeData}, {appearanceFile, &Model::LoadAppearanceData}})
  {
    const std::string bytes = ReadFile(file);
    for (std::size_t length = 0; length <= bytes.size(); ++length)
    {
      std::ofstream(otherFile) << (length < bytes.size() ? bytes.substr(0, length) : bytes + '\0');
      EXPECT_FALSE((*model.*load)(otherFile)) << file << " at " << length;
    }
    EXPECT_FALSE((*model.*load)(file == shapeFile ? appearanceFile : shapeFile));
    EXPECT_FALSE((*model.*load)(""));
  }
  EXPECT_EQ(model->GetNumberOfLandmarks(), 0u);
  EXPECT_EQ(model->GetNumberOfResolutions(), 0u);
}

TEST_F(ModelFiles, OfTwoTrainingsAreRefusedAsAPair)
{
  const TrainingStamp stamp = StampOf(Icosahedron(), VariedAppearance());
  struct Pair
  {
    TrainingStamp shape, appearance;
    bool loads;
  };
  // Files without a stamp come from before there were any.
  const Pair pairs[] = {
    {stamp, stamp, true}, {0, 0, true}, {stamp, stamp + 1, false}, {stamp, 0, false}, {0, stamp, false}};
  for (const auto& [shape, appearance, loads] : pairs)
  {
    SCOPED_TRACE(testing::Message() << shape << " and " << appearance);
    WriteShapeFile(shapeFile, Icosahedron(), shape);
    WriteAppearanceFile(appearanceFile, VariedAppearance(), appearance);
    const auto shapeFirst = Model::New(), appearanceFirst = Model::New();
    EXPECT_EQ(shapeFirst->LoadShapeData(shapeFile) && shapeFirst->LoadAppearanceData(appearanceFile), loads);
    EXPECT_EQ(appearanceFirst->LoadAppearanceData(appearanceFile) && appearanceFirst->LoadShapeData(shapeFile), loads);
    if (!loads)
    {
      EXPECT_THAT(log.Messages().back(), testing::HasSubstr("come from different trainings"));
    }
  }

  // Set from memory, a half has no stamp to compare.
  const auto mixed = Model::New();
  mixed->SetShapeData(Icosahedron());
  EXPECT_TRUE(mixed->LoadAppearanceData(appearanceFile));
}

TEST_F(ModelFiles, OfTheFirstVersionStillLoad)
{
  // Version 1 had no stamp after the version.
  for (const std::filesystem::path& file : {shapeFile, appearanceFile})
  {
    const std::string bytes = ReadFile(file);
    WriteFile(file, bytes.substr(0, 4) + std::string("\x01\0\0\0", 4) + bytes.substr(16));
  }
  const auto model = Model::New();
  ASSERT_TRUE(model->LoadShapeData(shapeFile) && model->LoadAppearanceData(appearanceFile));
  EXPECT_EQ(model->GetMean(), Icosahedron().mean);
  EXPECT_EQ(model->GetSamplingStep(), 2.5);
}

// Some of these changes give another valid file. The rest must be refused without a crash or a huge allocation.
TEST_F(ModelFiles, SurviveDamageToAnyByte)
{
  for (const auto& [file, load] :
       {std::pair{shapeFile, &Model::LoadShapeData}, {appearanceFile, &Model::LoadAppearanceData}})
  {
    const std::string bytes = ReadFile(file);
    for (std::size_t position = 0; position < bytes.size(); ++position)
      for (const char value : {'\x00', '\x7f', '\xff'})
      {
        std::ofstream(otherFile) << std::string(bytes).replace(position, 1, 1, value);
        EXPECT_NO_THROW((*Model::New().*load)(otherFile)) << file << " at " << position;
      }
  }
}

TEST(ShapeModelData, FoldsMotionsIntoThePoseOfTheirTimeStep)
{
  const auto data = ShapeModelData::New();
  data->SetShapeModel(IcosahedronModel(), 2);
  data->SetInitialTransform(Pose(Vector3D(10.0), MakeVector(50, 0, 0)), 2);
  data->TransformModel(AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(0, 0, 1), std::numbers::pi / 2), 2);

  const Model* model = data->GetShapeModel(2);
  EXPECT_LT(model->GetPoseTransform()->TransformPoint(MakePoint(1, 0, 0)).EuclideanDistanceTo(MakePoint(0, 60, 0)),
            1e-9);
  EXPECT_EQ(MeshUtil::TrianglesFromPolyData(data->GetWorldPolyData(2)).points, model->GetLandmarkPositions());
  EXPECT_THAT([&] { data->InitPolyData(0); }, ThrowsError("no shape model for time step 0"));

  data->ClearData();
  EXPECT_EQ(data->GetShapeModel(2), nullptr);
  EXPECT_EQ(data->GetVtkPolyData(2), nullptr);
}

TEST(Directed3DRegionSampler, StacksItsRegionsAlongTheDirection)
{
  const auto* sampler = itk::Directed3DRegionSampler::GetInstance(15, 3, 2);
  EXPECT_EQ(sampler, itk::Directed3DRegionSampler::GetInstance(15, 3, 2));

  const Vector3D direction = MakeVector(2, -1, 2) / 3.0;
  const auto* mask = sampler->GetMask(direction);
  const auto labelAt = [&](const Vector3D& offset) {
    return mask->GetPixel(mask->TransformPhysicalPointToIndex(Point3D(7.0) + offset));
  };
  EXPECT_THAT((std::array{labelAt(-5.0 * direction), labelAt(Vector3D(0.0)), labelAt(5.0 * direction)}),
              ElementsAre(1, 2, 3));
  EXPECT_EQ(labelAt(MakeVector(4, 0, -4)), 0);
}

} // namespace
} // namespace vesk
