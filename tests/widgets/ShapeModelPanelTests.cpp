#include "organs/OrganTools.h"
#include "tests/organmodels/OrganFixture.h"
#include "tests/widgets/LoopbackServer.h"
#include "widgets/QveskDownloadDialog.h"
#include "widgets/QveskRegisterQXClasses.h"
#include "widgets/QveskShapeModelToolGUI.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <set>

namespace vesk
{
namespace
{

namespace fs = std::filesystem;
using test::BlobPhantom;
using test::LoopbackServer;
using test::WaitUntil;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using HeartTool = ShapeBasedHeartLVSegmentationTool;

/// Hosts the active tool's panel, as the workbench does.
class ShapeModelPanel : public test::OrganFixture
{
protected:
  ShapeModelPanel()
  {
    manager->ActiveToolChanged.AddListener(this, [this] {
      // As the workbench does, so that a panel on its way out no longer hears the tool.
      if (panel)
      {
        panel->SetTool(nullptr);
        panel->deleteLater();
      }
      if (QveskToolGUI* created = QveskToolGUI::CreateFor(manager->GetActiveTool(), window))
        (panel = created)->show();
    });
    for (Tool* tool : manager->GetTools())
      tool->GUIProcessEventsMessage.AddListener(this, [this] { ++iterations; });
    window.show();
  }
  ~ShapeModelPanel() override { manager->ActiveToolChanged.RemoveListeners(this); }

  QToolButton* Start() const { return panel->findChildren<QToolButton*>()[0]; }
  QToolButton* Abort() const { return panel->findChildren<QToolButton*>()[1]; }
  static void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

  /// "Start, Abort", where each is "on", "off" or "hidden".
  std::string Buttons() const
  {
    const auto state = [](const QWidget* button) {
      return std::string(!button->isVisible() ? "hidden" : button->isEnabled() ? "on" : "off");
    };
    return state(Start()) + ", " + state(Abort());
  }

  void AnswerNextQuestion(QMessageBox::StandardButton answer)
  {
    QTimer::singleShot(0, &window, [=] {
      auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_TRUE(question);
      EXPECT_EQ(question->text(), "This tool needs additional files.");
      Click(question->button(answer));
    });
  }

  /// The action comes from the event loop, and so only if the run lets that go on.
  void AtSecondIteration(Tool* tool, std::function<void()> action)
  {
    tool->GUIProcessEventsMessage.AddListener(this, [=, this] {
      if (iterations == 2)
        QTimer::singleShot(0, &window, action);
    });
  }

  /// Offers the organ's model, and further files, in one archive. The model's files are also left in `originals`.
  void Serve(const Organ& organ, std::vector<std::pair<std::string, std::string>> further = {})
  {
    test::WriteBlobModel(organ, originals.Path());
    for (const char* name : {organ.model.shapeFile, organ.model.appearanceFile})
      further.emplace_back(name, ReadFile(originals / name));
    Serve(test::HttpResponse("200 OK", test::Zip(further)));
  }

  /// With the second half of the appearance file missing.
  void ServeCutShort(const Organ& organ)
  {
    test::WriteBlobModel(organ, originals.Path());
    const std::string appearance = ReadFile(originals / organ.model.appearanceFile);
    Serve(test::HttpResponse("200 OK",
                             test::Zip({{organ.model.shapeFile, ReadFile(originals / organ.model.shapeFile)},
                                        {organ.model.appearanceFile, appearance.substr(0, appearance.size() / 2)}})));
  }

  void Serve(const std::string& response, LoopbackServer::Then then = LoopbackServer::Then::HangUp)
  {
    server.emplace(response, then);
    serverVariable.emplace("VANTOR_MODEL_SERVER", server->Url() + "/data/ssm/");
  }

  bool WaitUntilNoToolIsActive()
  {
    return WaitUntil([&] { return !manager->GetActiveTool(); });
  }

  const TemporaryDirectory originals;
  std::optional<LoopbackServer> server;
  std::optional<test::ScopedVariable> serverVariable;
  QWidget window;
  QPointer<QveskToolGUI> panel;
  int iterations = 0;
};

TEST_F(ShapeModelPanel, DownloadsAMissingModelAndSegmentsWithIt)
{
  const BlobPhantom phantom(organs::kHeartLV);
  Open(phantom.scan);
  Serve(organs::kHeartLV);
  AnswerNextQuestion(QMessageBox::Yes);
  HeartTool* tool = Activate<HeartTool>();
  EXPECT_EQ(Buttons(), "hidden, hidden");

  ASSERT_TRUE(WaitUntil([&] { return storage->GetNamedNode("shape model"); }));
  EXPECT_EQ(server->RequestedPath(), "/data/ssm/Heart_LV_SM.zip");
  for (const char* name : {kHeartLVModel.shapeFile, kHeartLVModel.appearanceFile})
    EXPECT_TRUE(ReadFile(options / name) == ReadFile(originals / name)) << name;
  EXPECT_EQ(Buttons(), "on, off");

  std::string buttonsAtEnd;
  tool->SegmentationFinishedMessage.AddListener(this, [&] { buttonsAtEnd = Buttons(); });
  Click(Start());
  ASSERT_TRUE(WaitUntilNoToolIsActive());
  EXPECT_EQ(buttonsAtEnd, "off, off");
  EXPECT_GE(test::DiceOf(storage->GetNamedNode("Heart LV")->GetDataAs<Image>(), *phantom.truth), 0.9);
}

TEST_F(ShapeModelPanel, AbortsARun)
{
  test::WriteBlobModel(organs::kHeartLV, options.Path());
  Open(BlobPhantom(organs::kHeartLV).scan);
  AtSecondIteration(Activate<HeartTool>(), [&] {
    EXPECT_EQ(Buttons(), "off, on");
    Click(Abort());
  });

  Click(Start());

  ASSERT_TRUE(WaitUntilNoToolIsActive());
  EXPECT_EQ(iterations, 3);
  EXPECT_THAT(NodeNames(), ElementsAre("scan", "Heart LV (aborted)"));
}

TEST_F(ShapeModelPanel, OffersStartAfterADownloadWhenTheLiverCannotBePlacedAutomatically)
{
  // Without lungs, the liver's automatic placement fails.
  Open(BlobPhantom(organs::kLiver).scan);
  Serve(organs::kLiver);
  AnswerNextQuestion(QMessageBox::Yes);
  Tool* tool = Activate<ShapeBasedPellisTool>();
  ASSERT_TRUE(WaitUntil([&] { return panel && Buttons() == "on, off"; }));
  EXPECT_EQ(manager->GetActiveTool(), tool);
  EXPECT_EQ(iterations, 0);
  EXPECT_THAT(NodeNames(), ElementsAre("scan", "shape model"));

  AtSecondIteration(tool, [&] {
    EXPECT_EQ(Buttons(), "off, on");
    Click(Abort());
  });
  Click(Start());

  ASSERT_TRUE(WaitUntilNoToolIsActive());
  EXPECT_EQ(iterations, 3);
  EXPECT_THAT(NodeNames(), ElementsAre("scan", "Liver (aborted)"));
}

TEST_F(ShapeModelPanel, MayBeDeletedDuringItsOwnRun)
{
  test::WriteBlobModel(organs::kHeartLV, options.Path());
  Open(BlobPhantom(organs::kHeartLV).scan);
  AtSecondIteration(Activate<HeartTool>(), [&] {
    manager->ActivateTool(ToolManager::kNoTool);
    delete panel;
  });

  Click(Start());

  ASSERT_TRUE(WaitUntilNoToolIsActive());
  EXPECT_THAT(NodeNames(), ElementsAre("scan"));
}

TEST_F(ShapeModelPanel, ReportsAFailedRunAndDeactivatesTheTool)
{
  test::WriteBlobModel(organs::kHeartLV, options.Path());
  const auto slice = Image::New();
  slice->Initialize(PixelType::Of<short>(), {20, 20});
  Open(slice);
  std::vector<std::string> shown;
  manager->ToolErrorMessage.AddListener(this, [&](const std::string& text) { shown.push_back(text); });
  Activate<HeartTool>();

  Click(Start());

  ASSERT_TRUE(WaitUntilNoToolIsActive());
  EXPECT_THAT(shown, ElementsAre(HasSubstr("This filter requires 3D or 3D+t images!")));
  EXPECT_EQ(log.Messages(LogLevel::Error), shown);
  EXPECT_THAT(NodeNames(), ElementsAre("scan"));
}

TEST_F(ShapeModelPanel, DoesNotPretendToRunWithoutAModel)
{
  Activate<HeartTool>();

  Click(Start());
  QCoreApplication::processEvents();

  EXPECT_FALSE(manager->GetActiveTool());
  EXPECT_THAT(log.Messages(LogLevel::Error), Contains(HasSubstr("No shape model has been loaded")));
}

TEST_F(ShapeModelPanel, SwitchesTheToolOffUnlessADownloadBringsItsModel)
{
  Open(BlobPhantom(organs::kHeartLV).scan);
  const struct
  {
    const char* name;
    QMessageBox::StandardButton answer;
    std::function<void()> serve;
    const char* shown; ///< by the dialog, which the user then cancels; none for a success
  } cases[] = {
    {"no", QMessageBox::No, [&] { Serve(organs::kHeartLV); }, nullptr},
    {"cancel", QMessageBox::Yes, [&] { Serve("HTTP/1.1 200 OK\r\n\r\n", LoopbackServer::Then::Stall); }, ""},
    {"another organ's model", QMessageBox::Yes, [&] { Serve(organs::kHeartRV); },
     "The archive does not hold \"LV_L750_T23.bsm\", a file of the model"},
    {"a damaged model", QMessageBox::Yes, [&] { ServeCutShort(organs::kHeartLV); },
     "The appearance file \"LV_L750_T23-Gauss_GP7n_cl.bap\" cannot be loaded"},
    {"the model and the preferences", QMessageBox::Yes,
     [&] {
       Serve(organs::kHeartLV, {{"workbench.ini", "[x]"}});
     },
     nullptr},
  };
  for (const auto& [name, answer, serve, shown] : cases)
  {
    SCOPED_TRACE(name);
    serve();
    AnswerNextQuestion(answer);
    Activate<HeartTool>();
    const QPointer dialog = panel->findChild<QveskDownloadDialog*>();

    if (answer == QMessageBox::No)
    {
      EXPECT_FALSE(dialog);
      EXPECT_EQ(server->RequestedPath(), "");
    }
    else if (shown)
    {
      EXPECT_EQ(Buttons(), "hidden, hidden");
      ASSERT_TRUE(WaitUntil([&] { return dialog->labelText().contains(shown) && !server->RequestedPath().empty(); }));
      EXPECT_TRUE(dialog->isVisible());
      EXPECT_TRUE(manager->GetActiveTool());
      Click(dialog->findChild<QPushButton*>());
      EXPECT_FALSE(dialog && dialog->isVisible());
    }
    else
    {
      ASSERT_TRUE(WaitUntil([&] { return storage->GetNamedNode("shape model"); }));
      EXPECT_EQ(manager->GetActiveTool(), GetTool<HeartTool>());
      EXPECT_EQ(Buttons(), "on, off");
      EXPECT_FALSE(fs::exists(options / "workbench.ini"));
      continue;
    }
    EXPECT_FALSE(manager->GetActiveTool());
    EXPECT_FALSE(fs::exists(options / kHeartLVModel.shapeFile));
  }
}

TEST_F(ShapeModelPanel, HearsOnlyItsPresentTool)
{
  HeartTool* tool = Activate<HeartTool>();
  tool->AutomaticSegmentationStartedMessage.Send();
  EXPECT_EQ(Buttons(), "hidden, on");

  panel->SetTool(nullptr);
  tool->AutomaticSegmentationStartedMessage.Send();
  Click(Start());
  QCoreApplication::processEvents();
  EXPECT_EQ(Buttons(), "on, off");
}

TEST_F(ShapeModelPanel, ComesWithIconsThatCanBeToldApart)
{
  std::set<QByteArray> pictures;
  const Organ* all[] = {
    &organs::kHeartLV,  &organs::kHeartRV,   &organs::kEndocardLV,      &organs::kEpicardLV,        &organs::kLiver,
    &organs::kLeftLung, &organs::kRightLung, &organs::kLeftHippocampus, &organs::kRightHippocampus, &organs::kProstate};
  for (const Organ* organ : all)
  {
    const QImage icon = QImage(organ->icon).convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(icon.isNull()) << organ->name;
    pictures.emplace(reinterpret_cast<const char*>(icon.bits()), icon.sizeInBytes());
  }
  EXPECT_EQ(pictures.size(), std::size(all));

  Activate<HeartTool>();
  EXPECT_THAT(Start()->icon().availableSizes(), Contains(QSize(11, 16)));
  EXPECT_THAT(Abort()->icon().availableSizes(), Contains(QSize(16, 16)));
}

TEST(RegisterQXClasses, LogsOnlyItsFirstCall)
{
  const test::LogCapture log;
  QveskRegisterQXClasses();
  QveskRegisterQXClasses();
  EXPECT_THAT(log.Messages(), ElementsAre("QveskRegisterQXClasses()"));
}

} // namespace
} // namespace vesk
