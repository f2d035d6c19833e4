#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/framework/WorkbenchWindow.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/qt/QveskSceneView.h"
#include "platform/qt/QveskSliceView.h"
#include "platform/qt/QveskStdMultiWidgetEditor.h"
#include "shapemodel/OrganModels.h"
#include "tests/workbench/WorkbenchFixture.h"

#include <Poco/Zip/Compress.h>
#include <itkIndexRange.h>

#include <QAbstractButton>
#include <QProcess>
#include <fstream>

namespace vesk::test
{
namespace
{

using phantoms::MaskImage;
using testing::ElementsAre;
using testing::HasSubstr;

double DiceOf(const Image& mask, const MaskImage& truth)
{
  return Dice(*CastToItkImage<MaskImage>(&mask), truth);
}

Point3D CentroidOf(const MaskImage& mask)
{
  Vector3D sum = MakeVector(0, 0, 0);
  double count = 0;
  for (const auto& voxel : itk::ImageRegionIndexRange<3>(mask.GetBufferedRegion()))
    if (mask.GetPixel(voxel))
    {
      sum += mask.TransformIndexToPhysicalPoint<double>(voxel).GetVectorFromOrigin();
      ++count;
    }
  return MakePoint(0, 0, 0) + sum / count;
}

/// Of the organ's model files, as a model server offers them.
void WriteModelArchive(const std::filesystem::path& models, const OrganModel& model,
                       const std::filesystem::path& archive)
{
  std::ofstream stream(archive, std::ios::binary);
  Poco::Zip::Compress compress(stream, /*seekableOut=*/true);
  for (const char* name : {model.shapeFile, model.appearanceFile})
    compress.addFile(Poco::Path((models / name).string()), Poco::Path(name));
  compress.close();
}

/// The share of a view's pixels that have the reddish hue of an organ.
double OrganShareOf(const QImage& picture)
{
  int count = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
    {
      const QColor color = picture.pixelColor(x, y);
      count += color.hsvSaturation() > 30 && color.hsvHue() >= 8 && color.hsvHue() <= 20;
    }
  return static_cast<double>(count) / (picture.width() * picture.height());
}

class Demo : public WorkbenchFixture
{
protected:
  /// The demo's own program makes the CT and trains the models, once for all tests.
  static Host::Files Files()
  {
    static const TemporaryDirectory demo;
    if (is_empty(demo.Path()))
      QProcess::execute((PluginDirectory() / "../../bin/vantor-liver").c_str(), {"--demo", demo.Path().c_str()});
    return {.demo = demo.Path(), .others = {}};
  }

  double LeastOrganShare() const
  {
    double least = OrganShareOf(Editor().GetSceneView()->grabFramebuffer());
    for (const ViewDirection direction : kViewDirections)
      least = std::min(least, OrganShareOf(Editor().GetSliceView(direction)->grab().toImage()));
    return least;
  }

  const phantoms::Torso m_Truth = phantoms::UnseenPatient();
};

TEST_F(Demo, FindsTheLiverAtOneClickAndALungFromWhereItIsPut)
{
  Launch(Files(), [&] {
    Editor().GetSliceNavigator()->SetPosition(MakePoint(115, 120, 115));
    EXPECT_LT(LeastOrganShare(), 0.002);

    Click("Liver");
    EXPECT_THAT(ListedNodes(), ElementsAre("Demo CT", "Liver"));
    EXPECT_GT(LeastOrganShare(), 0.02);
    const Image& liver = *Node("Liver").GetDataAs<Image>();
    EXPECT_GT(DiceOf(liver, *m_Truth.liver), 0.95);
    // The search takes in a little of the organ of the liver's grey value that touches it: 927 ml for 898.
    EXPECT_NEAR(Measure("Liver") * 1000 / MaskVolume(*m_Truth.liver), 1, 0.04);

    AnswerFileDialog(m_Directory / "liver");
    ChooseFromMenu("Save…");
    EXPECT_EQ(DiceOf(*ReadImageFile(m_Directory / "liver.nii.gz"), *CastToItkImage<MaskImage>(&liver)), 1);

    Click("Lung left");
    const Point3D model = Node("shape model").GetData()->GetGeometry()->GetCenter();
    const Point3D lung = CentroidOf(*m_Truth.leftLung);
    const Vector3D toLung = MakeVector(lung[0] - model[0], lung[1] - model[1], 0);
    DragInSlice({model, model + toLung}, Qt::ControlModifier);
    EXPECT_LT(Node("shape model").GetData()->GetGeometry()->GetCenter().EuclideanDistanceTo(model + toLung), 2);
    Click("Start segmentation");
    EXPECT_THAT(ListedNodes(), ElementsAre("Demo CT", "Liver", "Lung left"));
    EXPECT_GT(DiceOf(*Node("Lung left").GetDataAs<Image>(), *m_Truth.leftLung), 0.9);
  });
}

TEST_F(Demo, LocksAllButTheAbortButtonDuringARun)
{
  Launch(Files(), [&] {
    bool wasBusy = false;
    const auto duringRun = [&](bool busy) {
      if (!busy)
        return;
      wasBusy = true;
      EXPECT_FALSE(Button("Lung left").isEnabled() || Button("Remove").isEnabled());
      EXPECT_FALSE(m_Window->close());
      EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("still running")));
      Click("Abort segmentation");
      EXPECT_TRUE(GetWorkspace().IsBusy());
    };
    QObject::connect(&GetWorkspace(), &Workspace::BusyChanged, &Editor(), duringRun, Qt::QueuedConnection);

    Click("Liver");
    EXPECT_TRUE(wasBusy);
    EXPECT_FALSE(GetWorkspace().IsBusy());
    EXPECT_TRUE(Button("Lung left").isEnabled());
  });
}

TEST_F(Demo, ForgetsTheMissingModelOnceADownloadHasBroughtIt)
{
  const std::filesystem::path demo = *Files().demo;
  const TemporaryDirectory server;
  WriteModelArchive(demo / "models", kLeftLungModel, server / "LeftLung_SM.zip");
  const ScopedVariable serverVariable("VANTOR_MODEL_SERVER", "file://" + server.Path().string() + "/");
  Launch({.demo = {}, .others = {demo / "ct.nii"}}, [&] {
    AnswerQuestion(QMessageBox::Yes);
    Click("Lung left");
    ASSERT_TRUE(WaitFor([&] { return GetWorkspace().GetStorage().GetNamedNode("shape model"); }));
    Settle();
    EXPECT_EQ(ShownWarnings(), "");
    EXPECT_TRUE(exists(m_Directory / "options" / kLeftLungModel.shapeFile));
  });
}

TEST_F(Demo, KeepsItsModelsFromAnotherScan)
{
  Launch(Files(), [&] {
    Click("Lung left");
    GetWorkspace().Open(Write(*ITKImageImport(m_Truth.ct), "patient.nii"));
    for (const char* organ : {"Lung left", "Liver"})
    {
      AnswerQuestion(QMessageBox::No);
      Click(organ);
    }
    EXPECT_THAT(ListedNodes(), ElementsAre("Demo CT", "patient"));
  });
}

} // namespace
} // namespace vesk::test
