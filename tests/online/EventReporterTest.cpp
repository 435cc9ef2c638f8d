#include "online/EventReporter.h"
#include "support/LocalHttpServer.h"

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
    timeouts.connectMs = 300;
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
