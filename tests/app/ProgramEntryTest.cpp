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

// Where no box can be shown the caption and text reach standard error as the
// box would hold them: each cut to its first 2048 characters, a character of
// several bytes counted once and never cut in half.
TEST(ErrorBox, CaptionAndTextAreCutToTheirFirst2048Characters)
{
    setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
    struct Case
    {
        const char* name;
        std::string caption;
        std::string text;
        std::string shown;
    };
    const std::string a2048(2048, 'a');
    std::string umlauts;
    for (int i = 0; i < 2050; ++i)
        umlauts += "\xC3\xA4";
    const Case cases[] = {
        {"short", "Oops", "It broke.", "Oops: It broke.\n"},
        {"exactly 2048", "C", a2048, "C: " + a2048 + "\n"},
        {"one more", "C", a2048 + "b", "C: " + a2048 + "\n"},
        {"caption too", a2048 + "xyz", "t", a2048 + ": t\n"},
        {"two-byte characters", "C", umlauts, "C: " + umlauts.substr(0, 2 * 2048) + "\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (bool error : {true, false})
        {
            testing::internal::CaptureStderr();
            ShowErrorBox(c.caption, c.text, error);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
        }
    }
    unsetenv("KRELVANE_NO_MESSAGE_BOXES");
}
