#include "platform/data/Image.h"
#include "platform/pipeline/GuiThread.h"
#include "platform/pipeline/ProgressBar.h"
#include "platform/pipeline/SegmentationSink.h"
#include "tests/support/Capture.h"

#include <future>

namespace vesk
{
namespace
{

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

/// Makes this thread the GUI thread, with an event loop that the test turns by hand, for one task.
class EventLoop
{
public:
  EventLoop()
  {
    SetGuiThreadDispatcher([this](std::function<void()> task) { m_Task.set_value(std::move(task)); });
  }
  ~EventLoop() { SetGuiThreadDispatcher({}); }

  void RunTask() { m_Task.get_future().get()(); }

private:
  std::promise<std::function<void()>> m_Task;
};

class Scripted : public SegmentationSink
{
public:
  VESK_CLASS(Scripted, SegmentationSink);
  VESK_NEW_ALGORITHM();

  std::function<bool()> work = [] { return true; };

protected:
  bool ThreadedUpdateFunction() override { return work(); }

  void ThreadedUpdateSuccessful() override
  {
    if (!LookForPointerTargetBelowGroupNode("result"))
    {
      const auto node = DataNode::New();
      node->SetName("result");
      InsertBelowGroupNode(node);
    }
    Superclass::ThreadedUpdateSuccessful();
  }
};

class Background : public testing::Test
{
protected:
  Background()
  {
    storage->Add(group);
    algorithm->SetDataStorage(storage);
    algorithm->SetPointerParameter("Input", Image::New());
    algorithm->SetPointerParameter("Group node", group);
    algorithm->FinishedMessage.AddListener(
      this, [this](bool success) { endings.emplace_back(success, std::this_thread::get_id()); });
  }

  const DataStorage::Pointer storage = DataStorage::New();
  const DataNode::Pointer group = DataNode::New();
  Scripted::Pointer algorithm = Scripted::New();
  std::vector<std::pair<bool, std::thread::id>> endings;
};

TEST_F(Background, RunsOnAWorkerAndEndsOnTheGuiThreadEvenWhenLetGo)
{
  EventLoop loop;
  std::promise<void> go;
  algorithm->work = [&] {
    go.get_future().wait();
    return !MayTouchGui();
  };
  std::thread::id destroyer;
  algorithm->AddObserver(itk::DeleteEvent(), [&](const itk::EventObject&) { destroyer = std::this_thread::get_id(); });

  ASSERT_TRUE(algorithm->StartAlgorithm());
  EXPECT_FALSE(algorithm->StartAlgorithm());
  algorithm = nullptr;
  go.set_value();
  loop.RunTask();

  EXPECT_THAT(endings, ElementsAre(Pair(true, std::this_thread::get_id())));
  EXPECT_NE(storage->GetNamedDerivedNode("result", group), nullptr);
  EXPECT_EQ(destroyer, std::this_thread::get_id());
}

TEST_F(Background, WaitingOnTheGuiThreadRunsTheHookOnce)
{
  EventLoop loop;
  EXPECT_TRUE(algorithm->StartBlockingAlgorithm());
  EXPECT_EQ(endings.size(), 1u);
  loop.RunTask();
  EXPECT_EQ(endings.size(), 1u);
}

TEST_F(Background, AnExceptionInTheWorkOrTheHookIsALoggedFailure)
{
  const test::LogCapture log;
  algorithm->work = [&] { return algorithm->GetParameter<int>("Show result") > 0; };
  EXPECT_FALSE(algorithm->StartBlockingAlgorithm());

  algorithm->work = [] { return true; };
  storage->Remove(group);
  EXPECT_FALSE(algorithm->StartBlockingAlgorithm());

  EXPECT_THAT(endings, ElementsAre(Pair(false, testing::_), Pair(false, testing::_)));
  EXPECT_THAT(log.Messages(), ElementsAre(HasSubstr("There is no parameter \"Show result\""), HasSubstr("parent")));
}

TEST_F(Background, DoesNotStartWithoutItsInputs)
{
  algorithm->SetPointerParameter("Input", DataNode::New());
  EXPECT_FALSE(algorithm->StartAlgorithm());

  algorithm->Reset();
  EXPECT_FALSE(algorithm->StartAlgorithm());
  EXPECT_THROW(algorithm->GetPointerParameter<Image>("Input"), std::invalid_argument);
}

TEST(ProgressBar, AddsUpNestedWorkAndStartsAgainWhenDone)
{
  ProgressBar* bar = ProgressBar::GetInstance();
  std::vector<std::pair<unsigned, unsigned>> reports;
  bar->ProgressChanged.AddListener(&reports, [&](unsigned done, unsigned total) { reports.emplace_back(done, total); });

  bar->AddStepsToDo(2);
  bar->Progress();
  bar->AddStepsToDo(3);
  bar->Progress(10);
  bar->Progress();
  bar->AddStepsToDo(1);
  bar->Progress();
  bar->ProgressChanged.RemoveListeners(&reports);

  EXPECT_THAT(reports, ElementsAre(Pair(0, 2), Pair(1, 2), Pair(1, 5), Pair(5, 5), Pair(0, 1), Pair(1, 1)));
}

} // namespace
} // namespace vesk
