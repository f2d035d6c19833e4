#include "apps/workbench/Launcher.h"
#include "phantoms/VesselPhantom.h"
#include "platform/data/Surface.h"
#include "platform/framework/WorkbenchPage.h"
#include "platform/framework/WorkbenchWindow.h"
#include "platform/io/ImageFiles.h"
#include "platform/qt/QveskSceneView.h"
#include "platform/qt/QveskStdMultiWidgetEditor.h"
#include "platform/rendering/RenderingManager.h"
#include "tests/formatfiles/FormatFiles.h"
#include "tests/workbench/WorkbenchFixture.h"
#include "vessels/data/VesselTreeData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QProcess>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <numbers>
#include <random>

namespace vesk::test
{
namespace
{

using phantoms::Capsule;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

const Point3D kCenter = MakePoint(32, 32, 32);
constexpr double kBallRadius = 10;
constexpr double kBallML = 4.0 / 3 * std::numbers::pi * kBallRadius * kBallRadius * kBallRadius / 1000;
const Capsule kBall{kCenter, kCenter + MakeVector(0, 0, 1e-6), kBallRadius};

/// A cube of 64 mm in voxels of 1 × 1 × 2 mm.
Image::Pointer Paint(const std::vector<Capsule>& shapes, short inside, short outside, int noise = 0)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<short>(), {64, 64, 32});
  image->GetGeometry()->SetSpacing(MakeVector(1, 1, 2));

  std::minstd_rand random(1);
  long offset = 0;
  for (short& voxel : image->GetVoxels<short>())
  {
    const Point3D point = image->GetGeometry()->VoxelToWorld({offset % 64, offset / 64 % 64, offset / (64 * 64)});
    const bool covered = std::ranges::any_of(shapes, [&](const Capsule& s) { return s.DistanceTo(point) <= s.radius; });
    voxel = static_cast<short>((covered ? inside : outside) + static_cast<int>(random() % (2 * noise + 1)) - noise);
    ++offset;
  }
  return image;
}

double ValueAt(const DataNode& node, const Point3D& point)
{
  const Image& image = *node.GetDataAs<Image>();
  return image.GetPixelValue(image.GetGeometry()->WorldToVoxel(point));
}

class Workbench : public WorkbenchFixture
{
protected:
  std::filesystem::path Scan(const std::string& name = "scan.nii") const
  {
    return Write(*Paint({kBall}, 30, 110, 8), name);
  }
  Host::Files ScanAndMask() const { return {.demo = {}, .others = {Scan(), Write(*Paint({kBall}, 1, 0), "ball.nii")}}; }
  static Host::Files Only(const std::filesystem::path& path) { return {.demo = {}, .others = {path}}; }

  void OutlineBall() const
  {
    std::vector<Point3D> outline;
    for (double angle = 0; angle < 2 * std::numbers::pi; angle += 0.2)
      outline.push_back(kCenter + MakeVector(std::cos(angle), std::sin(angle), 0) * (kBallRadius + 1));
    Click("Homogeneous Tumor");
    DragInSlice(outline);
  }
};

TEST(WorkbenchCommand, SaysInOneLineThatThereIsNoDisplay)
{
  QProcess command;
  command.setEnvironment({"LANG=C"});
  command.start((PluginDirectory() / "../../bin/vantor-workbench").c_str(), QStringList());
  ASSERT_TRUE(command.waitForFinished(-1));
  EXPECT_EQ(command.exitCode(), 1);
  EXPECT_EQ(command.readAllStandardError().toStdString(), "The workbench needs a display, and there is none.\n");
}

TEST_F(Workbench, ArrangesTheSegmentationPerspective)
{
  Launch(Only(Scan()), [&] {
    const QSizeF page = m_Window->GetActivePage().size();
    const auto folderOf = [&](const char* view) { return View(view).parentWidget()->parentWidget()->size(); };
    EXPECT_NEAR(folderOf("segmentation").width() / page.width(), 0.30, 0.02);
    EXPECT_NEAR(folderOf("datamanager").height() / page.height(), 0.20, 0.02);
    EXPECT_NEAR(folderOf("segmentation").height() / page.height(), 0.62, 0.05);

    EXPECT_EQ(GetWorkspace().GetToolManager().GetTools().size(), 19u);
    for (const Tool* tool : GetWorkspace().GetToolManager().GetTools())
      EXPECT_FALSE(Button(tool->GetName()).icon().isNull()) << tool->GetName();

    auto* switcher = View("perspectiveswitcher").findChild<QComboBox*>();
    EXPECT_EQ(switcher->count(), 8);
    QTest::keyClick(switcher, Qt::Key_Down);
    Settle();
    EXPECT_EQ(m_Window->GetActivePage().GetPerspective()->id, kPerspectives + "volumevisualization");
    EXPECT_EQ(m_Window->size(), QSize(1000, 770));
    EXPECT_TRUE(Editor().isVisible());
  });
}

TEST_F(Workbench, StepsThroughSlicesAndTimeAndMeasuresTheStepOnShow)
{
  const Image::Pointer beating = Paint({}, 0, 0);
  beating->Expand(3);
  std::fill_n(beating->GetVoxels<short>(0).begin(), 500, 1);
  std::fill_n(beating->GetVoxels<short>(2).begin(), 1500, 1);

  Launch({.demo = {}, .others = {Scan(), Write(*beating, "heart.nii")}}, [&] {
    const QList<QSlider*> sliders = View("imagenavigator").findChildren<QSlider*>();
    const auto slider = [&](const QString& name) {
      return *std::ranges::find(sliders, name, &QWidget::accessibleName);
    };

    slider("Axial")->setValue(5);
    EXPECT_EQ(Editor().GetSliceNavigator()->GetPosition()[2], 10);
    DragInSlice({MakePoint(20, 40, 10)});
    EXPECT_EQ(slider("Sagittal")->value(), 20);
    EXPECT_EQ(slider("Coronal")->value(), 40);

    EXPECT_THAT(Measures(), StartsWith("heart: 1.00 ml at time step 0"));
    slider("Time")->setValue(2);
    Settle();
    EXPECT_THAT(Measures(), StartsWith("heart: 3.00 ml at time step 2"));

    Click("Liver Correction Tool");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("first time step")));
  });
}

TEST_F(Workbench, ShowsOnlyTheScanThatTheToolsWorkOn)
{
  Launch(ScanAndMask(), [&] {
    OutlineBall();
    AnswerFileDialog(Scan("other.nii"));
    ChooseFromMenu("Open…");
    EXPECT_EQ(Editor().GetReferenceNode(), &Node("other"));
    EXPECT_FALSE(Node("scan").IsVisible() || Node("Lesion_1").IsVisible() || Node("ball").IsVisible());

    SelectNode("Lesion_1");
    EXPECT_EQ(GetWorkspace().GetToolManager().GetReferenceData(0), &Node("scan"));
    EXPECT_TRUE(Node("scan").IsVisible() && Node("Lesion_1").IsVisible() && Node("ball").IsVisible());
    EXPECT_FALSE(Node("other").IsVisible());

    // A mask from a file has no parent, and goes with the scan that was on show when it was opened.
    AnswerFileDialog(Scan("third.nii"));
    ChooseFromMenu("Open…");
    SelectNode("ball");
    EXPECT_EQ(GetWorkspace().GetToolManager().GetReferenceData(0), &Node("scan"));
    EXPECT_EQ(GetWorkspace().GetToolManager().GetWorkingData(0), &Node("ball"));
    EXPECT_TRUE(Node("scan").IsVisible() && Node("ball").IsVisible());
    EXPECT_FALSE(Node("third").IsVisible());
  });
}

TEST_F(Workbench, ShowsAndSavesACurveModel)
{
  WriteFile(m_Directory / "ring.vcm", kCurveModelFile);

  Launch({.demo = {}, .others = {Scan(), m_Directory / "ring.vcm"}}, [&] {
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "ring"));
    SelectNode("ring");
    AnswerFileDialog(m_Directory / "saved");
    ChooseFromMenu("Save…");
    EXPECT_EQ(ReadFile(m_Directory / "saved.vcm"), kCurveModelFile);
  });
}

TEST_F(Workbench, TellsWhyAFileCannotBeReadOrWritten)
{
  WriteFile(m_Directory / "broken.nii", "no image");
  Launch(Only(Scan()), [&] {
    AnswerFileDialog(m_Directory / "broken.nii");
    ChooseFromMenu("Open…");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("broken.nii")));
    EXPECT_THAT(ListedNodes(), ElementsAre("scan"));

    OutlineBall();
    AnswerFileDialog(m_Directory / "lesion.unknown");
    ChooseFromMenu("Save…");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("lesion.unknown")));
    EXPECT_EQ(GetWorkspace().GetUnsaved(GetWorkspace().GetStorage().GetAll()).size(), 1u);
  });
}

TEST_F(Workbench, NamesWhatASceneHasLost)
{
  WriteFile(m_Directory / "plan.mvs", "<SceneObject DependenyUID='kept'/>"
                                      "<SceneObject DependenyUID='lost' file='tumour.vtp' type='Surface'/>");
  Launch(Only(Scan()), [&] {
    AnswerFileDialog(m_Directory / "plan.mvs");
    ChooseFromMenu("Open…");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("tumour.vtp")));
    EXPECT_EQ(ListedNodes().size(), 2u);
  });
}

TEST_F(Workbench, AsksBeforeAnUnsavedResultIsLost)
{
  Launch(Only(Scan()), [&] {
    OutlineBall();
    SelectNode("scan");
    AnswerQuestion(QMessageBox::Cancel);
    Click("Remove");
    AnswerQuestion(QMessageBox::Cancel);
    EXPECT_FALSE(m_Window->close());
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "Lesion_1", "segmentation diameter"));

    AnswerQuestion(QMessageBox::Save);
    AnswerFileDialog(m_Directory / "kept");
    Click("Remove");
    EXPECT_TRUE(exists(m_Directory / "kept.nii.gz"));
    ASSERT_TRUE(GetWorkspace().GetStorage().GetAll().empty());
    EXPECT_TRUE(m_Window->close());
  });
}

TEST_F(Workbench, HidesANodeAndRendersItAsAVolume)
{
  Launch(ScanAndMask(), [&] {
    SelectNode("scan");
    Click("Volume Rendering");
    EXPECT_EQ(Node("scan").GetBoolProperty("volumerendering"), true);
    QTest::keyClick(View("datamanager").findChild<QTreeWidget*>(), Qt::Key_Space);
    Settle();
    EXPECT_FALSE(Node("scan").IsVisible());
    EXPECT_TRUE(Node("ball").IsVisible());
    EXPECT_TRUE(m_Window->close()) << "nothing is unsaved";
  });
}

TEST_F(Workbench, SaysWhatAToolLacks)
{
  Launch({}, [&] {
    Click("Liver");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("needs a scan")));
    EXPECT_FALSE(Button("Liver").isChecked());

    GetWorkspace().Open(Scan());
    for (const char* tool : {"Liver Correction Tool", "Lymph Node Correction", "Tumor Correction"})
    {
      Click(tool);
      EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("as the working node")));
      EXPECT_FALSE(GetWorkspace().GetToolManager().GetActiveTool());
    }

    Click("Plane VOI tool");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("Volume Rendering")));
  });
}

TEST_F(Workbench, MeasuresALesionAndFollowsItsMask)
{
  Launch(Only(Scan()), [&] {
    OutlineBall();
    EXPECT_NEAR(Measure("Lesion_1"), kBallML, 0.15 * kBallML);
    EXPECT_NEAR(Measure("slice"), 2 * kBallRadius, 1.5);

    Image& mask = *Node("Lesion_1").GetDataAs<Image>();
    mask.VisitVoxels([](auto voxels) {
      std::ranges::fill(voxels, 0);
      std::fill_n(voxels.begin(), 10, 1);
    });
    mask.Modified();
    DragInSlice({kCenter});
    EXPECT_EQ(Measures(), "Lesion_1: 0.02 ml\nLargest diameter in a slice: 9.0 mm");
  });
}

TEST_F(Workbench, ShowsOnlyWhatIsLeftOfACorrectedLesion)
{
  Launch(Only(Scan()), [&] {
    OutlineBall();
    const double before = Measure("Lesion_1");
    const std::size_t nodes = GetWorkspace().GetStorage().GetAll().size();

    Click("Tumor Correction");
    DragInSlice({kCenter + MakeVector(-11, 6, 0), kCenter + MakeVector(0, 6, 0), kCenter + MakeVector(11, 6, 0)});
    // No cut through the uniform ball is cheaper than the one around it, so the stroke leaves the lesion whole.
    EXPECT_NEAR(Measure("Lesion_1"), before, 0.05 * before);
    EXPECT_FALSE(Node("diffImage").IsVisible());
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "Lesion_1", "segmentation diameter"));

    Click("Tumor Correction");
    EXPECT_EQ(GetWorkspace().GetStorage().GetAll().size(), nodes);
  });
}

TEST_F(Workbench, KeepsALesionThatItsBoxCutsOffAPartWhenItIsSavedAndOpenedAgain)
{
  // A tube of 12 mm across and 40 mm long, outlined on its cross-section: the box reaches 9 mm above and below.
  const Capsule tube{kCenter - MakeVector(0, 0, 20), kCenter + MakeVector(0, 0, 20), 6};
  Launch(Only(Write(*Paint({tube}, 30, 110, 8), "scan.nii")), [&] {
    std::vector<Point3D> outline;
    for (double angle = 0; angle < 2 * std::numbers::pi; angle += 0.2)
      outline.push_back(kCenter + MakeVector(std::cos(angle), std::sin(angle), 0) * 7);
    Click("Homogeneous Tumor");
    DragInSlice(outline);
    const std::string shown = Measures();
    const std::size_t at = shown.find("\nOnly the part within its box, which cuts it off at the faces -z");
    ASSERT_NE(at, std::string::npos) << shown;
    const std::string cut = shown.substr(at);

    for (const char* name : {"tube.nii.gz", "tube.mha"})
    {
      SelectNode("Lesion_1");
      AnswerFileDialog(m_Directory / name);
      ChooseFromMenu("Save…");
      EXPECT_THAT(TakeMessages(), ElementsAre()) << name;
      GetWorkspace().Open(m_Directory / name);
      Settle();
      SelectNode("tube");
      EXPECT_THAT(Measures(), AllOf(StartsWith("tube: "), HasSubstr(cut))) << name;
      GetWorkspace().GetStorage().Remove(&Node("tube"));
    }
  });
}

TEST_F(Workbench, PaintsARegionIntoANewMask)
{
  Launch(Only(Write(*Paint({kBall}, 30, 110), "scan.nii")), [&] {
    Click("Fast Marching");
    Click("Fast Marching");
    EXPECT_THAT(ListedNodes(), ElementsAre("scan"));

    Click("Fast Marching");
    DragInSlice({kCenter});
    Click("Fast Marching");
    EXPECT_EQ(ValueAt(Node("Region"), kCenter + MakeVector(5, 0, 0)), 1);
    EXPECT_EQ(ValueAt(Node("Region"), kCenter + MakeVector(12, 0, 0)), 0);
    EXPECT_GT(Measure("Region"), 0);
  });
}

TEST_F(Workbench, WarnsOfAMaskThatTheScanCutsOff)
{
  // The ball's voxels lie at z = 24 to 40, and the scan's third and third-last slices at 4 and 58.
  const std::pair<double, bool> shifts[] = {{-22, true}, {-20, false}, {18, false}, {20, true}};
  const Capsule ball{kBall.from, kBall.to, 9};
  Launch(Only(Scan()), [&] {
    for (const auto& [shift, isCut] : shifts)
    {
      const Image::Pointer mask = Paint({ball}, 1, 0);
      mask->GetGeometry()->SetOrigin(MakePoint(0, 0, shift));
      GetWorkspace().Open(Write(*mask, "organ.nii"));
      Settle();
      EXPECT_EQ(Measures().find("reaches the edge of the scan") != std::string::npos, isCut) << shift;
    }

    // Seen against a scan that reaches 30 mm lower, and on which a tool is at work, it would lie well inside.
    const Image::Pointer lower = Paint({kBall}, 30, 110);
    lower->GetGeometry()->SetOrigin(MakePoint(0, 0, -30));
    GetWorkspace().Open(Write(*lower, "lower.nii"));
    Click("Fast Marching");
    SelectNode("organ");
    EXPECT_THAT(Measures(), HasSubstr("reaches the edge of the scan"));
  });
}

TEST_F(Workbench, KeepsAToolsWarningInSightUntilTheNextAttempt)
{
  Launch(ScanAndMask(), [&] {
    Click("Liver Correction Tool");
    DragInSlice({MakePoint(4, 4, 32), MakePoint(6, 6, 32)});
    EXPECT_THAT(ShownWarnings(), HasSubstr("Too far away"));
    DragInSlice({kCenter + MakeVector(kBallRadius, 0, 0)});
    EXPECT_EQ(ShownWarnings(), "");
  });
}

TEST_F(Workbench, StoresACorrectionBesideTheMask)
{
  const Point3D rim = kCenter + MakeVector(kBallRadius, 0, 0), beyond = rim + MakeVector(3, 0, 0);
  Launch(ScanAndMask(), [&] {
    Click("Liver Correction Tool");
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "ball"));
    Click("Liver Correction Tool");
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "ball"));
    EXPECT_TRUE(Node("ball").IsVisible());

    Click("Liver Correction Tool");
    DragInSlice({rim, rim + MakeVector(5, 0, 0)});
    Click("Liver Correction Tool");
    EXPECT_EQ(GetWorkspace().GetSelected(), &Node("ball corrected"));
    EXPECT_EQ(ValueAt(Node("ball corrected"), beyond), 1);
    EXPECT_EQ(ValueAt(Node("ball"), beyond), 0);

    for (double x = 20; x < 30; ++x)
      for (double y = 20; y < 45; ++y)
        EXPECT_EQ(ValueAt(Node("ball corrected"), MakePoint(x, y, 32)), ValueAt(Node("ball"), MakePoint(x, y, 32)));
  });
}

TEST_F(Workbench, StoresACorrectionWhereItWasDraggedOnAnObliqueMirroredScan)
{
  // No index axis runs along a world axis, and the first one is mirrored.
  Matrix3D mirror = Matrix3D::GetIdentity();
  mirror(0, 0) = -1;
  const AffineTransform3D motion{
    AffineTransform3D::Rotation(MakePoint(0, 0, 0), MakeVector(1, 2, 3), 0.5).matrix * mirror, MakeVector(-100, 40, 7)};
  const auto onGrid = [&](Image::Pointer image) {
    image->GetGeometry()->Compose(motion);
    return image;
  };
  const auto at = [&](double x, double y, double z) { return motion.TransformPoint(kCenter + MakeVector(x, y, z)); };
  const Point3D rim = at(kBallRadius, 0, 0);

  Launch(
    {.demo = {},
     .others = {Write(*onGrid(Paint({kBall}, 30, 110, 8)), "scan.nii"),
                Write(*onGrid(Paint({kBall}, 1, 0)), "ball.nii")}},
    [&] {
      Click("Liver Correction Tool");
      DragInSlice({rim, at(kBallRadius + 5, 0, 0)});
      Click("Liver Correction Tool");
      const Image& before = *Node("ball").GetDataAs<Image>();
      const Image& after = *Node("ball corrected").GetDataAs<Image>();
      ASSERT_EQ(after.GetGeometry()->GetIndexToWorldTransform(), before.GetGeometry()->GetIndexToWorldTransform());
      for (const double x : {kBallRadius + 1, kBallRadius + 4})
        EXPECT_EQ(ValueAt(Node("ball corrected"), at(x, 0, 0)), 1) << x;
      EXPECT_EQ(ValueAt(Node("ball corrected"), at(kBallRadius + 6, 0, 0)), 0);

      // Far from the drag, the mask comes back voxel for voxel.
      for (long z = 0; z < 32; ++z)
        for (long y = 0; y < 64; ++y)
          for (long x = 0; x < 64; ++x)
            if (after.GetGeometry()->VoxelToWorld({x, y, z}).EuclideanDistanceTo(rim) > 15)
            {
              ASSERT_EQ(after.GetPixelValue({x, y, z}), before.GetPixelValue({x, y, z})) << x << ' ' << y << ' ' << z;
            }
    });
}

TEST_F(Workbench, MeasuresALymphNodeAsItIsDragged)
{
  const Point3D rim = kCenter + MakeVector(kBallRadius, 0, 0);
  Launch(ScanAndMask(), [&] {
    Click("Lymph Node Correction");
    const double before = Measure("ball");
    EXPECT_NEAR(before, kBallML, 0.05 * kBallML);

    DragInSlice({rim, rim + MakeVector(5, 0, 0)});
    EXPECT_GT(Measure("ball"), before);
    // The diameter runs between voxel centres, so the dragged ball reads its diameter plus the drag.
    EXPECT_NEAR(Measure("3-D"), 2 * kBallRadius + 5, 1);
    EXPECT_EQ(GetWorkspace().GetUnsaved({&Node("ball")}).size(), 1u);
  });
}

TEST_F(Workbench, GrowsAVesselIntoANodeOfItsOwnAndStoresItsTree)
{
  const Point3D root = MakePoint(32, 8, 32), fork = MakePoint(32, 30, 32);
  const Point3D left = MakePoint(50, 54, 32), right = MakePoint(14, 54, 32);
  const auto scan = Paint({{root, fork, 3}, {fork, left, 3}, {fork, right, 3}}, 220, 60);
  Host::Files files = ScanAndMask();
  files.others.front() = Write(*scan, "scan.nii");

  Launch(files, [&] {
    const BaseData* ball = Node("ball").GetData();
    Click("Liver Vessel Segmentation Tool");
    DragInSlice({root});
    Click("Liver Vessel Segmentation Tool");
    EXPECT_EQ(Node("ball").GetData(), ball);
    const ArVesselTree tree = Node("Vessel tree").GetDataAs<VesselTreeData>()->GetTree();
    for (const Point3D& tip : {left, right})
      EXPECT_TRUE(std::ranges::any_of(VesselTreeTools::Vessels(tree), [&](const Vessel* vessel) {
        const VesselPoint end = vessel->GetLastPoint();
        return tip.EuclideanDistanceTo(MakePoint(end.x, end.y, end.z)) < 5;
      }));

    Click("Liver Vessel Segmentation Tool");
    Click("Liver Vessel Segmentation Tool");
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "Vessels", "Vessel tree", "ball"));

    SelectNode("Vessel tree");
    AnswerFileDialog(m_Directory / "tree");
    Click("Save…");
    EXPECT_TRUE(GetWorkspace().Open(m_Directory / "tree.ves").at(0)->GetDataAs<VesselTreeData>());
  });
}

TEST_F(Workbench, OffersOneResectionPlaneToAllThreeTools)
{
  Launch(ScanAndMask(), [&] {
    Click("Rotation");
    Click("Translation");
    EXPECT_THAT(ListedNodes(), ElementsAre("scan", "Resection plane", "ball"));
    const Geometry3D& plane = *Node("Resection plane").GetData()->GetGeometry();
    EXPECT_LT(plane.GetCenter().EuclideanDistanceTo(kCenter), 1e-3);

    QWidget& scene = *Editor().GetSceneView();
    Drag(scene, {scene.rect().center(), scene.rect().center() + QPoint(30, 0)});
    EXPECT_GT(plane.GetCenter()[0], kCenter[0] + 3);

    Click("Liver Correction Tool");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("is not closed")));
  });
}

} // namespace
} // namespace vesk::test
