#include "engine/Thread.h"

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
