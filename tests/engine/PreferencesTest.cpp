#include "engine/Preferences.h"

#include "engine/PathAliases.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
// USER points at a temporary save folder; every test works on its own
// Preferences object, never on the process-wide one.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override { CPathAliases::GetInstance().SetAlias("USER", m_user.Path()); }
    void TearDown() override { CPathAliases::GetInstance().Clear(); }
    std::string PrefFile() const { return m_user.File("pref.xml"); }
    std::string LogText() const { return m_log.Text(); }

    CTempDir m_user;
    CLogCapture m_log;
};

std::string WithThreads(const std::string& text, int threads)
{
    const std::string marker = "<threadCount>";
    const size_t at = text.find(marker) + marker.size();
    return text.substr(0, at) + std::to_string(threads) + text.substr(text.find('<', at));
}
} // namespace

TEST_F(PreferencesTest, DefaultsAreWrittenInTheFileLayout)
{
    Preferences prefs;
    ASSERT_TRUE(prefs.Save());
    const std::string expected = "<Preferences>\n"
                                 "\t<perfFullscreen>false</perfFullscreen>\n"
                                 "\t<perfWidth>1024</perfWidth>\n"
                                 "\t<perfHeight>768</perfHeight>\n"
                                 "\t<sound>true</sound>\n"
                                 "\t<musicVolume>0.300000</musicVolume>\n"
                                 "\t<effectsVolume>1.000000</effectsVolume>\n"
                                 "\t<worldDetail>2</worldDetail>\n"
                                 "\t<particlesDetail>1.000000</particlesDetail>\n"
                                 "\t<splatterDetail>1.000000</splatterDetail>\n"
                                 "\t<threadCount>1</threadCount>\n"
                                 "\t<cursor>false</cursor>\n"
                                 "\t<logging>true</logging>\n"
                                 "\t<toggles>\n"
                                 "\t\t<DoubleClickAttackMove>false</DoubleClickAttackMove>\n"
                                 "\t\t<DrawShadows>true</DrawShadows>\n"
                                 "\t\t<MouseGrab>true</MouseGrab>\n"
                                 "\t\t<OnlineAccess>true</OnlineAccess>\n"
                                 "\t\t<UseEntityShaders>true</UseEntityShaders>\n"
                                 "\t\t<VSync>true</VSync>\n"
                                 "\t</toggles>\n"
                                 "\t<lastProfile></lastProfile>\n"
                                 "</Preferences>\n";
    // The thread count depends on the machine; the rest is fixed.
    EXPECT_EQ(CTempDir::Read(PrefFile()), WithThreads(expected, prefs.GetThreadCount()));
}

TEST_F(PreferencesTest, DefaultThreadCountFollowsTheHardware)
{
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {4, 3}, {5, 4}, {8, 4}, {64, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(Preferences::DefaultThreadCount(c.first), c.second) << c.first;
}

TEST_F(PreferencesTest, EverySettingSurvivesARestart)
{
    Preferences prefs;
    prefs.SetWidth(1280);
    prefs.SetHeight(720);
    prefs.SetFullscreen(true);
    prefs.SetSound(false);
    prefs.SetMusicVolume(0.5f);
    prefs.SetEffectsVolume(0.25f);
    prefs.SetWorldDetail(3);
    prefs.SetParticlesDetail(0.5f);
    prefs.SetSplatterDetail(0.75f);
    prefs.SetThreadCount(2);
    prefs.SetCursor(true);
    prefs.SetToggle("VSync", false);
    prefs.SetToggle("CompatibilityMode", true);
    prefs.SetLastProfile("Ann <&> \"Bo\" 'C' Zoë");
    ASSERT_TRUE(prefs.Save());

    Preferences restarted;
    restarted.Load();
    EXPECT_EQ(restarted.ToXml(), prefs.ToXml());
    EXPECT_EQ(restarted.GetLastProfile(), "Ann <&> \"Bo\" 'C' Zoë");
    EXPECT_TRUE(restarted.GetToggle("CompatibilityMode"));
    EXPECT_FALSE(restarted.GetToggle("VSync"));
    EXPECT_TRUE(restarted.GetLoadWarnings().empty());
}

TEST_F(PreferencesTest, ProfileNamesSurviveARestartWhateverTheyHold)
{
    const std::string names[] = {
        "Ann <&> \"Bo\" 'C'",
        "  two  spaces ",
        "tab\there",
        "line\nbreak",
        "]]> & &amp;",
        "Zo\xc3\xab",
        // Blank text, which XML readers drop, and control characters, which
        // they fold into a blank.
        " ",
        "  ",
        "\t",
        "\v",
        "a\vb",
        "\x01x\x1f",
        "del\x7f",
    };
    for (const std::string& name : names)
    {
        Preferences prefs;
        prefs.SetLastProfile(name);
        ASSERT_TRUE(prefs.Save());
        Preferences restarted;
        restarted.Load();
        EXPECT_EQ(restarted.GetLastProfile(), name);
    }
}

// A hand-edited toggle may hold any text; whatever was read is saved again and
// reads back the same. A toggle without text is not stored at all. An
// element's text is the text it begins with: a comment ends it, and an
// element that begins with a comment has none.
TEST_F(PreferencesTest, ToggleTextsSurviveARestart)
{
    m_user.Write("pref.xml", "<Preferences><toggles><Empty/><Blank><![CDATA[ \v ]]></Blank>"
                             "<Split>on<!-- a note -->ly</Split><Noted><!-- a note -->true</Noted>"
                             "</toggles><lastProfile>Ann<!-- a note -->e</lastProfile></Preferences>");
    Preferences prefs;
    prefs.Load();
    ASSERT_TRUE(prefs.Save());
    Preferences restarted;
    restarted.Load();
    const auto& toggles = restarted.GetToggles();
    EXPECT_EQ(toggles.count("Empty"), 0u);
    EXPECT_EQ(toggles.at("Blank"), " \v ");
    EXPECT_EQ(toggles.at("Split"), "on");
    EXPECT_EQ(toggles.count("Noted"), 0u);
    EXPECT_EQ(restarted.GetLastProfile(), "Ann");
    EXPECT_FALSE(restarted.GetToggle("Empty"));
    EXPECT_EQ(restarted.ToXml(), prefs.ToXml());
}

// An element without text is no value: the setting keeps its default, a
// toggle that is on by default included.
TEST_F(PreferencesTest, ElementsWithoutTextKeepTheirDefaults)
{
    m_user.Write("pref.xml",
                 "<Preferences><perfWidth>1280</perfWidth><perfHeight></perfHeight><musicVolume/>"
                 "<sound>True</sound><cursor/><lastProfile></lastProfile>"
                 "<toggles><VSync/><DrawShadows></DrawShadows><MouseGrab>TRUE</MouseGrab><Custom>x</Custom>"
                 "</toggles></Preferences>");
    Preferences prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetWidth(), 1280);
    EXPECT_EQ(prefs.GetHeight(), 768);
    EXPECT_EQ(prefs.GetMusicVolume(), 0.3f);
    EXPECT_FALSE(prefs.GetSound());
    EXPECT_FALSE(prefs.GetCursor());
    EXPECT_EQ(prefs.GetLastProfile(), "");
    EXPECT_TRUE(prefs.GetToggle("VSync"));
    EXPECT_TRUE(prefs.GetToggle("DrawShadows"));
    EXPECT_FALSE(prefs.GetToggle("MouseGrab"));
    EXPECT_FALSE(prefs.GetToggle("Custom"));
    EXPECT_FALSE(prefs.GetToggle("Missing"));
    EXPECT_TRUE(prefs.GetToggle("OnlineAccess"));
}

// Numbers read as atoi and atof read them: the leading number, 0 when there
// is none, and no range check, so nothing is said about them either.
TEST_F(PreferencesTest, HandEditedNumbersReadTheirLeadingNumberOrZero)
{
    m_user.Write("pref.xml", "<Preferences><perfWidth>wide</perfWidth><perfHeight> 900px</perfHeight>"
                             "<musicVolume>.5</musicVolume><effectsVolume>loud</effectsVolume>"
                             "<worldDetail>high</worldDetail></Preferences>");
    Preferences prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetWidth(), 0);
    EXPECT_EQ(prefs.GetHeight(), 900);
    EXPECT_EQ(prefs.GetMusicVolume(), 0.5f);
    EXPECT_EQ(prefs.GetEffectsVolume(), 0.0f);
    EXPECT_EQ(prefs.GetWorldDetail(), 0);
    EXPECT_TRUE(prefs.GetLoadWarnings().empty());
}

TEST_F(PreferencesTest, UnusableFilesLeaveTheDefaults)
{
    const std::string defaults = Preferences().ToXml();
    struct Case
    {
        const char* content;
        bool warned;
    } cases[] = {
        {nullptr, false}, // the first start: nothing to say
        {"not xml at all <<<", true},
        {"<Settings><perfWidth>1280</perfWidth></Settings>", true},
        // Cut off after a value: what came before it is not used either.
        {"<Preferences><perfWidth>1280</perfWidth><toggles><VSync>false</VSync></toggles><perfHei", true},
    };
    for (const Case& c : cases)
    {
        boost::filesystem::remove(PrefFile());
        if (c.content)
            m_user.Write("pref.xml", c.content);
        Preferences prefs;
        EXPECT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.ToXml(), defaults) << (c.content ? c.content : "(no file)");
        EXPECT_EQ(prefs.GetLoadWarnings().empty(), !c.warned) << (c.content ? c.content : "(no file)");
    }
}

// A file of 31 MB took 2.6 s and 650 MB to parse at every start.
TEST_F(PreferencesTest, AnOversizedFileIsNotReadAndLeavesTheDefaults)
{
    const std::string defaults = Preferences().ToXml();
    m_user.Write("pref.xml", "<Preferences><perfWidth>1280</perfWidth></Preferences>");
    for (const uintmax_t size : {uintmax_t(Preferences::kMaxFileBytes) + 1, uintmax_t(3) << 30})
    {
        // Sparse: the folder need not hold the bytes.
        boost::filesystem::resize_file(PrefFile(), size);
        Preferences prefs;
        EXPECT_TRUE(prefs.Load());
        EXPECT_EQ(prefs.ToXml(), defaults) << size;
        ASSERT_EQ(prefs.GetLoadWarnings().size(), 1u) << size;
        EXPECT_EQ(prefs.GetLoadWarnings()[0], "Preferences: pref.xml is longer than 1048576 bytes, more than "
                                              "preferences ever hold; using the defaults");
    }
    // At the cap the file is read as ever.
    const std::string text = "<Preferences><perfWidth>1280</perfWidth></Preferences>";
    m_user.Write("pref.xml", text + std::string(Preferences::kMaxFileBytes - text.size(), ' '));
    Preferences prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetWidth(), 1280);
    EXPECT_TRUE(prefs.GetLoadWarnings().empty());
}

// What the player wrote is what the game keeps and writes back, however far
// outside the meaningful range.
TEST_F(PreferencesTest, HandEditedValuesAreKeptAsReadAndWrittenBack)
{
    m_user.Write("pref.xml", "<Preferences><musicVolume>7.5</musicVolume><effectsVolume>-1</effectsVolume>"
                             "<worldDetail>0</worldDetail><particlesDetail>nan</particlesDetail>"
                             "<splatterDetail>3</splatterDetail><threadCount>9</threadCount>"
                             "<perfWidth>-2147483649</perfWidth><perfHeight>0</perfHeight></Preferences>");
    Preferences prefs;
    prefs.Load();
    EXPECT_EQ(prefs.GetMusicVolume(), 7.5f);
    EXPECT_EQ(prefs.GetEffectsVolume(), -1.0f);
    EXPECT_EQ(prefs.GetWorldDetail(), 0);
    EXPECT_TRUE(std::isnan(prefs.GetParticlesDetail()));
    EXPECT_EQ(prefs.GetSplatterDetail(), 3.0f);
    EXPECT_EQ(prefs.GetThreadCount(), 9);
    EXPECT_EQ(prefs.GetWidth(), -2147483647 - 1);
    EXPECT_EQ(prefs.GetHeight(), 0);
    EXPECT_TRUE(prefs.GetLoadWarnings().empty());

    ASSERT_TRUE(prefs.Save());
    const std::string saved = CTempDir::Read(PrefFile());
    for (const char* line :
         {"<musicVolume>7.500000</musicVolume>", "<effectsVolume>-1.000000</effectsVolume>",
          "<worldDetail>0</worldDetail>", "<splatterDetail>3.000000</splatterDetail>",
          "<threadCount>9</threadCount>", "<perfHeight>0</perfHeight>"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
}

// The setters store what the options screen gives; the code that uses a
// detail share brings it into 0..1, since a value outside would let effects
// emit endlessly or divide by zero.
TEST_F(PreferencesTest, DetailSharesAreClampedWhereTheyAreUsed)
{
    struct Case
    {
        float set;
        float used;
    };
    const Case cases[] = {{0.25f, 0.25f}, {3.5f, 1.0f}, {-2.0f, 0.0f}, {1e30f, 1.0f}, {std::nanf(""), 1.0f}};
    for (const Case& c : cases)
    {
        Preferences prefs;
        prefs.SetParticlesDetail(c.set);
        EXPECT_TRUE(prefs.GetParticlesDetail() == c.set || std::isnan(c.set)) << c.set;
        EXPECT_EQ(Preferences::ClampDetail(prefs.GetParticlesDetail()), c.used) << c.set;
    }
    const std::pair<int, int> details[] = {{-3, 1}, {0, 1}, {2, 2}, {4, 4}, {9, 4}};
    for (const auto& d : details)
        EXPECT_EQ(Preferences::ClampWorldDetail(d.first), d.second) << d.first;
}

TEST_F(PreferencesTest, FailedSaveIsReportedAndKeepsTheOldFile)
{
    m_user.Write("pref.xml", "<Preferences><perfWidth>1280</perfWidth></Preferences>");
    Preferences prefs;
    CPathAliases::GetInstance().SetAlias("USER", m_user.File("gone"));
    EXPECT_FALSE(prefs.Save());
    EXPECT_NE(LogText().find("gone/pref.xml"), std::string::npos);

    CPathAliases::GetInstance().Clear();
    EXPECT_FALSE(prefs.Save());
    EXPECT_NE(LogText().find("no user folder"), std::string::npos);
    EXPECT_EQ(CTempDir::Read(PrefFile()), "<Preferences><perfWidth>1280</perfWidth></Preferences>");
}
