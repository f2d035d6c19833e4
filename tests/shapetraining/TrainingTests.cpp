#include "mesh/GeodesicSphere.h"
#include "mesh/MeshRasteriser.h"
#include "mesh/Overlap.h"
#include "phantoms/Painting.h"
#include "platform/common/Files.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapesearch/SearchSchedule.h"
#include "shapesearch/ShapeModelSegmentationForceEquilibriumFilter.h"
#include "shapesearch/appearance/LandmarkAppearanceEvaluatorFactory.h"
#include "shapetraining/ShapeAnalysis.h"
#include "shapetraining/ShapeModelTrainer.h"
#include "shapetraining/TemplateFit.h"
#include "tests/support/Capture.h"

#include <itkImageRegionIteratorWithIndex.h>

#include <numbers>
#include <random>

namespace vesk
{
namespace
{

using itk::AppearanceType;
using phantoms::MaskImage;
using phantoms::ScanImage;
using test::ThrowsError;
using Model = itk::StatisticalShapeModel3D;

struct Case
{
  ScanImage::Pointer scan;
  MaskImage::Pointer mask;
};

constexpr double kStep = 2;
const phantoms::Grid kGrid{{{64, 64, 64}}, Vector3D(kStep)};

/// A bright organ with a coarse grain in smoother, darker surroundings.
Case GrainyOrgan(unsigned int seed)
{
  const auto organ = phantoms::Blob(Point3D(64.0), MakeVector(36, 30, 28)).With({MakeVector(1, 1, 0), 0.2, 1});
  const Case made{phantoms::UniformScan(kGrid, -100), MaskOf(kGrid, organ.Varied(seed))};
  phantoms::Paint(*made.scan, *made.mask, 100);
  phantoms::AddNoise(*made.scan, 15, seed);
  phantoms::AddNoise(*made.scan, 40, ~seed, made.mask);
  return made;
}

Model::Pointer ThroughFiles(const TrainedShapeModel& trained)
{
  const TemporaryDirectory directory;
  trained.Write(kProstateModel, directory.Path());
  const auto model = Model::New();
  EXPECT_TRUE(model->LoadShapeData(directory / kProstateModel.shapeFile));
  EXPECT_TRUE(model->LoadAppearanceData(directory / kProstateModel.appearanceFile));
  return model;
}

/// The mean shape, unturned, with the size of `truth` and `error` away from its centre.
void Place(Model& model, const TriangleMesh& truth, const Vector3D& error)
{
  Vector3D centre(0.0);
  for (const Point3D& point : truth.points)
    centre += point.GetVectorFromOrigin() / static_cast<double>(truth.points.size());
  double squares = 0;
  for (const Point3D& point : truth.points)
    squares += (point.GetVectorFromOrigin() - centre).GetSquaredNorm();

  const auto pose = Model::TransformType::New();
  pose->Scale(std::sqrt(squares), true);
  pose->SetOffset(centre + error);
  model.SetPoseTransform(pose);
}

double DiceOf(const InteractiveMesh& mesh, const MaskImage& truth)
{
  return Dice(*RasteriseMesh(mesh.GetTriangleMesh(), truth), truth);
}

double DiceAfterSearch(Model* model, const Case& unseen, std::span<const SearchStage> schedule)
{
  const auto filter = ShapeSearchFilter::New();
  filter->SetInput(unseen.scan);
  filter->SetModel(model);
  RunSchedule(*filter, schedule);
  return DiceOf(*filter->GetMesh(), *unseen.mask);
}

/// Over all landmarks, `offset` steps along the normals from the true boundary.
double MeanCost(const Model& model, const ScanImage& scan, const TriangleMesh& truth, double offset)
{
  const auto worldToIndex = WorldToIndexTransform(scan);
  const FeatureImages jet = MakeFeatureImages(scan);
  const auto normals = PointNormals(truth.points, truth.triangles);
  double sum = 0;
  for (unsigned int i = 0; i < truth.points.size(); ++i)
  {
    const auto evaluator = itk::LandmarkAppearanceEvaluatorFactory::CreateEvaluator(model.GetLandmarkAppearance(i));
    evaluator->SetAppearanceModel(model.GetLandmarkAppearance(i));
    evaluator->SetImage(&scan, worldToIndex);
    evaluator->m_FeatureImages = &jet;
    evaluator->m_StepSize = kStep;
    evaluator->m_MinValue = model.GetLandmarkMinValue(i);
    evaluator->m_MaxValue = model.GetLandmarkMaxValue(i);
    sum += evaluator->GetCost(truth.points[i] + offset * kStep * normals[i], normals[i]);
  }
  return sum / truth.points.size();
}

TEST(ShapeAnalysis, FindsTheOneModeAmongPosesAndSizes)
{
  // A stretch along x with a squeeze along y is orthogonal to the sphere, and has the norm √(2/3) beside it.
  std::vector<TriangleMesh> meshes;
  for (const double stretch : {-0.1, 0.0, 0.1})
    for (const double angle : {-0.3, 0.3})
    {
      const auto turn = AffineTransform3D::Rotation(MakePoint(5, -7, 1), MakeVector(0, 0, 1), angle);
      TriangleMesh& mesh = meshes.emplace_back(GeodesicSphere(2));
      for (Point3D& p : mesh.points)
        p = turn.TransformPoint(Point3D(0.0) +
                                (20 + 10 * angle) * MakeVector(p[0] * (1 + stretch), p[1] * (1 - stretch), p[2]));
    }

  const ShapeStatistics statistics = AnalyseShapes(meshes);
  Validate(statistics);
  ASSERT_EQ(statistics.modes.size(), 1u);
  EXPECT_NEAR(statistics.modes[0].variance, 4 * 0.01 * 2 / 3 / 5, 1e-9);
  EXPECT_LT((std::sqrt(42.0) * ToLandmarks(statistics.mean)[7].GetVectorFromOrigin() -
             GeodesicSphere(2).points[7].GetVectorFromOrigin())
              .GetNorm(),
            1e-9);
}

TEST(TemplateFit, FindsAnEllipsoidToAFractionOfAVoxelHoweverItIsStored)
{
  const Vector3D semiAxes = MakeVector(50, 30, 20);
  for (const double sign : {1, -1})
  {
    const auto mask = MaskOf(kGrid, phantoms::Blob(Point3D(63.0), semiAxes));
    mask->SetDirection(mask->GetDirection() * sign);
    mask->SetOrigin(Point3D(-63.0 * sign));

    const TriangleMesh sphere = GeodesicSphere(8);
    const TriangleMesh mesh = FitTemplate(sphere, *mask);
    EXPECT_NEAR(EnclosedVolume(mesh.points, mesh.triangles) / (4 * std::numbers::pi / 3 * 50 * 30 * 20), 1, 0.02);
    for (std::size_t i = 0; i < mesh.points.size(); ++i)
    {
      const Point3D& p = mesh.points[i];
      const Vector3D onSphere = MakeVector(p[0] / semiAxes[0], p[1] / semiAxes[1], p[2] / semiAxes[2]);
      ASSERT_NEAR(onSphere.GetNorm(), 1, 0.04);
      ASSERT_GT(onSphere * sphere.points[i].GetVectorFromOrigin(), 0.9);
    }
  }
}

TEST(ShapeModelTrainer, RefusesWhatItCannotLearnFrom)
{
  EXPECT_THAT([] { ShapeModelTrainer({.landmarks = 600}); }, ThrowsError("No geodesic sphere has 600 points"));

  ShapeModelTrainer trainer({.landmarks = 162});
  const auto twoBalls = [](const Point3D& p) {
    return std::min(p.EuclideanDistanceTo(Point3D(30.0)), p.EuclideanDistanceTo(Point3D(95.0))) < 15;
  };
  // Two pieces, of which the larger alone covers more than nine tenths of the mask.
  const auto ballAndPebble = [](const Point3D& p) {
    return p.EuclideanDistanceTo(MakePoint(50, 64, 64)) < 28 || p.EuclideanDistanceTo(MakePoint(90, 64, 64)) < 9;
  };
  const std::pair<MaskImage::Pointer, const char*> masks[] = {
    {phantoms::MaskOf(kGrid, [](const Point3D&) { return false; }), "empty"},
    {phantoms::MaskOf({kGrid.size, Vector3D(1.0)}, twoBalls), "grid"},
    {phantoms::MaskOf(kGrid, twoBalls), "2 pieces"},
    {phantoms::MaskOf(kGrid, [](const Point3D& p) { return std::abs(p.EuclideanDistanceTo(Point3D(64.0)) - 25) < 5; }),
     "Dice of only"},
    {phantoms::MaskOf(kGrid, ballAndPebble), "2 pieces"},
    {phantoms::MaskOf(kGrid, [](const Point3D& p) { return p.EuclideanDistanceTo(Point3D(64.0)) > 20; }),
     "all six sides"},
    {phantoms::MaskOf(kGrid, [](const Point3D& p) { return p.EuclideanDistanceTo(Point3D(60.0)) < 30; }), "0 to 0"}};
  for (const auto& [mask, text] : masks)
    EXPECT_THAT([&] { trainer.AddCase(*phantoms::UniformScan(kGrid, 0), *mask); }, ThrowsError(text));
  EXPECT_THAT([&] { trainer.Train(); }, ThrowsError("no shape to learn from"));
}

TEST(ShapeModelTrainer, EveryAppearanceTypeFindsAnUnseenOrgan)
{
  std::vector<Case> cases;
  for (unsigned int seed = 1; seed <= 16; ++seed)
    cases.push_back(GrainyOrgan(seed));
  const Case unseen = GrainyOrgan(100);
  const TriangleMesh truth = FitTemplate(GeodesicSphere(4), *unseen.mask);
  const SearchStage schedule[] = {{.resolution = 0, .until = Termination::Iterations(8)},
                                  {.resolution = 0,
                                   .until = Termination::Iterations(3),
                                   .keepMeshPositions = true,
                                   .meshFollowsModel = false,
                                   .springWeight = 0.25}};

  const std::pair<int, double> leastDiceOfType[] = {{1, 0.95},  {2, 0.95},  {3, 0.95},  {4, 0.95},
                                                    {7, 0.95},  {8, 0.85},  {9, 0.95},  {10, 0.85},
                                                    {11, 0.85}, {94, 0.85}, {95, 0.85}, {96, 0.85}};
  for (const auto& [code, leastDice] : leastDiceOfType)
  {
    SCOPED_TRACE(testing::Message() << "type " << code);
    ShapeModelTrainer trainer({.landmarks = 162, .step = kStep, .type = AppearanceType{code}, .patches = 6});
    for (const auto& [scan, mask] : cases)
      trainer.AddCase(*scan, *mask);
    const auto model = ThroughFiles(trainer.Train());

    const double costOnBoundary = MeanCost(*model, *unseen.scan, truth, 0);
    EXPECT_LT(costOnBoundary, MeanCost(*model, *unseen.scan, truth, -3));
    EXPECT_LT(costOnBoundary, MeanCost(*model, *unseen.scan, truth, 3));

    Place(*model, truth, 2.5 * kStep * MakeVector(2, -1, 2) / 3.0);
    const double diceAtStart = DiceOf(*model->CreateMesh(), *unseen.mask);
    EXPECT_GT(DiceAfterSearch(model, unseen, schedule), std::max(leastDice, diceAtStart));
  }
}

/// The T1 scan and the atlas of Debian's mricron-data.
ScanImage::Pointer ReadBrainTemplate(const std::string& name)
{
  return CastToItkImage<ScanImage>(ReadImageFile("/usr/share/mricron/templates/" + name));
}

/// The region round the left hippocampus, under waves of up to `amplitude` voxels, with noise.
Case WarpedHippocampus(unsigned int seed, double amplitude)
{
  constexpr short kLeftHippocampus = 37;
  static const auto brain = ReadBrainTemplate("ch2.nii.gz");
  static const auto atlas = ReadBrainTemplate("aal.nii.gz");
  const Vector3D corner = MakeVector(30, 60, 25);
  const phantoms::Grid grid{{{72, 88, 72}}, Vector3D(1.0)};

  std::mt19937 random(seed);
  std::array<double, 9> phases;
  std::ranges::generate(phases, [&] { return std::uniform_real_distribution(0.0, 2 * std::numbers::pi)(random); });
  const auto source = [&](const Point3D& point) {
    ScanImage::IndexType voxel;
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      double shift = 0;
      for (unsigned int along = 0; along < 3; ++along)
        shift += amplitude / 3 * std::sin(point[along] / 12 + phases[3 * axis + along]);
      voxel[axis] = std::lround(corner[axis] + point[axis] + shift);
    }
    return voxel;
  };

  const Case made{phantoms::UniformScan(grid, 0), phantoms::MaskOf(grid, [&](const Point3D& p) {
                    return atlas->GetPixel(source(p)) == kLeftHippocampus;
                  })};
  for (itk::ImageRegionIteratorWithIndex voxel(made.scan.GetPointer(), made.scan->GetBufferedRegion());
       !voxel.IsAtEnd(); ++voxel)
    voxel.Set(brain->GetPixel(source(made.scan->TransformIndexToPhysicalPoint<double>(voxel.GetIndex()))));
  phantoms::AddNoise(*made.scan, 4, seed);
  return made;
}

TEST(ShapeModelTrainer, LearnsARealHippocampusThoughItIsBent)
{
  ShapeModelTrainer trainer(TrainingSettings::For(kLeftHippocampusModel));
  for (unsigned int seed = 0; seed < 8; ++seed)
  {
    const auto [scan, mask] = WarpedHippocampus(seed, seed == 0 ? 0 : 4);
    EXPECT_GE(trainer.AddCase(*scan, *mask), 0.9);
  }
  const auto model = ThroughFiles(trainer.Train());

  const Case unseen = WarpedHippocampus(100, 4);
  Place(*model, FitTemplate(GeodesicSphere(14), *unseen.mask), MakeVector(2, -1, 2));
  const SearchStage schedule[] = {
    {.resolution = 2, .until = Termination::MaximumBelow(0.35), .shapeParameters = 10, .maximumIterations = 15},
    {.resolution = 1,
     .until = Termination::MeanBelow(0.15),
     .keepMeshPositions = true,
     .meshFollowsModel = false,
     .neighbourShift = 2,
     .springWeight = 0.25,
     .externalWeight = 0.015},
    {.resolution = 0, .until = Termination::MeanBelow(0.1), .externalWeight = 0.03},
    {.resolution = 0, .until = Termination::Iterations(2)}};
  EXPECT_GE(DiceAfterSearch(model, unseen, schedule), 0.8);
}

} // namespace
} // namespace vesk
