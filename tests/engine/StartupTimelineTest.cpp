#include "engine/StartupTimeline.h"

#include "engine/Log.h"
#include "platform/ProcessClock.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
class StartupTimelineLog : public ::testing::Test
{
protected:
    void SetUp() override { StartupTimeline::Reset(); }
    void TearDown() override { StartupTimeline::Reset(); }
    static std::vector<std::string> Lines(const CLogCapture& log)
    {
        std::istringstream in(log.Text());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::vector<std::string> Lines() const { return Lines(m_log); }
    // The milliseconds after " at " in a timeline line.
    static double At(const std::string& line)
    {
        const size_t at = line.find(" at ");
        return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 4);
    }

    CLogCapture m_log;
};
} // namespace

TEST_F(StartupTimelineLog, OneLinePerPhaseInOrderUntilTheFirstScreenThenNothing)
{
    StartupTimeline::NoteMainEntered();
    StartupTimeline::Mark("window and GL context");
    std::thread([]() { StartupTimeline::Mark("fonts"); }).join();
    StartupTimeline::Finish("profile screen drawn");
    EXPECT_TRUE(StartupTimeline::IsFinished());
    // A later screen entered again, or a second finish, adds nothing.
    StartupTimeline::Mark("profile screen built");
    StartupTimeline::Finish("profile screen drawn");

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << m_log.Text();
    const char* const phases[] = {"Start-up: main entered at ", "Start-up: window and GL context at ",
                                  "Start-up: fonts at ", "Start-up: profile screen drawn at "};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ(lines[i].rfind(phases[i], 0), 0u) << lines[i];
        EXPECT_GE(At(lines[i]), 0.0) << lines[i];
        if (i > 0)
        {
            EXPECT_GE(At(lines[i]), At(lines[i - 1])) << "times count up from launch: " << lines[i];
        }
    }
    // Each line names the thread whose CPU it gives; the last adds all threads'.
    EXPECT_NE(lines[1].find(GetCurrentThreadName() + " CPU "), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("all threads"), std::string::npos) << lines[3];
}

TEST_F(StartupTimelineLog, MarksBeforeTheLogHasAFileLoseNothingOfTheMainEntry)
{
    // Main is entered before the log opens; the line waits for the first mark
    // that has a file to write to.
    CLog::GetInstance().SetFile(nullptr);
    StartupTimeline::NoteMainEntered();
    StartupTimeline::Mark("dropped");
    CLogCapture opened;
    StartupTimeline::Mark("window and GL context");

    const std::vector<std::string> lines = Lines(opened);
    ASSERT_EQ(lines.size(), 2u) << opened.Text();
    EXPECT_EQ(lines[0].rfind("Start-up: main entered at ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Start-up: window and GL context at ", 0), 0u) << lines[1];
}

TEST(ProcessClock, CountsFromTheProcessStartAndThreadCpuGrowsWithWork)
{
    // The test binary has run its set-up and static constructors by now, and
    // the process's clock must never run backwards.
    const double first = GetProcessElapsedMs();
    EXPECT_GT(first, 0.0);
    const double cpuBefore = GetThreadCpuMs();
    volatile double sink = 0.0;
    for (int i = 0; i < 20000000; ++i)
        sink = sink + i * 0.5;
    EXPECT_GT(GetThreadCpuMs(), cpuBefore);
    EXPECT_GE(GetProcessElapsedMs(), first);
    EXPECT_GE(GetProcessCpuMs(), GetThreadCpuMs());
}
