#include <cstdlib>
#include <thread>

#include "CoreFixture.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

using namespace eng;

TEST_F(CoreTest, WorkerReportsRunOnTheMainThreadInTheNextFrameInOrder) {
  MainThreadQueue::Clear();
  std::vector<int> order;
  std::thread::id ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&order, &ranOn, i] { order.push_back(i); ranOn = std::this_thread::get_id(); });
  });
  worker.join();
  EXPECT_TRUE(order.empty()) << "nothing runs on the worker";
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(CoreTest, MainThreadTasksThatThrowOrPostAgainDoNotStopTheFrame) {
  MainThreadQueue::Clear();
  LogCapture log;
  int ran = 0;
  MainThreadQueue::Post([] { throw std::runtime_error("bad reply"); });
  MainThreadQueue::Post([] { throw 7; });
  MainThreadQueue::Post([&] {
    ++ran;
    MainThreadQueue::Post([&] { ++ran; });  // waits for the next frame
  });
  Frames(1);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.Contains("main-thread task failed: bad reply"));
  EXPECT_TRUE(log.Contains("main-thread task failed: unknown error"));
  Frames(1);
  EXPECT_EQ(ran, 2);
  EXPECT_EQ(MainThreadQueue::Pending(), 0);
}

// A worker may still report while the process exits (after the objects made before it are gone): the queue
// lives to the very end, so the report is simply never run.
TEST(MainThreadQueueExit, AReportDuringExitIsSafe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, where the queue is made after the handler
  EXPECT_EXIT(
      {
        std::atexit([] { eng::MainThreadQueue::Post([] {}); });
        eng::MainThreadQueue::Post([] {});
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
