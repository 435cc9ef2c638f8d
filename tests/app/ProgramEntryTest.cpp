#include "app/ProgramEntry.h"
#include "online/EventReporter.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

TEST(CommandLine, SwitchesOnlyTurnThingsOnAndEveryHyphenArgumentBecomesAnOption)
{
    struct Case
    {
        std::vector<const char*> argv;
        bool fullscreen, sound, logging;
        std::set<std::string> options;
    };
    // Preferences said: windowed, sound on, logging off.
    const Case cases[] = {
        {{"krelvane"}, false, true, false, {}},
        {{"krelvane", "-fullscreen", "-nosound", "-log"},
         true,
         false,
         true,
         {"fullscreen", "nosound", "log"}},
        {{"krelvane", "-nointro"}, false, true, false, {"nointro"}},
        // Exact, case-sensitive matches; a hyphen elsewhere than first is no option.
        {{"krelvane", "-NoSound", "nosound", "x-log", "--log"}, false, true, false, {"NoSound", "-log"}},
        {{"krelvane", "-"}, false, true, false, {""}},
        {{"-debug", "-debug"}, false, true, false, {"debug"}}, // argv[0] counts, duplicates collapse
    };
    for (const Case& c : cases)
    {
        AppSettings settings;
        settings.fullscreen = false;
        settings.sound = true;
        settings.logging = false;
        settings.width = 1280;
        std::set<std::string> options;
        ApplyCommandLine(static_cast<int>(c.argv.size()), c.argv.data(), settings, options);
        const std::string label = c.argv.size() > 1 ? c.argv[1] : c.argv[0];
        EXPECT_EQ(settings.fullscreen, c.fullscreen) << label;
        EXPECT_EQ(settings.sound, c.sound) << label;
        EXPECT_EQ(settings.logging, c.logging) << label;
        EXPECT_EQ(settings.width, 1280) << label;
        EXPECT_EQ(options, c.options) << label;
    }
}

// Gameplay reports leave the machine only for a server the command line
// names; the address is taken as a base, with or without its last "/".
TEST(CommandLine, EventReportsStartOnlyForAServerNamedOnTheCommandLine)
{
    CLocalHttpServer server;
    server.Route("/events/report", {200, "ok", "", false});
    const std::string address = server.URL("");
    struct Case
    {
        std::set<std::string> options;
        bool started;
        bool refusedInLog;
    };
    const Case cases[] = {
        {{}, false, false},
        {{"debug", "nointro"}, false, false},
        {{"eventserver="}, false, true},
        {{"eventserver=ftp://127.0.0.1/"}, false, true},
        {{"eventserver=127.0.0.1/"}, false, true},
        {{"eventserver=" + address}, true, false},
        {{"eventserver=" + address + "/"}, true, false},
        {{"EventServer=" + address}, false, false},
    };
    for (const Case& c : cases)
    {
        const std::string label = c.options.empty() ? "(none)" : *c.options.begin();
        CLogCapture log;
        CEventReporter reporter;
        StartEventReporter(c.options, reporter);
        EXPECT_EQ(reporter.IsStarted(), c.started) << label;
        EXPECT_EQ(log.Contains("must begin with http:// or https://"), c.refusedInLog) << label;
        if (!c.started)
            continue;
        const size_t before = server.Targets().size();
        EventReport report;
        report.eventType = MET_START;
        reporter.ReportEvent(report);
        // The bound only keeps a broken build from hanging the suite.
        for (int frame = 0; frame < 2000 && server.Targets().size() == before; ++frame)
            SDL_Delay(5);
        reporter.Stop();
        const std::vector<std::string> targets = server.Targets();
        ASSERT_EQ(targets.size(), before + 1) << label;
        EXPECT_EQ(targets.back().rfind("/events/report?event_type=1&", 0), 0u) << targets.back();
    }
}
