/*
 * Checks how names such as "DATA:file" become paths, how different spellings of a file share one
 * key, and how the save folder is found and created. The alias registry is one object for the
 * whole process, and it depends on environment variables and the working directory. The fixture
 * therefore clears the registry around each test and redirects the data folder into a temporary
 * one. Tests fill the registry from XML text or a file first and then resolve names or open files
 * through it.
 */
#include "engine/PathAliases.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <boost/filesystem.hpp>
#include <cstdlib>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
namespace fs = boost::filesystem;

// A registry loaded from a small aliases file, with the user folder pointed
// into a temporary folder through $XDG_DATA_HOME.
class PathAliasesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CPathAliases::GetInstance().Clear();
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadDataHome = old != nullptr;
        // The text is copied at once, because the setenv below may invalidate the pointer that
        // getenv returned. The separate flag tells an unset variable from one set to an empty
        // text.
        if (old)
            m_oldDataHome = old;
        setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
    }
    void TearDown() override
    {
        CPathAliases::GetInstance().Clear();
        if (m_hadDataHome)
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
    // Feeds XML text straight to the registry. The base is the folder against which relative alias
    // folders are resolved, so no file has to exist for these tests.
    bool Parse(const std::string& xml, const std::string& base)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        return CPathAliases::GetInstance().ParseAliases(document.RootElement(), base);
    }
    std::string Resolve(const std::string& name)
    {
        return CPathAliases::GetInstance().ResolvePath(name).string();
    }
    std::string SaveFolder() const { return m_home.Path() + "/Ostrelwick/Krelvane"; }

    CTempDir m_home;
    CTempDir m_game;
    bool m_hadDataHome = false;
    std::string m_oldDataHome;
};
} // namespace

TEST_F(PathAliasesTest, ResolvesNamesAgainstTheFolders)
{
    ASSERT_TRUE(Parse("<aliases><alias id='DATA'>Data</alias><alias id='ROOT'>.</alias>"
                      "<alias id='EMPTY'></alias></aliases>",
                      "/game"));
    // The rest of the name is appended almost as it stands: backslashes become slashes and a
    // leading slash does not restart the path, but dots remain. ROOT is ".", so its path keeps
    // "/game/./".
    struct Case
    {
        const char* name;
        const char* path;
    } cases[] = {
        {"DATA:levels/missions/mission1.lua", "/game/Data/levels/missions/mission1.lua"},
        {"ROOT:Data\\atlases_preload\\atlases.xml", "/game/./Data/atlases_preload/atlases.xml"},
        {"DATA:/leading", "/game/Data/leading"},
        {"DATA:", "/game/Data"},
        {"DATA:a:b", "/game/Data/a:b"},     // split at the first colon only
        {"DATA:../up", "/game/Data/../up"}, // nothing normalised
        {"EMPTY:x", "/game/x"},             // an alias without text is the base folder
        {"data:x", ""},                     // names are case-sensitive
        {"C:\\Windows\\x", ""},             // a drive letter is an undefined alias
        {"no colon", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Resolve(c.name), c.path) << c.name;
}

TEST_F(PathAliasesTest, EverySpellingOfAFileGivesOneKey)
{
    ASSERT_TRUE(Parse("<aliases><alias id='DATA'>Data</alias><alias id='ROOT'>.</alias></aliases>", "/game"));
    const std::string key = CPathAliases::GetInstance().GetFileKey("DATA:levels/x.xml");
    EXPECT_EQ(key, "/game/Data/levels/x.xml");
    // ROOT is the base folder, so "ROOT:Data/" and "DATA:" lead to the same place. The key also
    // removes single dots, doubled slashes and "other/..", which plain resolving keeps.
    const char* spellings[] = {
        "DATA:./levels/x.xml",    "DATA:.//levels/x.xml",       "DATA:././levels//x.xml",
        "DATA:levels/./x.xml",    "DATA:other/../levels/x.xml", "DATA:levels\\x.xml",
        "ROOT:Data/levels/x.xml", "ROOT:./Data/./levels/x.xml",
    };
    for (const char* spelling : spellings)
        EXPECT_EQ(CPathAliases::GetInstance().GetFileKey(spelling), key) << spelling;
    EXPECT_NE(CPathAliases::GetInstance().GetFileKey("DATA:levels/y.xml"), key);
    // A name that resolves to nothing is its own key.
    EXPECT_EQ(CPathAliases::GetInstance().GetFileKey("NOSUCH:x.xml"), "NOSUCH:x.xml");
}

TEST_F(PathAliasesTest, UserAlwaysNamesTheSaveFolder)
{
    ASSERT_TRUE(
        Parse("<aliases><alias id='USER'>elsewhere</alias><alias id='DATA'>Data</alias></aliases>", "/g"));
    // The file maps USER to another folder, but the save folder wins, so an aliases file cannot
    // redirect the user's files.
    EXPECT_EQ(Resolve("USER:pref.xml"), SaveFolder() + "/pref.xml");
}

TEST_F(PathAliasesTest, LaterAliasReplacesEarlierAndBadEntriesAreSkipped)
{
    // An alias without an id, one with an empty id and an element of another name are all passed
    // over without failing the parse. DATA appears twice, and the later folder New is used.
    ASSERT_TRUE(Parse("<aliases><alias id='DATA'>Old</alias><alias>NoId</alias><alias id=''>Empty</alias>"
                      "<other id='X'>x</other><alias id='DATA'>New</alias></aliases>",
                      "/g"));
    EXPECT_EQ(Resolve("DATA:f"), "/g/New/f");
    EXPECT_FALSE(CPathAliases::GetInstance().HasAlias("X"));
    EXPECT_FALSE(CPathAliases::GetInstance().HasAlias(""));
}

TEST_F(PathAliasesTest, WithoutAUserFolderOnlyUserIsMissing)
{
    unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // HOME is copied before it is removed, so that it can be put back right after the parse and
    // before the remaining checks.
    const std::string oldHome = home ? home : "";
    unsetenv("HOME");
    EXPECT_FALSE(Parse("<aliases><alias id='DATA'>Data</alias></aliases>", "/g"));
    if (home)
        setenv("HOME", oldHome.c_str(), 1);
    // The parse reported failure because there is no user folder, yet the aliases from the XML are
    // in place and usable.
    EXPECT_EQ(Resolve("DATA:x"), "/g/Data/x");
    EXPECT_EQ(Resolve("USER:pref.xml"), "");
    // USER is undefined here, so there is no path to open and the result is null.
    EXPECT_EQ(OpenUserFile("pref.xml", "rb"), nullptr);
}

TEST_F(PathAliasesTest, RelativeDataHomeFallsBackToHome)
{
    setenv("XDG_DATA_HOME", "relative/folder", 1);
    setenv("HOME", m_home.Path().c_str(), 1);
    ASSERT_TRUE(Parse("<aliases/>", "/g"));
    // A relative data folder is passed over in favour of .local/share under HOME. With nothing
    // after the colon the result is the folder itself, without a trailing slash.
    EXPECT_EQ(Resolve("USER:"), m_home.Path() + "/.local/share/Ostrelwick/Krelvane");
}

TEST_F(PathAliasesTest, LoadReadsAliasesFromTheWorkingDirectory)
{
    m_game.Write("aliases.xml", "<aliases><alias id='DATA'>Data</alias></aliases>");
    fs::create_directory(m_game.File("Data"));
    m_game.Write("Data/hello.txt", "hi");
    const fs::path oldCwd = fs::current_path();
    fs::current_path(m_game.Path());
    const bool loaded = CPathAliases::GetInstance().Load();
    // Go back before the assertion: a failing ASSERT leaves the function at once, and later tests
    // would run in the temporary folder.
    fs::current_path(oldCwd);
    ASSERT_TRUE(loaded);

    // The working directory has already changed back, so this opens only if Load stored the
    // folders as absolute paths.
    FILE* file = CPathAliases::GetInstance().OpenFile("DATA:hello.txt", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[3] = {};
    EXPECT_EQ(fread(buffer, 1, 2, file), 2u);
    fclose(file);
    EXPECT_STREQ(buffer, "hi");
}

TEST_F(PathAliasesTest, RejectedFilesLeaveTheMapEmpty)
{
    // One file does not exist, one never closes its root element, and one is well formed but has
    // the wrong root name.
    const std::string files[] = {
        m_game.File("missing.xml"),
        m_game.Write("broken.xml", "<aliases><alias id='DATA'>Data</alias>"),
        m_game.Write("other.xml", "<paths><alias id='DATA'>Data</alias></paths>"),
    };
    for (const std::string& file : files)
    {
        CLogCapture log;
        EXPECT_FALSE(CPathAliases::GetInstance().LoadXML(file)) << file;
        EXPECT_TRUE(log.Contains("CPathAliases: ") && log.Contains(file)) << log.Text();
        EXPECT_FALSE(CPathAliases::GetInstance().HasAlias("DATA")) << file;
        // Not even USER may be set, although it does not come from the file: a rejected file
        // leaves no alias behind.
        EXPECT_FALSE(CPathAliases::GetInstance().HasAlias("USER")) << file;
    }
}

TEST_F(PathAliasesTest, SaveFolderIsCreatedAndUsable)
{
    ASSERT_TRUE(Parse("<aliases/>", "/g"));
    // The variable changes after the parse, and the folder must appear at the new place, so
    // CreateSaveFolder reads the environment when it is called. None of the parent folders exist
    // yet, so they have to be created too.
    setenv("XDG_DATA_HOME", (m_home.Path() + "/not/yet/there").c_str(), 1);
    ASSERT_TRUE(CPathAliases::GetInstance().CreateSaveFolder());
    EXPECT_TRUE(fs::is_directory(m_home.Path() + "/not/yet/there/Ostrelwick/Krelvane"));
    // A second start finds everything in place.
    EXPECT_TRUE(CPathAliases::GetInstance().CreateSaveFolder());

    // Back to the folder that SaveFolder() describes, where OpenUserFile is then expected to
    // create its file.
    setenv("XDG_DATA_HOME", m_home.Path().c_str(), 1);
    ASSERT_TRUE(CPathAliases::GetInstance().CreateSaveFolder());
    FILE* file = OpenUserFile("log.txt", "w");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_TRUE(fs::exists(SaveFolder() + "/log.txt"));
}

TEST_F(PathAliasesTest, SaveFolderBlockedByAFileFails)
{
    // An ordinary file takes the name of the parent folder, so no folder can be created below it
    // and the call must report failure.
    m_home.Write("Ostrelwick", "a file where the folder should be");
    EXPECT_FALSE(CPathAliases::GetInstance().CreateSaveFolder());
}

TEST_F(PathAliasesTest, RootPathIsEmptyWithoutRoot)
{
    // SetUp cleared the registry and nothing was parsed, so ROOT is undefined until SetAlias adds
    // it.
    EXPECT_EQ(GetRootPath("QZIcon.bmp"), "");
    CPathAliases::GetInstance().SetAlias("ROOT", "/opt/krelvane");
    EXPECT_EQ(GetRootPath("QZIcon.bmp"), "/opt/krelvane/QZIcon.bmp");
}

// The shipped aliases.xml, read the way the game starts: from the game
// folder as working directory.
TEST_F(PathAliasesTest, ShippedAliasesNameTheGameFolders)
{
    const fs::path oldCwd = fs::current_path();
    fs::current_path(KRELVANE_GAME_DIR);
    const bool loaded = CPathAliases::GetInstance().Load();
    // Restore the working directory before asserting, since a failed assertion would skip it. The
    // files below are then opened from the old directory.
    fs::current_path(oldCwd);
    ASSERT_TRUE(loaded);
    // These names cover both aliases and a backslash path, and they must open real files, so a
    // folder whose name differs in case fails on a case-sensitive file system.
    for (const char* name : {"DATA:preload.xml", "ROOT:Data\\preload.xml", "DATA:def_keybinds.xml"})
    {
        FILE* file = CPathAliases::GetInstance().OpenFile(name, "rb");
        EXPECT_NE(file, nullptr) << name;
        if (file)
            fclose(file);
    }
    EXPECT_EQ(Resolve("USER:pref.xml"), SaveFolder() + "/pref.xml");
}
