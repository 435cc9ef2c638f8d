#include "engine/Thread.h"

#include "engine/Application.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <atomic>
#include <cstdint>

namespace
{
// More stack than any machine can give: the thread cannot be created.
const size_t kImpossibleStack = SIZE_MAX / 2;

class ThreadTest : public ::testing::Test
{
protected:
    std::string Log() const { return m_log.Text(); }

    CLogCapture m_log;
};
} // namespace

TEST_F(ThreadTest, RunsTheWorkAndJoinWaitsForIt)
{
    std::atomic<int> result{0};
    CThread thread;
    ASSERT_TRUE(thread.Start("WORKER", [&result]() { result = 42; }));
    thread.Join();
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(thread.IsStarted());
    thread.Join(); // a second join has nothing to wait for
}

TEST_F(ThreadTest, AThreadThatCannotStartIsReportedAndNeverWaitedFor)
{
    bool ran = false;
    CThread thread;
    EXPECT_FALSE(thread.Start(
        "LOADREC", [&ran]() { ran = true; }, kImpossibleStack));
    EXPECT_FALSE(thread.IsStarted());
    thread.Join(); // must return at once
    EXPECT_FALSE(ran);
    EXPECT_NE(Log().find("Failed to start thread LOADREC: "), std::string::npos) << Log();
}

TEST_F(ThreadTest, LoaderThreadHoldsTheLoadingFlagExactlyWhileItWorks)
{
    CApplication& application = CApplication::GetInstance();
    SDL_sem* release = SDL_CreateSemaphore(0);
    std::atomic<bool> sawLoading{false};
    CThread thread;
    ASSERT_TRUE(application.StartLoaderThread(thread, "LOADWORLD",
                                              [&]()
                                              {
                                                  sawLoading = application.IsLoading();
                                                  SDL_SemWait(release);
                                              }));
    EXPECT_TRUE(application.IsLoading());
    SDL_SemPost(release);
    thread.Join();
    EXPECT_TRUE(sawLoading);
    EXPECT_FALSE(application.IsLoading());
    SDL_DestroySemaphore(release);
}

TEST_F(ThreadTest, ALoaderThatCannotStartLeavesTheLoopFreeToEnd)
{
    CApplication& application = CApplication::GetInstance();
    CThread thread;
    EXPECT_FALSE(application.StartLoaderThread(
        thread, "LOADREC", []() {}, kImpossibleStack));
    // Nothing keeps the loop alive for a loader that never began.
    EXPECT_FALSE(application.IsLoading());
    EXPECT_NE(Log().find("Failed to start thread LOADREC"), std::string::npos);
}
