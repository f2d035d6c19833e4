#include "pipelines/tasks/DemoThreadPool.h"
#include "tests/support/Capture.h"

#include <latch>

namespace vesk::test
{
namespace
{

using testing::HasSubstr;

struct Depth : itk::TPTaskInfo
{
  int levelsBelow = 0;
};

struct Task : itk::TPTask
{
  static Pointer Make(
    int levelsBelow, std::function<void()> action = [] {})
  {
    const auto depth = Adopt(new Depth);
    depth->levelsBelow = levelsBelow;
    const auto task = Adopt(new Task);
    task->m_TaskInfo = depth;
    task->action = std::move(action);
    return task;
  }

  void DoAction() override { action(); }

  std::function<void()> action;
};

/// Follows each task with two of the level below.
struct FanOutPool : itk::tasks::ThreadPool
{
  void CreateNewTasks(itk::TPTaskInfo& info) override
  {
    const int levelsBelow = dynamic_cast<Depth&>(info).levelsBelow;
    for (int child = 0; child < 2 && levelsBelow > 0; ++child)
      EnqueueTask(Task::Make(levelsBelow - 1));
  }
};

TEST(ThreadPool, FinishesAllFollowUpTasksInEveryRun)
{
  for (const unsigned workers : {0, 1, 8})
  {
    const auto pool = Adopt(new FanOutPool);
    for (const unsigned run : {1, 2})
    {
      pool->EnqueueTask(Task::Make(10));
      pool->Run(workers);
      EXPECT_EQ(pool->GetRunnedTasks(), run * 2047) << workers << " workers";
    }
    EXPECT_EQ(pool->GetReferenceCount(), 1);
  }
}

TEST(ThreadPool, RunsTasksSideBySide)
{
  constexpr int kWorkers = 4;
  std::latch allStarted(kWorkers);
  const auto pool = Adopt(new FanOutPool);
  for (int i = 0; i < kWorkers; ++i)
    pool->EnqueueTask(Task::Make(0, [&] { allStarted.arrive_and_wait(); }));
  pool->Run(kWorkers);
  EXPECT_EQ(pool->GetRunnedTasks(), 4u);
}

TEST(ThreadPool, StopsWorkersThatHaveNotBegun)
{
  const auto pool = itk::tasks::ThreadPool::New();
  for (int run = 0; run < 50; ++run)
    pool->Run(8);
  EXPECT_EQ(pool->GetRunnedTasks(), 0u);
}

TEST(ThreadPool, ThrowsAfterAFailedTaskAndCanRunAgain)
{
  for (const unsigned workers : {1, 8})
  {
    const StreamCapture out(std::cout);
    const auto pool = Adopt(new FanOutPool);
    pool->EnqueueTask(Task::Make(6));
    pool->EnqueueTask(Task::Make(0, [] { throw std::runtime_error("failed"); }));
    EXPECT_THAT([&] { pool->Run(workers); }, ThrowsError("Not all tasks might have been run!"));
    EXPECT_THAT(out.Text(), testing::MatchesRegex("WARNING: exception occured in thread [1-8]!\n"));

    pool->Run(workers);
    EXPECT_EQ(pool->GetRunnedTasks(), 127u);
  }
}

TEST(DemoThreadPool, StopsAtItsMaximumAndRefusesForeignTasks)
{
  const StreamCapture out(std::cout);
  const auto pool = itk::DemoThreadPool::New();
  pool->SetMaxSleepedSeconds(1);
  pool->EnqueueTask(itk::TPDemoTask::New());
  pool->Run(2);
  EXPECT_EQ(out.Text(), "Sleeping for 1 seconds...\n");

  const auto sleepless = itk::TPDemoTask::New();
  sleepless->SetSleepTime(0);
  pool->SetMaxSleepedSeconds(10);
  pool->EnqueueTask(sleepless);
  pool->Run(2);
  EXPECT_EQ(pool->GetRunnedTasks(), 2u) << "a task that slept 0 s has no follower";

  pool->EnqueueTask(itk::TPTask::New());
  EXPECT_THAT([&] { pool->Run(2); }, ThrowsError("itk::ERROR: Command("));
  EXPECT_THAT(out.Text(), HasSubstr("Wrong type of task info!\n"));
}

} // namespace
} // namespace vesk::test
