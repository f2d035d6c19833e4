#include "liver/LiverShapeModelInitializer.h"
#include "liver/ShapeBasedPellisFilter.h"
#include "mesh/ANNkdTree.h"
#include "mesh/MeshRasteriser.h"
#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"
#include "tests/modelcontents/SmallModel.h"
#include "tests/support/Capture.h"
#include "tests/support/Environment.h"

#include <itkIndexRange.h>

#include <atomic>
#include <future>
#include <thread>

namespace vesk
{
namespace
{

using phantoms::PlainTorso;
using phantoms::VaryingTorso;
using test::ThrowsError;
using testing::Contains;
using Mask = itk::Image<unsigned char, 3>;

constexpr unsigned int kTrainingCases = 16;
constexpr unsigned int kUnseenPatient = 100;

const TrainedShapeModel& TrainedLiver()
{
  static const TrainedShapeModel model = [] {
    ShapeModelTrainer trainer(TrainingSettings::For(kLiverModel));
    for (unsigned int seed = 0; seed < kTrainingCases; ++seed)
    {
      const phantoms::Torso torso = VaryingTorso(seed, phantoms::OrdinaryScan(seed, {1.5, 1.5, 2}));
      trainer.AddCase(*torso.ct, *torso.liver);
    }
    return trainer.Train();
  }();
  return model;
}

ShapeModelData::Pointer UnplacedLiver()
{
  const auto model = itk::StatisticalShapeModel3D::New();
  model->SetShapeData(TrainedLiver().shape);
  auto data = ShapeModelData::New();
  data->SetShapeModel(model);
  return data;
}

/// How a scan's index axes run in the world.
struct Storage
{
  std::array<unsigned int, 3> worldAxes; ///< of each index axis
  std::array<bool, 3> reversed;
};

/// x and z reversed, and x and y exchanged.
constexpr Storage kFlippedAndTurned{{1, 0, 2}, {false, true, true}};
/// Sagittal slices, with z running fastest and downward.
constexpr Storage kSagittal{{2, 0, 1}, {true, false, false}};

/// The same patient, stored otherwise.
Image::Pointer StoredAs(const phantoms::ScanImage& ct, const Storage& storage)
{
  const auto size = ct.GetBufferedRegion().GetSize();
  const auto last = ct.GetBufferedRegion().GetUpperIndex();
  const auto stored = phantoms::ScanImage::New();
  itk::Size<3> storedSize;
  Vector3D spacing;
  Index3D firstVoxel;
  Matrix3D direction;
  direction.Fill(0);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    const unsigned int world = storage.worldAxes[axis];
    storedSize[axis] = size[world];
    spacing[axis] = ct.GetSpacing()[world];
    firstVoxel[world] = storage.reversed[axis] ? last[world] : 0;
    direction(world, axis) = storage.reversed[axis] ? -1 : 1;
  }
  stored->SetRegions(storedSize);
  stored->SetSpacing(spacing);
  stored->SetOrigin(ct.TransformIndexToPhysicalPoint<double>(firstVoxel));
  stored->SetDirection(direction);
  stored->Allocate();
  for (const Index3D& index : itk::ImageRegionIndexRange<3>(ct.GetBufferedRegion()))
  {
    Index3D storedIndex;
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      const unsigned int world = storage.worldAxes[axis];
      storedIndex[axis] = storage.reversed[axis] ? last[world] - index[world] : index[world];
    }
    stored->SetPixel(storedIndex, ct.GetPixel(index));
  }
  return ITKImageImport(stored);
}

/// The centres of the mask's voxels that share a face with the background. The mask must not touch the image's border.
std::vector<double> BorderPoints(const Mask& mask)
{
  std::vector<double> coordinates;
  for (const Index3D& index : itk::ImageRegionIndexRange<3>(mask.GetBufferedRegion()))
  {
    const auto isOutside = [&](const itk::Offset<3>& offset) {
      return !mask.GetPixel(index + offset) || !mask.GetPixel(index - offset);
    };
    if (mask.GetPixel(index) && (isOutside({1, 0, 0}) || isOutside({0, 1, 0}) || isOutside({0, 0, 1})))
      std::ranges::copy(mask.TransformIndexToPhysicalPoint<double>(index), std::back_inserter(coordinates));
  }
  return coordinates;
}

double MeanDistanceBetweenBorders(const Mask& first, const Mask& second)
{
  double sum = 0, count = 0;
  for (const auto& [from, to] : {std::pair{&first, &second}, {&second, &first}})
  {
    const auto tree = itk::ANNkdTree::New();
    tree->SetPoints(BorderPoints(*to), 3);
    const std::vector<double> queries = BorderPoints(*from);
    for (std::size_t i = 0; i < queries.size(); i += 3, ++count)
    {
      int nearest = 0;
      double squaredDistance = 0;
      tree->Search(std::span(queries).subspan(i, 3), 1, &nearest, &squaredDistance, 0);
      sum += std::sqrt(squaredDistance);
    }
  }
  return sum / count;
}

class LiverInitializer : public testing::Test
{
protected:
  void Place(const Image* image)
  {
    initializer->SetImage(image);
    initializer->SetShapeModel(data);
    initializer->InitializeShapeModel();
  }

  AffineTransform3D Pose() const { return data->GetShapeModel()->GetPose(); }

  LiverShapeModelInitializer::Pointer initializer = LiverShapeModelInitializer::New();
  ShapeModelData::Pointer data = UnplacedLiver();
  test::LogCapture log;
};

TEST_F(LiverInitializer, PlacesTheModelOnThePlainPhantomHoweverItIsStored)
{
  const phantoms::Torso torso = PlainTorso();
  Place(ITKImageImport(torso.ct));
  const AffineTransform3D pose = Pose();
  EXPECT_LT((pose.offset - MakeVector(115, 120, 115)).GetNorm(), 2);
  EXPECT_NEAR(std::cbrt(Determinant(pose.matrix)), 3191, 0.02 * 3191);
  EXPECT_EQ(data->GetShapeModel()->GetShapeParameters(), vnl_vector<double>(10, 0.0));
  EXPECT_NEAR(Dice(*initializer->GetPresegmentation(), *torso.liver), 0.85, 0.03);

  const auto flipped = StoredAs(*torso.ct, kFlippedAndTurned);
  Place(flipped);
  EXPECT_LT((Pose().offset - pose.offset).GetNorm(), 1e-6);
  EXPECT_TRUE(HaveSameGrid(*initializer->GetPresegmentation(), *ImageToItk<phantoms::ScanImage>(flipped)));
}

TEST_F(LiverInitializer, FollowsATiltedScan)
{
  const auto image = ITKImageImport(PlainTorso().ct);
  const auto tilt = AffineTransform3D::Rotation(MakePoint(0, 0, 900), MakeVector(1, 0.5, 0), 0.3);
  image->GetGeometry()->Compose(tilt);
  Place(image);
  EXPECT_LT(
    Pose().TransformPoint(MakePoint(0, 0, 0)).EuclideanDistanceTo(tilt.TransformPoint(MakePoint(115, 120, 115))), 6);
}

TEST_F(LiverInitializer, WritesItsDebugImagesOnRequest)
{
  // Outside Windows, the directory's name is a relative path.
  const TemporaryDirectory workingDirectory;
  const auto debugDirectory = workingDirectory / "c:/temp/LiverSMInit";
  std::filesystem::create_directories(debugDirectory);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(workingDirectory.Path());
  initializer->DebugImageOutputOn();
  EXPECT_NO_THROW(Place(ITKImageImport(PlainTorso().ct)));
  std::filesystem::current_path(previous);

  for (const char* name : {"orig.mhd", "lungs.mhd", "liverPreSeg.mhd"})
    EXPECT_TRUE(std::filesystem::exists(debugDirectory / name)) << name;
}

TEST_F(LiverInitializer, LeavesTheModelAloneWhenItFindsNoLiver)
{
  const auto withLiverOf = [](auto greyValue) {
    const phantoms::Torso torso = PlainTorso();
    for (const Index3D& index : itk::ImageRegionIndexRange<3>(torso.ct->GetBufferedRegion()))
    {
      if (torso.liver->GetPixel(index))
        torso.ct->SetPixel(index, greyValue(index));
    }
    return torso.ct;
  };
  // Only a ball of 45 mm radius in the liver's dome, whose homogeneous core is far smaller than a liver's.
  const auto inDome = [](const Index3D& index) {
    return MakePoint(index[0] * 1.5, index[1] * 1.5, index[2] * 2.0).EuclideanDistanceTo(MakePoint(108, 96, 150)) < 45;
  };
  // Regular expressions.
  const std::pair<phantoms::ScanImage::Pointer, std::string> cases[] = {
    {PlainTorso({.lungs = false}).ct, "Dataset not evaluable \\(needs to be CT and contain the lungs\\): the largest "
                                      "air space inside the body holds 0\\.0 ml, and a lung needs at least 720 ml$"},
    {PlainTorso({.bone = false}).ct, "no rib cage found at the base of the lungs\\): no bone above 300 HU"},
    {withLiverOf([](const Index3D&) { return -100; }), "no soft tissue found below the right lung"},
    {withLiverOf([](const Index3D& index) { return index[0] % 16 < 8 ? 100 : -100; }),
     "no liver found below the right lung\\): the largest homogeneous piece of tissue from -?[0-9]+ to [0-9]+ HU "
     "holds 0\\.0 ml, and the liver's needs at least 144 ml$"},
    {withLiverOf([&](const Index3D& index) { return inDome(index) ? 100 : -100; }), " HU holds [1-9][0-9]* ml,"},
    // One slice of 2 mm is thinner than a slice of the working image; one of 256 mm is cut into such slices.
    {phantoms::UniformScan({{224, 192, 1}, MakeVector(1.5, 1.5, 2)}, 40), "too small"},
    {PlainTorso({.size = {64, 64, 1}}).ct, "contain the lungs"},
  };
  for (const auto& [ct, message] : cases)
  {
    const auto image = ITKImageImport(ct);
    EXPECT_THAT([&] { Place(image); }, testing::ThrowsMessage<itk::ExceptionObject>(testing::ContainsRegex(message)));
    EXPECT_EQ(Pose(), AffineTransform3D());
  }

  const auto image = ITKImageImport(cases[0].first);
  EXPECT_THAT([&] { Place(nullptr); }, ThrowsError("Image not initialized!"));
  data = ShapeModelData::New();
  EXPECT_THAT([&] { Place(image); }, ThrowsError("Shape model has not been initialized!"));
  data = nullptr;
  EXPECT_THAT([&] { Place(image); }, ThrowsError("No shape model has been specified!"));
}

class LiverDriver : public testing::Test
{
protected:
  void LoadModel()
  {
    TrainedLiver().Write(kLiverModel, models.Path());
    ASSERT_TRUE(driver->LoadShapeModel());
  }

  Mask::Pointer Segment(const Image* ct)
  {
    driver->SetInput(ct);
    driver->InitializeLiverTransform();
    driver->Update();
    return ImageToItk<Mask>(driver->GetOutputImage());
  }

  TemporaryDirectory models;
  test::ScopedVariable optionDirectory{"VANTOR_OPTION_DIR", models.Path()};
  test::LogCapture log;
  test::StreamCapture output{std::cout};
  ShapeBasedPellisFilter::Pointer driver = ShapeBasedPellisFilter::New();
};

TEST_F(LiverDriver, SegmentsAnUnseenLiverBetterThanItsModelCanInAnyStorageOrder)
{
  LoadModel();
  int updates = 0;
  driver->GetSegmentationFilter()->AddObserver(itk::EndEvent(), [&](const itk::EventObject&) { ++updates; });
  const phantoms::Torso torso = VaryingTorso(kUnseenPatient, {.bump = true});
  const auto mask = Segment(ITKImageImport(torso.ct));

  EXPECT_EQ(updates, 9);
  EXPECT_THAT(output.Text(), testing::ContainsRegex(
                               "1 update done\n.*AVG update done\n.*7 update done\n7 update done\n8 update done\n$"));
  const auto modelAlone =
    RasteriseMesh(driver->GetShapeModelData()->GetShapeModel()->CreateMesh()->GetTriangleMesh(), *mask);
  EXPECT_GE(Dice(*mask, *torso.liver), 0.95);
  EXPECT_GT(Dice(*mask, *torso.liver), Dice(*modelAlone, *torso.liver));
  EXPECT_EQ(Dice(*ImageToItk<Mask>(driver->GetOutput()), *mask), 1);
  EXPECT_LE(MeanDistanceBetweenBorders(*mask, *torso.liver), 1.5);

  for (const Storage& storage : {kFlippedAndTurned, kSagittal})
  {
    const auto stored = Resample(*Segment(StoredAs(*torso.ct, storage)), *mask);
    EXPECT_GE(Dice(*stored, *mask), 0.99) << storage.worldAxes[0];
  }
}

TEST_F(LiverDriver, MeasuresTheLiverOfOrdinaryScansAtTheirVoxelSizes)
{
  LoadModel();
  using Options = phantoms::TorsoOptions;
  const std::pair<unsigned int, Options> cases[] = {
    {101, {.spacing = {0.8, 0.8, 2.5}, .edgeWidth = 1, .lesion = true, .heart = true, .flipped = true}},
    {102, {.spacing = {0.7, 0.7, 5}, .edgeWidth = 1, .neighbour = true, .heart = true}},
    {106, {.spacing = {0.8, 0.8, 5}, .edgeWidth = 1, .heart = true, .unenhanced = true}},
  };
  for (const auto& [seed, options] : cases)
  {
    const phantoms::Torso torso = VaryingTorso(seed, options);
    SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << torso.ct->GetSpacing());
    const auto mask = Segment(ITKImageImport(torso.ct));
    EXPECT_GE(Dice(*mask, *torso.liver), 0.96);
    EXPECT_NEAR(MaskVolume(*mask) / MaskVolume(*torso.liver), 1, 0.03);
  }
}

TEST_F(LiverDriver, FindsTheLiverOfATiltedScanWhereItIs)
{
  LoadModel();
  const phantoms::Torso torso = VaryingTorso(kUnseenPatient);
  const auto tilt = AffineTransform3D::Rotation(MakePoint(0, 0, 900), MakeVector(1, 0.5, 0), 0.3);
  const auto ct = ITKImageImport(torso.ct);
  const auto truth = ITKImageImport(torso.liver);
  for (Image* image : {ct.GetPointer(), truth.GetPointer()})
    image->GetGeometry()->Compose(tilt);

  const auto mask = Segment(ct);
  ASSERT_TRUE(HaveSameGrid(*mask, *ImageToItk<Mask>(truth)));
  EXPECT_GE(Dice(*mask, *ImageToItk<Mask>(truth)), 0.95);
}

TEST_F(LiverDriver, GivesTheMeshSoFarWhenAbortedAndRecoversWithTheNextInput)
{
  LoadModel();
  const phantoms::Torso torso = VaryingTorso(kUnseenPatient);
  const auto series = ITKImageImport(torso.ct);
  series->Expand(2);

  int iterations = 0;
  driver->GetSegmentationFilter()->AddObserver(itk::ProgressEvent(), [&](const itk::EventObject&) {
    if (++iterations == 1)
      std::async(std::launch::async, [&] { driver->Abort(); }).get();
  });
  EXPECT_EQ(driver->GetProgress(), 1u);
  const double aborted = Dice(*Segment(series), *torso.liver);
  EXPECT_EQ(iterations, 1);
  EXPECT_EQ(driver->GetProgress(), 1u);
  EXPECT_EQ(driver->GetOutputImage()->GetDimension(), 3u);
  EXPECT_GT(aborted, 0.5);

  driver->SetInput(series);
  driver->Update();
  EXPECT_GT(Dice(*ImageToItk<Mask>(driver->GetOutputImage()), *torso.liver), std::max(aborted, 0.95));
}

TEST_F(LiverDriver, LeavesNoResultWhenTheMaskCannotBeMade)
{
  LoadModel();
  driver->SetInput(ITKImageImport(PlainTorso({.size = {32, 32, 32}}).ct));
  driver->Abort();
  driver->Update();
  ASSERT_NE(driver->GetOutputImage(), nullptr);

  const auto filter = driver->GetSegmentationFilter();
  filter->AddObserver(itk::EndEvent(),
                      [&](const itk::EventObject&) { filter->GetMesh()->GetPointReference(0)[0] = NAN; });
  const test::StreamCapture warnings(std::cerr);
  driver->Modified();
  EXPECT_THAT([&] { driver->Update(); }, ThrowsError("not finite"));
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("Exception during file open: "));
  EXPECT_EQ(driver->GetOutputImage(), nullptr);
  // Nor an output of zeros that looks like one.
  EXPECT_FALSE(driver->GetOutput()->IsInitialized());
  EXPECT_ANY_THROW(WriteImageFile(*driver->GetOutput(), models / "liver.nii"));
  EXPECT_FALSE(std::filesystem::exists(models / "liver.nii"));
}

TEST_F(LiverDriver, ReportsWhatIsMissing)
{
  driver->Update();
  EXPECT_THAT(log.Messages(LogLevel::Warning), Contains(testing::StartsWith("No input image was loaded!")));

  EXPECT_FALSE(driver->LoadShapeModel());
  EXPECT_THAT(log.Messages(), Contains("Could not find shape file liver_only_decim90q_normal.ssm"));
  TrainedLiver().Write(kLiverModel, models.Path());
  std::filesystem::remove(models / kLiverModel.appearanceFile);
  EXPECT_FALSE(driver->LoadShapeModel());
  EXPECT_THAT(log.Messages(), Contains("Could not find appearance file liver_L2600_T87_GP9_n_CL_GP.bap"));

  driver->SetInput(ITKImageImport(PlainTorso({.size = {32, 32, 32}}).ct));
  EXPECT_THAT([&] { driver->Update(); }, ThrowsError("Model not set!"));
  EXPECT_EQ(driver->GetOutputImage(), nullptr);
}

TEST_F(LiverDriver, RefusesAModelThatItCouldNotPlaceOrSearch)
{
  const TrainedShapeModel withoutCoarsestLevel{
    TrainedLiver().shape, {TrainedLiver().appearance.begin(), TrainedLiver().appearance.end() - 1}};
  const TrainedShapeModel withOtherLandmarks{test::Icosahedron(), test::VariedAppearance()};
  for (const TrainedShapeModel& model : {withoutCoarsestLevel, withOtherLandmarks})
  {
    model.Write(kLiverModel, models.Path());
    EXPECT_FALSE(driver->LoadShapeModel());
  }
  EXPECT_THAT(log.Messages(), Contains("The liver segmentation needs a model of 2562 landmarks and 5 levels, not of "
                                       "2562 and 4"));
  EXPECT_THAT(log.Messages(), Contains(testing::EndsWith("not of 12 and 1")));
  EXPECT_EQ(driver->GetSegmentationFilter()->GetModel(), nullptr);
}

TEST_F(LiverDriver, ReportsAPyramidThatItsThreadCouldNotBuild)
{
  LoadModel();
  std::atomic<int> builds = 0;
  driver->GetSegmentationFilter()->GetImagePyramid()->AddObserver(itk::StartEvent(), [&](const itk::EventObject&) {
    ++builds;
    throw std::bad_alloc();
  });
  driver->SetInput(ITKImageImport(PlainTorso({.size = {32, 32, 32}}).ct));
  while (builds == 0)
    std::this_thread::yield();

  EXPECT_THROW(driver->Update(), std::bad_alloc);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(driver->GetOutputImage(), nullptr);
}

TEST_F(LiverDriver, WaitsForItsPyramidWhenDestroyed)
{
  LoadModel();
  const auto filter = driver->GetSegmentationFilter();
  driver->SetInput(ITKImageImport(PlainTorso().ct));
  driver = nullptr;
  EXPECT_EQ(filter->GetReferenceCount(), 1);
  EXPECT_GT(ImageAtResolution(*filter->GetImagePyramid(), 5)->GetBufferedRegion().GetNumberOfPixels(), 0u);
}

} // namespace
} // namespace vesk
