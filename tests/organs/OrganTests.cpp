#include "organs/ModelFileCheck.h"
#include "organs/OrganTools.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/io/DataNodeFactory.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/RenderingManager.h"
#include "shapemodel/ModelFiles.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"
#include "shapetraining/ShapeModelTrainer.h"
#include "tests/driver/ViewDriver.h"
#include "tests/organmodels/OrganFixture.h"

#include <future>
#include <numbers>

namespace vesk
{
namespace
{

using test::BlobPhantom;
using test::DiceOf;
using test::ThrowsError;
using test::ViewDriver;
using test::WriteBlobModel;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Generator = ShapeBasedSegmentationGenerator;

class OrganTest : public test::OrganFixture
{
protected:
  ~OrganTest() override { RenderingManager::GetInstance()->GetTimeStepper().SetSteps(1); }

  /// The bar has gone once from 0 to `total`, a step at a time.
  void ExpectProgress(unsigned total)
  {
    std::vector<std::pair<unsigned, unsigned>> expected;
    for (unsigned done = 0; done <= total; ++done)
      expected.emplace_back(done, total);
    EXPECT_EQ(std::exchange(progress, {}), expected);
  }

  static void GoToTimeStep(unsigned step)
  {
    RenderingManager::GetInstance()->GetTimeStepper().SetSteps(step + 1);
    RenderingManager::GetInstance()->GetTimeStepper().SetPos(step);
  }
};

/// The scan at one of three time steps; the others are black.
Image::Pointer InTime(const Image& scan, unsigned timeStep)
{
  const Image::Pointer series = scan.Clone();
  series->Expand(3);
  std::ranges::fill(series->GetVoxels<short>(), 0);
  series->SetVolume(scan.GetVolumeData(), timeStep);
  return series;
}

/// The same voxels with their rows reversed, on a grid that mirrors them back and then turns them obliquely, so that
/// each voxel keeps its place in the world but for the turn.
struct ObliqueMirrored
{
  explicit ObliqueMirrored(const Image& upright) : scan(upright.Clone())
  {
    ReverseRows<short>(*scan);
    const AffineTransform3D reversal{MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1)),
                                     MakeVector(scan->GetDimension(0) - 1, 0, 0)};
    scan->GetGeometry()->SetIndexToWorldTransform(turn * upright.GetGeometry()->GetIndexToWorldTransform() * reversal);
  }

  /// A mask on the scan's grid, with its rows in the upright order.
  Image::Pointer Upright(const Image& mask, const Image& upright) const
  {
    const Image::Pointer copy = mask.Clone();
    ReverseRows<unsigned char>(*copy);
    copy->GetGeometry()->SetIndexToWorldTransform(upright.GetGeometry()->GetIndexToWorldTransform());
    return copy;
  }

  template <class TPixel>
  static void ReverseRows(Image& image)
  {
    const std::span<TPixel> voxels = image.GetVoxels<TPixel>();
    for (std::size_t row = 0; row < voxels.size(); row += image.GetDimension(0))
      std::ranges::reverse(voxels.subspan(row, image.GetDimension(0)));
  }

  const AffineTransform3D turn = AffineTransform3D::Rotation(MakePoint(300, -200, 50), MakeVector(1, 2, 3), 0.5);
  const Image::Pointer scan;
};

// Generators

class OrganGenerators : public OrganTest
{
protected:
  OrganGenerators()
  {
    WriteBlobModel(organs::kHeartLV, options.Path());
    generator->AddObserver(itk::EndEvent(), [this](const itk::EventObject&) { ++endEvents; });
  }

  void Load(Generator& loading, const Image* scan)
  {
    loading.SetInputImage(scan);
    loading.LoadShapeModel();
  }

  /// Placing needs nothing of a model but that it loads.
  AffineTransform3D DefaultPose(Generator& placing, const Organ& organ, const Image* scan)
  {
    const OrganModel& donor = organs::kHeartLV.model;
    WriteFile(options / organ.model.shapeFile, ReadFile(options / donor.shapeFile));
    WriteFile(options / organ.model.appearanceFile, ReadFile(options / donor.appearanceFile));
    placing.CanDoAutomaticModelInitialization(false);
    Load(placing, scan);
    const auto* pose = placing.GetShapeModelData()->GetModelTransform();
    return {pose->GetMatrix(), pose->GetOffset()};
  }

  void OnIteration(std::function<void()> action)
  {
    generator->GetFilterWrapper()->AddObserver(itk::ProgressEvent(), [=](const itk::EventObject&) { action(); });
  }

  const BlobPhantom phantom{organs::kHeartLV};
  std::atomic<int> endEvents = 0;
  Generator::Pointer generator = ShapeBasedHeartLVSegmentation::New();
};

Image::Pointer EmptyScan(const std::vector<unsigned>& extents, const AffineTransform3D& indexToWorld = {})
{
  auto scan = Image::New();
  scan->Initialize(PixelType::Of<char>(), extents);
  scan->GetGeometry()->SetIndexToWorldTransform(indexToWorld);
  return scan;
}

void ExpectPose(const AffineTransform3D& pose, const Matrix3D& axes, double scale, const Point3D& position)
{
  EXPECT_LT((pose.matrix - axes * scale).GetVnlMatrix().frobenius_norm(), 1e-6) << pose.matrix;
  EXPECT_LT((pose.offset - position.GetVectorFromOrigin()).GetNorm(), 1e-6) << pose.offset;
}

TEST_F(OrganGenerators, PlaceEachOrganTheSameHoweverTheScanIsStored)
{
  const struct
  {
    Generator::Pointer generator;
    const Organ& organ;
    const char* archive;
    Point3D position;
    double scale;
  } cases[] = {
    {ShapeBasedHeartLVSegmentation::New(), organs::kHeartLV, "Heart_LV", MakePoint(50, 40, 40), 750},
    {ShapeBasedHeartRVSegmentation::New(), organs::kHeartRV, "Heart_RV", MakePoint(40, 40, 50), 1200},
    {ShapeBasedEndocardLVSegmentation::New(), organs::kEndocardLV, "LV_Endocard", MakePoint(50, 40, 40), 450},
    {ShapeBasedEpicardLVSegmentation::New(), organs::kEpicardLV, "LV_Epicard", MakePoint(50, 40, 40), 450},
    {ShapeBasedPellis::New(), organs::kLiver, "Liver", MakePoint(30, 45, 70), 3000},
    {ShapeBasedLeftLungSegmentation::New(), organs::kLeftLung, "LeftLung", MakePoint(75, 32.5, 60), 2000},
    {ShapeBasedRightLungSegmentation::New(), organs::kRightLung, "RightLung", MakePoint(30, 35, 60), 2200},
    {ShapeBasedHippocampusLeftSegmentation::New(), organs::kLeftHippocampus, "Hippocampus_Left", MakePoint(55, 50, 60),
     540},
    {ShapeBasedHippocampusRightSegmentation::New(), organs::kRightHippocampus, "Hippocampus_Right",
     MakePoint(55, 50, 60), 540},
    {ShapeBasedProstateSegmentation::New(), organs::kProstate, "Prostate", MakePoint(50, 50, 50), 550},
  };
  const Matrix3D upright = AffineTransform3D().matrix;
  const auto plain = EmptyScan({100, 100, 100});
  // The same voxels, with x reversed and then exchanged with z.
  const auto flipped =
    EmptyScan({100, 100, 100}, {MatrixFromColumns(MakeVector(0, 0, 1), MakeVector(0, 1, 0), MakeVector(-1, 0, 0)),
                                MakeVector(99, 0, 0)});
  const test::ScopedVariable server("VANTOR_MODEL_SERVER", "http://models/data/ssm/");

  for (const auto& [placing, organ, archive, position, scale] : cases)
  {
    SCOPED_TRACE(placing->GetNameOfClass());
    EXPECT_EQ(placing->GetDownloadURL(), "http://models/data/ssm/");
    ExpectPose(DefaultPose(*placing, organ, plain), upright, scale, position);
    EXPECT_EQ(placing->GetDownloadURL(), "http://models/data/ssm/" + std::string(archive) + "_SM.zip");

    // Index bounds end a voxel beyond the last centre, and so the liver's box moves by one where an axis is reversed.
    const Vector3D shift = MakeVector(&organ == &organs::kLiver ? -1 : 0, 0, 0);
    ExpectPose(DefaultPose(*placing, organ, flipped), upright, scale, position + shift);
  }
}

TEST_F(OrganGenerators, TurnTheModelWithAnObliqueScanWithoutShearingIt)
{
  const auto turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 0, 0), std::numbers::pi / 6);
  const AffineTransform3D spacing{MatrixFromColumns(MakeVector(1, 0, 0), MakeVector(0, 2, 0), MakeVector(0, 0, 5))};
  const auto scan = EmptyScan({100, 50, 20}, turn * spacing);
  const Point3D position = turn.TransformPoint(MakePoint(50, 40, 40));

  ExpectPose(DefaultPose(*generator, organs::kHeartLV, scan), turn.matrix, 750, position);
  ExpectPose(DefaultPose(*ShapeBasedEndocardLVSegmentation::New(), organs::kEndocardLV, scan),
             AffineTransform3D().matrix, 450, position);
}

TEST_F(OrganGenerators, DoNotShearTheModelWithATiltedGantry)
{
  const auto turn = [](double radians) {
    return AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 0, 0), radians).matrix;
  };
  constexpr double kTilt = 0.35;
  const Vector3D tilted = Column(turn(kTilt), 1);
  const auto scan = EmptyScan({100, 100, 20}, {MatrixFromColumns(MakeVector(1, 0, 0), tilted, MakeVector(0, 0, 5))});

  // Halfway between the slices' tilt and the table's.
  ExpectPose(DefaultPose(*generator, organs::kHeartLV, scan), turn(kTilt / 2), 750, MakePoint(50, 0, 40) + tilted * 40);
}

TEST_F(OrganGenerators, PutTheMaskOnAnObliqueMirroredScansOwnVoxels)
{
  const ObliqueMirrored stored(*phantom.scan);

  Load(*generator, stored.scan);
  generator->DoSegmentation();

  const Image::Pointer mask = generator->GetOutputImage();
  EXPECT_EQ(mask->GetGeometry()->GetIndexToWorldTransform(), stored.scan->GetGeometry()->GetIndexToWorldTransform());
  EXPECT_GE(DiceOf(stored.Upright(*mask, *phantom.scan), *phantom.truth), 0.95);
}

TEST_F(OrganGenerators, FindTheirOrganWithEverySchedule)
{
  const std::tuple<Generator::Pointer, const Organ&, unsigned> cases[] = {
    {ShapeBasedHeartLVSegmentation::New(), organs::kHeartLV, 4},
    {ShapeBasedHeartRVSegmentation::New(), organs::kHeartRV, 6},
    {ShapeBasedPellis::New(), organs::kLiver, 9},
    {ShapeBasedLeftLungSegmentation::New(), organs::kLeftLung, 5},
    {ShapeBasedHippocampusLeftSegmentation::New(), organs::kLeftHippocampus, 4},
    {ShapeBasedProstateSegmentation::New(), organs::kProstate, 3},
  };
  for (const auto& [running, organ, progressSteps] : cases)
  {
    SCOPED_TRACE(organ.name);
    const BlobPhantom blob(organ);
    WriteBlobModel(organ, options.Path());
    Load(*running, blob.scan);
    if (organ.newInitializer)
    {
      // A scan without lungs does not let the liver be placed automatically: the run says why, and finds nothing.
      EXPECT_THAT([&] { running->DoSegmentation(); },
                  ThrowsError("Cannot place the Liver automatically: Dataset not evaluable (needs to be CT and contain "
                              "the lungs)"));
      EXPECT_EQ(running->GetOutputImage(), nullptr);
      EXPECT_FALSE(running->CanDoAutomicModelInitialization());
      progress.clear();
    }
    // The next run starts from the default place, as for an organ that the user places.
    running->DoSegmentation();
    EXPECT_GE(DiceOf(running->GetOutputImage(), *blob.truth), 0.9);
    ExpectProgress(progressSteps);
  }
  EXPECT_THAT(log.Messages(LogLevel::Error),
              ElementsAre(testing::StartsWith("Automatic initialization failed: Dataset not evaluable")));
}

TEST_F(OrganGenerators, StayWithinTheImagesTimeSteps)
{
  GoToTimeStep(7);
  Load(*generator, InTime(*phantom.scan, 2));
  EXPECT_EQ(generator->GetTimeStep(), 2u);

  generator->SetInputImage(phantom.scan);
  generator->DoSegmentation();
  EXPECT_GE(DiceOf(generator->GetOutputImage(), *phantom.truth), 0.9);
}

TEST_F(OrganGenerators, RefuseToWorkWithoutTheirInputs)
{
  generator->DoSegmentation();
  EXPECT_THAT([&] { generator->LoadShapeModel(); }, ThrowsError("Input image not set!"));
  generator->SetInputImage(phantom.scan);
  EXPECT_THAT([&] { generator->DoSegmentation(); }, ThrowsError("No shape model has been loaded!"));

  generator->LoadShapeModel();
  std::filesystem::remove(options / organs::kHeartLV.model.appearanceFile);
  EXPECT_FALSE(generator->CanLoadShapeModels());
  EXPECT_THAT([&] { generator->LoadShapeModel(); }, ThrowsError("Could not find appearance file"));
  EXPECT_THAT([&] { generator->DoSegmentation(); }, ThrowsError("No shape model has been loaded!"));

  EXPECT_THAT(progress, IsEmpty());
  EXPECT_EQ(endEvents, 0);
  EXPECT_FALSE(generator->GetOutputImage());
}

TEST_F(OrganGenerators, KeepNoEarlierResultWhenTheSearchFails)
{
  Load(*generator, phantom.scan);
  generator->DoSegmentation();
  ASSERT_TRUE(generator->GetOutputImage());

  generator->SetInputImage(EmptyScan({10, 10}));
  EXPECT_THROW(generator->DoSegmentation(), itk::ExceptionObject);
  EXPECT_FALSE(generator->GetOutputImage());
}

TEST_F(OrganGenerators, FailWhenTheModelLiesOutsideTheScan)
{
  Load(*generator, phantom.scan);
  generator->GetShapeModelData()->TransformModel({.offset = MakeVector(1000, 0, 0)}, 0);

  EXPECT_THAT([&] { generator->DoSegmentation(); },
              ThrowsError("The search lost the organ: its surface encloses no voxel"));
  EXPECT_FALSE(generator->GetOutputImage());
  EXPECT_EQ(endEvents, 0);
  ExpectProgress(4);
}

TEST_F(OrganGenerators, KeepNoEarlierResultWhenTheMeshCannotBeFilled)
{
  Load(*generator, phantom.scan);
  generator->DoSegmentation();
  ASSERT_TRUE(generator->GetOutputImage());

  OnIteration([&] {
    InteractiveMesh* mesh = generator->GetCurrentMesh();
    mesh->SetPositions(std::vector(mesh->GetNumberOfPoints(), MakePoint(std::nan(""), 0, 0)));
    generator->AbortSegementation();
  });
  const test::StreamCapture warnings(std::cerr);
  EXPECT_THROW(generator->DoSegmentation(), itk::ExceptionObject);
  EXPECT_THAT(warnings.Text(), HasSubstr("Exception during file open: "));
  EXPECT_FALSE(generator->GetOutputImage());
  EXPECT_EQ(endEvents, 1);
}

TEST_F(OrganGenerators, RefuseAnImageOnlyWhileTheWorkerRuns)
{
  std::promise<void> iterating, refused;
  Load(*generator, phantom.scan);
  OnIteration([&] {
    iterating.set_value();
    refused.get_future().wait();
    generator->AbortSegementation();
  });

  generator->StartThreadedSegmentation();
  iterating.get_future().wait();
  generator->SetInputImage(nullptr);
  refused.set_value();
  generator->AbortSegementation();
  EXPECT_EQ(endEvents, 1);
  EXPECT_THAT(log.Messages(LogLevel::Warning), ElementsAre("A segmentation thread is running can't set a new image"));
  ExpectProgress(4);

  generator->SetInputImage(EmptyScan({10, 10}));
  generator->StartThreadedSegmentation();
  generator = nullptr;
  EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre(HasSubstr("This filter requires 3D or 3D+t images!")));
  EXPECT_EQ(endEvents, 1);
  ExpectProgress(4);
}

TEST(AutomaticShapeModelInitializer, KeepsItsTurnWhenItIsScaled)
{
  struct Initializer : AutomaticShapeModelInitializer
  {
    void Initialize() override {}
  };
  const auto initializer = Adopt(new Initializer);
  const Matrix3D turn = AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 1).matrix;

  initializer->SetMatrix(turn);
  initializer->SetTranslation(MakeVector(4, 5, 6));
  initializer->SetScaleFactor(10);
  initializer->SetScaleFactor(3);

  EXPECT_EQ(initializer->GetScaleFactor()[2], 3);
  ExpectPose({initializer->GetMatrix(), initializer->GetInitialTransform()->GetOffset()}, turn, 3, MakePoint(4, 5, 6));
}

// Tools

class OrganTools : public OrganTest
{
protected:
  using HeartTool = ShapeBasedHeartLVSegmentationTool;

  OrganTools()
  {
    const auto note = [this](Message<>& message, const char* name) {
      message.AddListener(this, [=, this] { messages.push_back(name); });
    };
    note(manager->NewNodesGenerated, "new nodes");
    for (Tool* any : manager->GetTools())
      if (auto* tool = dynamic_cast<ShapeModelTool*>(any))
      {
        note(tool->AutomaticSegmentationStartedMessage, "started");
        note(tool->SegmentationFinishedMessage, "finished");
        note(tool->ModelFilesMissingMessage, "files missing");
      }
    WriteBlobModel(organs::kHeartLV, options.Path());
  }

  /// Does what a user might do while the heart's tool lets the GUI handle events for the third time.
  void AtThirdIteration(std::function<void()> action)
  {
    GetTool<HeartTool>()->GUIProcessEventsMessage.AddListener(this, [=, this] {
      if (++iterations == 3)
        action();
    });
  }

  const Image* ResultBelow(const DataNode* scan) const
  {
    const DataStorage::Nodes children = storage->GetDerivations(scan);
    return children.size() == 1 ? children.front()->GetDataAs<Image>() : nullptr;
  }

  bool IsDraggable(const DataNode& node) const
  {
    return GlobalInteraction::GetInstance()->InteractorRegistered(node.GetInteractor());
  }

  const BlobPhantom phantom{organs::kHeartLV};
  std::vector<std::string> messages;
  int iterations = 0;
};

TEST_F(OrganTools, AreOfferedOnceTheLibraryIsLoaded)
{
  std::vector<std::string> offers, names;
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
    if (std::string_view(factory->GetNameOfClass()).starts_with("ShapeBased"))
    {
      EXPECT_THAT(factory->GetClassOverrideNames(), ElementsAre("veskTool"));
      offers.push_back(factory->GetClassOverrideWithNames().front());
      names.push_back(factory->GetDescription());
    }
  EXPECT_THAT(offers,
              ElementsAre("ShapeBasedHeartLVSegmentationTool", "ShapeBasedEndocardLVSegmentationTool",
                          "ShapeBasedEpicardLVSegmentationTool", "ShapeBasedPellisTool",
                          "ShapeBasedLeftLungSegmentationTool", "ShapeBasedRightLungSegmentationTool",
                          "ShapeBasedHippocampusRightSegmentationTool", "ShapeBasedHippocampusLeftSegmentationTool"));

  std::vector<std::string> namesOfTools;
  for (const Tool* tool : manager->GetTools())
    if (std::string_view(tool->GetGroup()) == "organ_segmentation")
    {
      EXPECT_STREQ(tool->GetNameOfClass(), "ShapeModelTool");
      namesOfTools.push_back(tool->GetName());
    }
  EXPECT_EQ(namesOfTools, names);
}

TEST_F(OrganTools, SegmentTheLiverAsSoonAsItIsPicked)
{
  ShapeModelTrainer trainer(TrainingSettings::For(kLiverModel));
  for (unsigned seed = 0; seed < 3; ++seed)
  {
    const phantoms::Torso torso = phantoms::VaryingTorso(seed);
    trainer.AddCase(*torso.ct, *torso.liver);
  }
  trainer.Train().Write(kLiverModel, options.Path());
  const phantoms::Torso patient = phantoms::VaryingTorso(100);
  const DataNode* scan = Open(ITKImageImport(patient.ct));

  Activate<ShapeBasedPellisTool>();

  EXPECT_FALSE(manager->GetActiveTool());
  EXPECT_THAT(messages, ElementsAre("started", "new nodes", "finished"));
  EXPECT_THAT(log.Messages(LogLevel::Error), IsEmpty());
  ExpectProgress(11);
  ASSERT_THAT(NodeNames(), ElementsAre("scan", "Liver"));
  EXPECT_GE(DiceOf(ResultBelow(scan), *patient.liver), 0.95);

  const DataNode& result = *storage->GetNamedNode("Liver");
  for (const char* key : {"binary", "segmentation", "visible", "showVolume"})
    EXPECT_EQ(result.GetBoolProperty(key), true) << key;
  EXPECT_EQ(result.GetProperty<OrganTypeProperty>("organ type")->GetValue(), "Liver");
  EXPECT_EQ(result.GetColor(), DataNodeFactory::DefaultColorForOrgan("liver"));
}

TEST_F(OrganTools, OfferTheLiverForPlacingByHandWhenItCannotBePlacedAutomatically)
{
  WriteBlobModel(organs::kLiver, options.Path());
  const BlobPhantom blob(organs::kLiver);
  const DataNode* scan = Open(blob.scan);
  auto* tool = GetTool<ShapeBasedPellisTool>();
  std::vector<std::string> errors;
  tool->ErrorMessage.AddListener(this, [&](const std::string& text) { errors.push_back(text); });
  tool->PlacementByHandMessage.AddListener(this, [this] { messages.push_back("place by hand"); });

  Activate<ShapeBasedPellisTool>();

  // It says why, shows the model at its default place for the user to move, and stores nothing.
  EXPECT_EQ(manager->GetActiveTool(), tool);
  EXPECT_THAT(messages, ElementsAre("started", "place by hand"));
  EXPECT_THAT(errors, ElementsAre(testing::StartsWith("Cannot place the Liver automatically: Dataset not evaluable")));
  ASSERT_THAT(NodeNames(), ElementsAre("scan", "shape model"));
  EXPECT_TRUE(IsDraggable(*storage->GetNamedNode("shape model")));
  EXPECT_EQ(ResultBelow(scan), nullptr);

  // Start searches from there, without trying to place it again.
  tool->RunSegmentation();
  EXPECT_THAT(messages, ElementsAre("started", "place by hand", "new nodes", "finished"));
  ASSERT_THAT(NodeNames(), ElementsAre("scan", "Liver"));
  EXPECT_GE(DiceOf(ResultBelow(scan), *blob.truth), 0.9);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(OrganTools, SearchFromWhereTheUserDraggedTheModel)
{
  const Vector3D shift = MakeVector(40, 45, 0);
  const BlobPhantom distant(organs::kHeartLV, shift);
  const ObliqueMirrored stored(*distant.scan);
  const struct
  {
    const char* name;
    Image::Pointer scan;
    unsigned step;
    AffineTransform3D toScan;
  } cases[] = {
    {"upright", distant.scan, 0, {}},
    {"at a later time step", InTime(*distant.scan, 2), 2, {}},
    {"oblique and mirrored", stored.scan, 0, stored.turn},
  };
  for (const auto& [name, image, step, toScan] : cases)
  {
    SCOPED_TRACE(name);
    for (const DataNode* node : storage->GetAll())
      storage->Remove(node);
    const DataNode* scan = Open(image);
    GoToTimeStep(step);
    const auto result = [&]() -> Image::ConstPointer {
      const Image* mask = ResultBelow(scan);
      if (image == stored.scan)
        return stored.Upright(*mask, *distant.scan);
      return mask;
    };

    Activate<HeartTool>()->RunSegmentation();
    EXPECT_LT(DiceOf(result(), *distant.truth, step), 0.5);

    HeartTool* tool = Activate<HeartTool>();
    const Point3D start = toScan.TransformPoint(distant.scan->GetGeometry()->GetCenter());
    ViewDriver(storage, *image->GetGeometry(), ViewDirection::Axial, start)
      .Drag({start, start + toScan.TransformVector(shift / 2.0), start + toScan.TransformVector(shift)},
            ViewDriver::kControlLeft);
    tool->RunSegmentation();

    ASSERT_THAT(NodeNames(), ElementsAre("scan", "Heart LV"));
    EXPECT_GE(DiceOf(result(), *distant.truth, step), 0.9);
  }
}

TEST_F(OrganTools, OfferTheModelForDraggingOnlyWhileItIsShown)
{
  Open(phantom.scan);
  const std::function<void(HeartTool*, DataNode*)> endings[] = {
    [&](HeartTool*, DataNode*) { manager->ActivateTool(ToolManager::kNoTool); },
    [&](HeartTool*, DataNode* model) { storage->Remove(model); },
    [&](HeartTool* tool, DataNode*) { tool->Activated(); },
  };
  for (const auto& end : endings)
  {
    HeartTool* tool = Activate<HeartTool>();
    ASSERT_THAT(NodeNames(), ElementsAre("scan", "shape model"));
    const DataNode::Pointer model = storage->GetNamedNode("shape model");
    EXPECT_EQ(model->GetBoolProperty("helper object"), true);
    EXPECT_TRUE(IsDraggable(*model));

    end(tool, model);
    EXPECT_FALSE(storage->Exists(model));
    EXPECT_FALSE(IsDraggable(*model));
    manager->ActivateTool(ToolManager::kNoTool);
  }
  EXPECT_THAT(NodeNames(), ElementsAre("scan"));
}

TEST_F(OrganTools, StoreWhatAnAbortedRunHasFoundBesideTheResultWithoutReplacingIt)
{
  const DataNode* scan = Open(phantom.scan);
  HeartTool* tool = Activate<HeartTool>();
  const DataNode::Pointer model = storage->GetNamedNode("shape model");
  int abortAt = 3;
  GetTool<HeartTool>()->GUIProcessEventsMessage.AddListener(this, [&] {
    if (++iterations == abortAt)
    {
      EXPECT_FALSE(IsDraggable(*model));
      tool->AbortSegmentation();
    }
  });
  const auto dataOf = [&](const char* name) { return storage->GetNamedNode(name)->GetDataAs<Image>(); };

  tool->RunSegmentation();

  EXPECT_EQ(iterations, 3);
  EXPECT_THAT(messages, ElementsAre("new nodes", "finished"));
  ASSERT_THAT(NodeNames(), ElementsAre("scan", "Heart LV (aborted)"));
  EXPECT_GT(DiceOf(dataOf("Heart LV (aborted)"), *phantom.truth), 0.5);
  EXPECT_EQ(storage->GetDerivations(scan).size(), 1u);
  ExpectProgress(4);

  // The abort does not reach the next run, which stores its result beside the partial one.
  tool = Activate<HeartTool>();
  tool->RunSegmentation();
  EXPECT_GT(iterations, 4);
  ASSERT_THAT(NodeNames(), ElementsAre("scan", "Heart LV (aborted)", "Heart LV"));
  const Image* finished = dataOf("Heart LV");
  EXPECT_GE(DiceOf(finished, *phantom.truth), 0.9);
  ExpectProgress(4);

  // An aborted run after it leaves it as it is, and replaces only the earlier partial mask.
  const Image* partial = dataOf("Heart LV (aborted)");
  abortAt = iterations + 3;
  tool = Activate<HeartTool>();
  tool->RunSegmentation();
  EXPECT_EQ(iterations, abortAt);
  ASSERT_THAT(NodeNames(), ElementsAre("scan", "Heart LV (aborted)", "Heart LV"));
  EXPECT_EQ(dataOf("Heart LV"), finished);
  EXPECT_NE(dataOf("Heart LV (aborted)"), partial);
  EXPECT_GE(DiceOf(dataOf("Heart LV"), *phantom.truth), 0.9);
  ExpectProgress(4);
}

TEST_F(OrganTools, DropARunWhenTheUserPicksAnotherTool)
{
  WriteBlobModel(organs::kLeftLung, options.Path());
  Open(phantom.scan);
  HeartTool* tool = Activate<HeartTool>();
  AtThirdIteration([&] {
    tool->RunSegmentation();
    manager->ActivateTool(ToolManager::kNoTool);
    Activate<HeartTool>();
    Activate<ShapeBasedLeftLungSegmentationTool>();
  });

  tool->RunSegmentation();

  EXPECT_EQ(iterations, 3);
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_EQ(manager->GetActiveTool(), GetTool<ShapeBasedLeftLungSegmentationTool>());
  EXPECT_THAT(NodeNames(), ElementsAre("scan", "shape model"));
  ExpectProgress(4);

  Activate<HeartTool>()->RunSegmentation();
  EXPECT_THAT(messages, ElementsAre("new nodes", "finished"));
}

TEST_F(OrganTools, FillTheCurrentTimeStepAndKeepEachScansResultApart)
{
  const DataNode* series = Open(InTime(*phantom.scan, 2));
  GoToTimeStep(2);
  HeartTool* tool = Activate<HeartTool>();
  AtThirdIteration([] { GoToTimeStep(0); });
  tool->RunSegmentation();

  const BlobPhantom other(organs::kHeartLV, MakeVector(5, 0, 5));
  const DataNode* still = Open(other.scan);
  GoToTimeStep(2);
  Activate<HeartTool>()->RunSegmentation();

  ASSERT_THAT(NodeNames(), ElementsAre("scan", "Heart LV", "scan", "Heart LV"));
  EXPECT_EQ(ResultBelow(still)->GetDimension(), 3u);
  EXPECT_GE(DiceOf(ResultBelow(still), *other.truth), 0.9);
  EXPECT_GE(DiceOf(ResultBelow(series), *phantom.truth, 2), 0.9);
  for (const unsigned step : {0, 1})
    EXPECT_EQ(ResultBelow(series)->ComputeScalarRange(step), std::pair(0.0, 0.0));
  const TimeSlicedGeometry& grid = *series->GetData()->GetTimeSlicedGeometry();
  const TimeSlicedGeometry& ofResult = *ResultBelow(series)->GetTimeSlicedGeometry();
  ASSERT_EQ(ofResult.GetTimeSteps(), 3u);
  for (const unsigned step : {0, 1, 2})
  {
    EXPECT_EQ(ofResult.GetGeometry3D(step)->GetIndexToWorldTransform(),
              grid.GetGeometry3D(step)->GetIndexToWorldTransform());
    EXPECT_EQ(ofResult.GetGeometry3D(step)->GetTimeBounds(), grid.GetGeometry3D(step)->GetTimeBounds());
  }
}

TEST_F(OrganTools, AskForFilesThatAreMissingOrDamaged)
{
  Open(phantom.scan);
  for (const bool damaged : {false, true})
  {
    if (damaged)
      for (const char* file : {kLiverModel.shapeFile, kLiverModel.appearanceFile})
        WriteFile(options / file, "no model");

    const ShapeModelTool* tool = Activate<ShapeBasedPellisTool>();

    EXPECT_THAT(std::exchange(messages, {}), ElementsAre("files missing"));
    const std::string shapeFile = damaged ? (options / kLiverModel.shapeFile).string() : kLiverModel.shapeFile;
    EXPECT_THAT(log.Messages(LogLevel::Error), Contains("Could not find shape file: " + shapeFile));
    // A file that the search did not find is not read.
    EXPECT_EQ(log.Messages(LogLevel::Warning).empty(), !damaged);
    EXPECT_EQ(tool->GetShapeModelDownloadURL(), "http://localhost:8000/data/ssm/Liver_SM.zip");
    EXPECT_EQ(manager->GetActiveTool(), tool);
    EXPECT_THAT(NodeNames(), ElementsAre("scan"));
    EXPECT_THAT(progress, IsEmpty());
    manager->ActivateTool(ToolManager::kNoTool);
  }
}

TEST_F(OrganTools, ReadBothFilesOfAModelFromOneDirectory)
{
  Open(phantom.scan);
  const TemporaryDirectory other;
  std::filesystem::rename(options / organs::kHeartLV.model.appearanceFile,
                          other / organs::kHeartLV.model.appearanceFile);
  StandardFileLocations::GetInstance()->AddDirectoryForSearch(other.Path());

  Activate<HeartTool>();

  StandardFileLocations::GetInstance()->RemoveDirectoryForSearch(other.Path());
  EXPECT_THAT(messages, ElementsAre("files missing"));
  EXPECT_THAT(log.Messages(LogLevel::Error),
              Contains("Could not find appearance file: " + std::string(organs::kHeartLV.model.appearanceFile)));
  EXPECT_THAT(NodeNames(), ElementsAre("scan"));
}

TEST_F(OrganTools, LoadNothingWithoutAnImage)
{
  Activate<ShapeBasedPellisTool>();
  EXPECT_THROW(Activate<HeartTool>()->RunSegmentation(), itk::ExceptionObject);

  EXPECT_EQ(log.Messages(LogLevel::Error).size(), 2u);
  EXPECT_THAT(messages, IsEmpty());
  EXPECT_THAT(NodeNames(), IsEmpty());
}

TEST(ModelFileCheck, NamesTheFileThatCannotBeLoaded)
{
  const TemporaryDirectory trained;
  WriteBlobModel(organs::kHeartLV, trained.Path());
  const std::string shapeName = kHeartLVModel.shapeFile, appearanceName = kHeartLVModel.appearanceFile;
  const std::string shape = ReadFile(trained / shapeName), appearance = ReadFile(trained / appearanceName);
  TrainingStamp stamp = 0;
  const ShapeStatistics statistics = ReadShapeFile(trained / shapeName, &stamp);
  ASSERT_NE(stamp, 0u);

  const struct
  {
    const char* name;
    std::function<void(const std::filesystem::path&)> damage;
    std::string error; ///< empty when the files load
  } cases[] = {
    {"whole", [](const auto&) {}, ""},
    {"no appearance file", [&](const auto& d) { std::filesystem::remove(d / appearanceName); },
     "The appearance file \"" + appearanceName + "\" cannot be loaded"},
    {"a shape file cut short", [&](const auto& d) { WriteFile(d / shapeName, shape.substr(0, shape.size() / 2)); },
     "The shape file \"" + shapeName + "\" cannot be loaded"},
    {"two trainings", [&](const auto& d) { WriteShapeFile(d / shapeName, statistics, stamp + 1); },
     "The appearance file \"" + appearanceName + "\" cannot be loaded: it comes from another training"},
  };
  for (const auto& [name, damage, error] : cases)
  {
    SCOPED_TRACE(name);
    const TemporaryDirectory directory;
    WriteFile(directory / shapeName, shape);
    WriteFile(directory / appearanceName, appearance);
    damage(directory.Path());
    if (error.empty())
      EXPECT_NO_THROW(CheckModelFiles(kHeartLVModel, directory.Path()));
    else
      EXPECT_THAT([&] { CheckModelFiles(kHeartLVModel, directory.Path()); }, ThrowsError(error));
  }
}

} // namespace
} // namespace vesk
