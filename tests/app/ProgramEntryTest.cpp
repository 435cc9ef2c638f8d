#include "app/ProgramEntry.h"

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
