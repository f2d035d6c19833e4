#include "mesh/GeodesicSphere.h"
#include "mesh/MeshRasteriser.h"
#include "mesh/Overlap.h"
#include "platform/pipeline/ImageCast.h"
#include "shapemodel/LandmarkAppearanceModel.h"
#include "shapesearch/SearchSchedule.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"
#include "tests/support/Capture.h"

#include <ranges>

namespace vesk
{
namespace
{

using test::ThrowsError;
using Model = itk::StatisticalShapeModel3D;
using Scan = itk::Image<short, 3>;

const Point3D kCentre = MakePoint(10, -20, 30);
constexpr unsigned int kFrequency = 4, kLandmarks = 162;

/// An ellipsoid about `kCentre`.
TriangleMesh Organ(double x, double y, double z)
{
  TriangleMesh mesh = GeodesicSphere(16);
  for (Point3D& point : mesh.points)
    point = kCentre + MakeVector(x * point[0], y * point[1], z * point[2]);
  return mesh;
}

/// The organ, bright on dark, on an oblique grid.
Scan::Pointer ScanOf(const TriangleMesh& organ)
{
  auto scan = Scan::New();
  scan->SetRegions(Scan::SizeType{80, 80, 64});
  scan->SetSpacing(MakeVector(1, 1, 1.25));
  scan->SetDirection(AffineTransform3D::Rotation(kCentre, MakeVector(1, 1, 0), 0.5).matrix);
  scan->SetOrigin(kCentre - scan->GetDirection() * MakeVector(40, 40, 40));
  scan->Allocate();
  const auto mask = RasteriseMesh(organ, *scan);
  for (std::size_t i = 0; i < scan->GetBufferedRegion().GetNumberOfPixels(); ++i)
    scan->GetBufferPointer()[i] = mask->GetBufferPointer()[i] ? 200 : -100;
  return scan;
}

/// A ball whose one mode trades width for depth, and which looks for a bright-to-dark edge at two resolutions.
Model::Pointer BallModel(const Point3D& centre, double radius, const LandmarkAppearance& landmark = {nullptr, 0.68f, 1})
{
  const TriangleMesh sphere = GeodesicSphere(kFrequency);
  vnl_vector<double> mean(3 * kLandmarks), stretch(3 * kLandmarks);
  for (unsigned int i = 0; i < mean.size(); ++i)
  {
    mean[i] = sphere.points[i / 3][i % 3];
    stretch[i] = mean[i] * std::array{1, -1, 0}[i % 3];
  }

  auto model = Model::New();
  model->SetShapeData({sphere.triangles, mean.normalize(), {{0.01, stretch.normalize()}}});
  model->SetAppearanceData({{1.0, std::vector(kLandmarks, landmark)}, {2.0, std::vector(kLandmarks, landmark)}});
  const auto pose = Model::TransformType::New();
  pose->Scale(radius * std::sqrt(kLandmarks));
  pose->SetOffset(centre.GetVectorFromOrigin());
  model->SetPoseTransform(pose);
  return model;
}

class SearchFilter : public testing::Test
{
protected:
  void Prepare(const TriangleMesh& organ, const Model::Pointer& model)
  {
    m_Organ = organ;
    filter->SetInput(ScanOf(organ));
    filter->SetModel(model);
    filter->AddObserver(itk::ProgressEvent(), [this](const itk::EventObject&) { ++iterations; });
  }

  double Overlap() const
  {
    const Scan& grid = *filter->GetInput();
    return Dice(*RasteriseMesh(filter->GetMesh()->GetTriangleMesh(), grid), *RasteriseMesh(m_Organ, grid));
  }

  void ExpectRadii(double radius) const
  {
    for (const Point3D& point : filter->GetMesh()->GetPositions())
      ASSERT_NEAR(point.EuclideanDistanceTo(kCentre), radius, 0.02);
  }

  ShapeSearchFilter::Pointer filter = ShapeSearchFilter::New();
  int iterations = 0;

private:
  TriangleMesh m_Organ;
};

TEST_F(SearchFilter, FindsThePoseAndShapeOfAnOrganInTheModelsSpan)
{
  Prepare(Organ(27.5, 22.5, 25), nullptr);
  for (const int mode : {ShapeSearchFilter::CheapestCandidate, ShapeSearchFilter::GraphCut})
  {
    const auto model = BallModel(kCentre + MakeVector(2, -1, 1), 24);
    filter->SetModel(model);
    ASSERT_LT(Overlap(), 0.9);
    filter->SetCandidateSelectionMode(mode);
    filter->SetUseLandmarkWeights(mode == ShapeSearchFilter::GraphCut);
    iterations = 0;
    filter->Update();

    EXPECT_EQ(iterations, 10);
    EXPECT_GT(Overlap(), 0.97);
    EXPECT_LT(model->GetPoseTransform()->TransformPoint(MakePoint(0, 0, 0)).EuclideanDistanceTo(kCentre), 0.3);
    // The mode adds b·√1.5 of the radius to x and takes it from y.
    EXPECT_NEAR(model->GetShapeParameters()[0] * std::sqrt(1.5), 0.1, 0.01);
  }
}

TEST_F(SearchFilter, KeepsFacingOutwardWhenThePoseIsMirroredBetweenUpdates)
{
  const auto data = ShapeModelData::New();
  data->SetShapeModel(BallModel(kCentre, 24));
  Prepare(Organ(25, 25, 25), data->GetShapeModel());
  filter->SetCandidateSelectionMode(ShapeSearchFilter::GraphCut);
  filter->Update();

  const Matrix3D mirror = MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1));
  data->TransformModel({mirror, MakeVector(2 * kCentre[0], 0, 0)});
  filter->Update();
  EXPECT_GT(Overlap(), 0.97);
}

TEST_F(SearchFilter, LeavesTheModelsSpanOnlyInTheStagesThatFreeTheMesh)
{
  Prepare(Organ(23, 23, 30), BallModel(kCentre + MakeVector(3, 0, -2), 24));
  const SearchStage stages[] = {
    {.resolution = 1, .until = Termination::Iterations(5)},
    {.resolution = 0, .until = Termination::Iterations(5)},
    {.resolution = 0,
     .until = Termination::Iterations(10),
     .keepMeshPositions = true,
     .meshFollowsModel = false,
     .springWeight = 0.1,
     .externalWeight = 0.1},
  };
  std::vector<double> overlaps;
  RunSchedule(*filter, stages, [&](std::size_t) { overlaps.push_back(Overlap()); });

  EXPECT_EQ(iterations, 20);
  EXPECT_THAT(overlaps, testing::ElementsAre(testing::_, testing::Lt(0.92), testing::Gt(0.96)));
}

TEST_F(SearchFilter, StepsInwardOnAFlatImageByTheRangeOfItsResolution)
{
  const auto model = BallModel(kCentre, 20);
  Prepare(Organ(90, 90, 90), model);
  filter->SetTerminationByIterationCount(1);
  filter->SetCandidateSelectionMode(ShapeSearchFilter::GraphCut);
  filter->Update();
  ExpectRadii(20 - 6 * 0.5 * 1.0);
  EXPECT_NEAR(filter->GetMeanDisplacement(), 3, 0.01);

  model->SetResolution(1);
  filter->SetSearchHalfRange(2);
  filter->Update();
  ExpectRadii(17 - 2 * 0.5 * 2.0);

  filter->SetFitPoseAndShape(false);
  filter->Update();
  ExpectRadii(15);
  EXPECT_NEAR(filter->GetMaximumDisplacement(), 2, 1e-9);
  EXPECT_NEAR(model->GetLandmarkCandidatePosition(0).EuclideanDistanceTo(kCentre), 13, 0.02);
}

TEST_F(SearchFilter, AveragesEachChosenDisplacementWithThoseOfItsNeighbours)
{
  const auto model = BallModel(kCentre + MakeVector(4, -3, 2), 24);
  Prepare(Organ(27.5, 22.5, 25), model);
  filter->SetTerminationByIterationCount(1);
  filter->SetFitPoseAndShape(false);
  const auto choose = [&] {
    filter->Update();
    std::vector<Vector3D> displacements;
    for (unsigned int i = 0; i < kLandmarks; ++i)
      displacements.push_back(model->GetLandmarkCandidatePosition(i) - model->GetLandmarkPosition(i));
    return displacements;
  };

  const std::vector<Vector3D> own = choose();
  const auto [shortest, longest] = std::ranges::minmax(own | std::views::transform(&Vector3D::GetNorm));
  ASSERT_GT(longest - shortest, 1.0);

  filter->SetSmoothDisplacements(true);
  const std::vector<Vector3D> smoothed = choose();
  const ShapeSearchFilter::MeshType& mesh = *filter->GetMesh();
  for (unsigned int i = 0; i < kLandmarks; ++i)
  {
    Vector3D sum = own[i];
    for (const unsigned int edge : mesh.GetPointEdges(i))
      sum += own[mesh.GetOtherPoint(i, edge)];
    ASSERT_LT((smoothed[i] - sum / (mesh.GetPointEdges(i).size() + 1.0)).GetNorm(), 1e-9) << i;
  }
}

TEST_F(SearchFilter, ScalesDisplacementsAndCostsByReliability)
{
  Prepare(Organ(22, 22, 22), BallModel(kCentre, 20, {nullptr, 0.68f, 1, /*reliability=*/0}));
  filter->SetTerminationByIterationCount(1);
  filter->SetWeightDisplacementsByReliability(true);
  filter->GetModel()->SetNumberOfParameters(0);
  filter->Update();
  ExpectRadii(20);

  filter->SetWeightDisplacementsByReliability(false);
  filter->SetWeightCostsByReliability(true);
  filter->Update();
  ExpectRadii(17);

  // Without any weight there is no fit, and the model must stay finite.
  filter->GetModel()->SetNumberOfParameters(1);
  filter->UseLandmarkWeightsOn();
  filter->Update();
  ExpectRadii(17);
}

TEST_F(SearchFilter, StopsAfterTheIterationInWhichItIsAbortedAndStaysAborted)
{
  Prepare(Organ(25, 25, 25), BallModel(kCentre, 24));
  filter->SetTermination({static_cast<Termination::Rule>(7), 0});
  filter->AddObserver(itk::ProgressEvent(), [&](const itk::EventObject&) { filter->SetAbort(iterations == 12); });
  filter->Update();
  filter->Update();
  EXPECT_EQ(iterations, 12);
}

TEST_F(SearchFilter, RefusesWhatItCannotSearch)
{
  const auto update = [&] { filter->Update(); };
  Prepare(Organ(25, 25, 25), nullptr);
  EXPECT_THAT(update, ThrowsError("Model not set!"));
  EXPECT_THAT([&] { filter->GetMesh(); }, ThrowsError("Model not set!"));
  EXPECT_THAT([&] { filter->BuildImagePyramid(); }, ThrowsError("Model not set!"));

  filter->SetModel(Model::New());
  EXPECT_THAT(update, ThrowsError("Model has no landmarks!"));

  filter->SetModel(BallModel(kCentre, 24));
  filter->GetModel()->SetResolution(2);
  EXPECT_THAT(update, ThrowsError("no resolution 2"));

  filter->GetModel()->SetResolution(0);
  filter->SetStartMesh(MakeInteractiveMesh(GeodesicSphere(1)));
  EXPECT_THAT(update, ThrowsError("12 points for 162 landmarks"));

  struct UnknownAppearance : itk::EdgeModel
  {
    itk::AppearanceType GetType() const override { return itk::AppearanceType{5}; }
  };
  const test::StreamCapture output(std::cout);
  filter->SetModel(BallModel(kCentre, 24, {std::make_shared<UnknownAppearance>()}));
  EXPECT_THAT(update, ThrowsError("Landmark 0 has no evaluator"));

  filter->SetModel(BallModel(kCentre, 24));
  filter->AddObserver(itk::ProgressEvent(), [&](const itk::EventObject&) { filter->SetModel(nullptr); });
  EXPECT_THAT(update, ThrowsError("replaced during the search"));
}

TEST(FilterWrapper, ConvertsAnImageOnceAndTakesTheModelOfTheTimeStep)
{
  const auto wrapper = ShapeModelSegmentationFilterWrapper::New();
  const auto image = Image::New();
  image->Initialize(PixelType::Of<float>(), {4, 4, 4});
  wrapper->SetInput(image);
  const auto modified = wrapper->GetMTime();
  wrapper->SetInput(image);
  EXPECT_EQ(wrapper->GetMTime(), modified);

  image->GetVoxels<float>()[0] = 12.7f;
  image->Modified();
  wrapper->SetInput(image);
  EXPECT_EQ(wrapper->GetInput()->GetPixel({0, 0, 0}), 12);

  const auto data = ShapeModelData::New();
  for (const unsigned int step : {0, 1})
  {
    data->SetShapeModel(BallModel(kCentre, 24), step);
    wrapper->SetInput(data, step);
    EXPECT_EQ(wrapper->GetModel(), data->GetShapeModel(step));
  }
  wrapper->SetInput(nullptr, 0);
  EXPECT_EQ(wrapper->GetModel(), data->GetShapeModel(1));

  wrapper->BuildImagePyramid();
  const Scan::ConstPointer converted = wrapper->GetInput();
  wrapper->ClearInputs();
  EXPECT_EQ(converted->GetReferenceCount(), 1);
  EXPECT_FALSE(wrapper->GetInput() || wrapper->GetImage() || wrapper->GetModel());
}

TEST(FilterWrapper, RefusesSlicesAndItkData)
{
  const auto wrapper = ShapeModelSegmentationFilterWrapper::New();
  const auto slice = Image::New();
  slice->Initialize(PixelType::Of<short>(), {4, 4});
  EXPECT_THAT([&] { wrapper->SetInput(slice); }, ThrowsError("This filter requires 3D or 3D+t images!"));
  EXPECT_THAT([&] { wrapper->SetInput(Scan::New()); }, ThrowsError("Do not set itk::Image as input."));
  EXPECT_THAT([&] { wrapper->SetModel(Model::New()); }, ThrowsError("itk::ERROR: Self("));
  EXPECT_EQ(wrapper->GetImage(), nullptr);
}

TEST(TerminationTest, StopsAtTheRightIteration)
{
  struct Case
  {
    const char* name;
    Termination termination;
    bool consecutive;
    std::vector<double> maxima; ///< it must stop after the last; each mean is half its maximum
    bool warns;
  };
  const Case cases[] = {
    {"a count ignores the limit", Termination::Iterations(5), false, {9, 0, 9, 9, 9}, false},
    {"equal is not below", Termination::MaximumBelow(2), false, {2, 1.9}, false},
    {"the mean", Termination::MeanBelow(2), false, {4, 3.9}, false},
    {"a restless iteration starts the count afresh", Termination::MaximumBelow(2), true, {1, 2, 1, 1}, false},
    {"the limit", Termination::MaximumBelow(2), false, {9, 9, 9}, true},
    {"a calm iteration passes the limit", Termination::MaximumBelow(2), true, {9, 9, 1, 9}, true},
  };
  for (const auto& [name, termination, consecutive, maxima, warns] : cases)
  {
    const test::StreamCapture output(std::cout);
    TerminationTest test(termination, /*maximumIterations=*/3, consecutive);
    for (std::size_t i = 0; i < maxima.size(); ++i)
      EXPECT_EQ(test.IsDoneAfter({maxima[i] / 2, maxima[i]}), i + 1 == maxima.size()) << name;
    EXPECT_EQ(output.Text(), warns ? "WARNING: Terminating iterations at 3\n" : "") << name;
  }
}

} // namespace
} // namespace vesk
