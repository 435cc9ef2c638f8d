#include "online/EventReporter.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace
{
EventReport SampleReport()
{
    EventReport report;
    report.eventType = MET_WON;
    report.playerUUID = "0f8fad5b-d9cb-469f-a165-70867728950e";
    report.levelName = "Dust Yard";
    report.levelSeed = "00000007";
    report.gameUUID = "game-1";
    report.gameDurationMs = 61000;
    report.currentCaps = 3.0f;
    report.maximumCaps = 2.5f;
    report.flags = "Campaign,Debug";
    report.mutations = "3,7";
    return report;
}

// The bound only keeps a broken build from hanging the suite.
std::vector<std::string> WaitForTargets(const CLocalHttpServer& server, size_t count)
{
    for (int frame = 0; frame < 2000 && server.Targets().size() < count; ++frame)
        SDL_Delay(5);
    return server.Targets();
}

HttpTimeouts Short()
{
    HttpTimeouts timeouts;
    timeouts.totalMs = 400;
    return timeouts;
}
} // namespace

TEST(EventReporterTest, URLHoldsEveryKeyInOrderWithTextsEscaped)
{
    struct Case
    {
        const char* name;
        EventReport report;
        const char* expected;
    };
    EventReport blank;
    blank.eventType = MET_START;
    EventReport odd = SampleReport();
    odd.levelName = "a&b=c?d/e";
    odd.currentCaps = 1.0f / 3.0f;
    odd.maximumCaps = 1234567.0f;
    const Case cases[] = {
        {"sample", SampleReport(),
         "http://x/events/report?event_type=3&player_uuid=0f8fad5b-d9cb-469f-a165-70867728950e"
         "&level_name=Dust%20Yard&level_seed=00000007&game_uuid=game-1&game_duration=61000"
         "&game_cur_caps=3&game_max_caps=2.5&exe_version=1.0%20beta&exe_platform=Linux"
         "&flags=Campaign%2CDebug&mutations=3%2C7"},
        // Empty texts keep their keys.
        {"blank", blank,
         "http://x/events/report?event_type=1&player_uuid=&level_name=&level_seed=&game_uuid="
         "&game_duration=0&game_cur_caps=0&game_max_caps=0&exe_version=1.0%20beta&exe_platform=Linux"
         "&flags=&mutations="},
        // A level name cannot break the query apart; six significant digits.
        {"odd", odd,
         "http://x/events/report?event_type=3&player_uuid=0f8fad5b-d9cb-469f-a165-70867728950e"
         "&level_name=a%26b%3Dc%3Fd%2Fe&level_seed=00000007&game_uuid=game-1&game_duration=61000"
         "&game_cur_caps=0.333333&game_max_caps=1.23457e+06&exe_version=1.0%20beta&exe_platform=Linux"
         "&flags=Campaign%2CDebug&mutations=3%2C7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildEventReportURL(c.report, "http://x/", "1.0 beta", "Linux"), c.expected) << c.name;
}

TEST(EventReporterTest, ReportsBeforeStartAndAfterStopAreDropped)
{
    CLocalHttpServer server;
    server.Route("/events/report", {200, "ok", "", false});
    CEventReporter reporter;
    reporter.Stop(); // never started: nothing to do
    EXPECT_FALSE(reporter.IsStarted());
    reporter.ReportEvent(SampleReport());
    EXPECT_EQ(reporter.GetQueuedCount(), 0u);

    ASSERT_TRUE(reporter.Start(server.URL("/"), "v", "p"));
    reporter.ReportEvent(SampleReport());
    ASSERT_EQ(WaitForTargets(server, 1).size(), 1u);
    reporter.Stop();
    EXPECT_FALSE(reporter.IsStarted());

    reporter.ReportEvent(SampleReport());
    SDL_Delay(100);
    EXPECT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(reporter.GetQueuedCount(), 0u);
}

TEST(EventReporterTest, StartedReporterSendsEachReportOnceInOrder)
{
    CLocalHttpServer server;
    server.Route("/events/report", {200, "ok", "", false});
    CEventReporter reporter;
    reporter.SetTimeouts(Short());
    ASSERT_TRUE(reporter.Start(server.URL("/"), "v", "p"));
    for (int type : {MET_START, MET_WON})
    {
        EventReport report = SampleReport();
        report.eventType = type;
        reporter.ReportEvent(report);
    }
    const std::vector<std::string> targets = WaitForTargets(server, 2);
    reporter.Stop();
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].rfind("/events/report?event_type=1&player_uuid=", 0), 0u) << targets[0];
    EXPECT_EQ(targets[1].rfind("/events/report?event_type=3&", 0), 0u) << targets[1];
    EXPECT_NE(targets[1].find("&level_name=Dust%20Yard&"), std::string::npos);
}

TEST(EventReporterTest, DeadServerLosesReportsWithoutHoldingTheGame)
{
    CLocalHttpServer server;
    server.Route("/events/report", {500, "broken", "", false});
    CEventReporter reporter;
    reporter.SetTimeouts(Short());
    ASSERT_TRUE(reporter.Start(server.URL("/"), "v", "p"));
    reporter.ReportEvent(SampleReport());
    reporter.ReportEvent(SampleReport());
    // Failed reports are not retried: the server sees each one once.
    EXPECT_EQ(WaitForTargets(server, 2).size(), 2u);
    reporter.Stop();

    // A server that accepts and never answers: Stop waits only for the
    // transfer's time-out.
    CLocalHttpServer silent;
    silent.Route("/events/report", {200, "", "", true});
    ASSERT_TRUE(reporter.Start(silent.URL("/"), "v", "p"));
    reporter.ReportEvent(SampleReport());
    WaitForTargets(silent, 1);
    reporter.Stop();
    EXPECT_FALSE(reporter.IsStarted());
}

// A report already queued when the thread looks is sent, stop or not; once
// stopped, the thread ends after the report in flight, and what is still
// queued stays there unsent. Given a moment to reach its wait, the thread
// sends the first report here either way (taken before the stop, or found
// queued at it); the second stays.
TEST(EventReporterTest, StopSendsTheReportAtTheHeadAndLeavesTheRestQueued)
{
    CLocalHttpServer server;
    server.Route("/events/report", {200, "ok", "", false, false, 300});
    CEventReporter reporter;
    ASSERT_TRUE(reporter.Start(server.URL("/"), "v", "p"));
    SDL_Delay(200);
    EventReport first = SampleReport();
    first.eventType = MET_START;
    reporter.ReportEvent(first);
    reporter.ReportEvent(SampleReport());
    reporter.Stop();
    EXPECT_EQ(reporter.GetQueuedCount() + server.Targets().size(), 2u) << "nothing dropped";
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(server.Targets()[0].rfind("/events/report?event_type=1&", 0), 0u) << server.Targets()[0];
    EXPECT_EQ(reporter.GetQueuedCount(), 1u);
}

// The reply is discarded whatever its length: a long one is not refused.
TEST(EventReporterTest, ALongReplyIsDiscardedWithoutComplaint)
{
    CLocalHttpServer server;
    server.Route("/events/report", {200, std::string(size_t(1) << 20, 'x'), "", false, true});
    CLogCapture log;
    CEventReporter reporter;
    ASSERT_TRUE(reporter.Start(server.URL("/"), "v", "p"));
    reporter.ReportEvent(SampleReport());
    reporter.ReportEvent(SampleReport());
    ASSERT_EQ(WaitForTargets(server, 2).size(), 2u);
    reporter.Stop();
    EXPECT_FALSE(log.Contains("HTTP:")) << log.Text();
}
