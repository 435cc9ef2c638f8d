/*
 * Checks how named constants are gathered from XML manifests and the files they include. Elements
 * take effect in document order, an include being read at the spot where it stands, so the last
 * definition of a name wins across file borders. The fixture writes include files to a temporary
 * folder, loads a manifest that refers to them through the alias T, then looks at the stored
 * values and the captured log. The alias and the debug option query are shared by the whole
 * process, so they are put back after each test.
 */
#include "engine/ConstantManager.h"

#include "engine/PathAliases.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
// Loads sections from text with include files in a temporary folder under
// the alias T; every test uses its own store, not the process-wide one.
class ConstantManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { CPathAliases::GetInstance().SetAlias("T", m_dir.Path()); }
    // The query is static and the aliases are a singleton: left in place, they would carry this
    // test's answer and its temporary folder into the next one.
    void TearDown() override
    {
        CConstantManager::SetDebugOptionQuery(nullptr);
        CPathAliases::GetInstance().Clear();
    }
    // May be called repeatedly in a test; each call adds to the same store. The document can be
    // local because values are looked up only after it is gone.
    void Load(const std::string& xml)
    {
        TiXmlDocument document;
        document.Parse(xml.c_str());
        ASSERT_NE(document.RootElement(), nullptr) << xml;
        EXPECT_TRUE(m_constants.Initialize(document.RootElement()));
    }
    // The fallback is a text no test defines, which keeps an undefined constant apart from one
    // defined as empty.
    std::string Get(const std::string& name) { return m_constants.GetString(name, "<missing>"); }
    std::string LogText() const { return m_log.Text(); }

    CTempDir m_dir;
    CLogCapture m_log;
    CConstantManager m_constants;
};
} // namespace

TEST_F(ConstantManagerTest, ConstantsAndGroupsInDocumentOrder)
{
    Load("<constants>"
         "  <constant id='A' value='1'/>"
         "  <constant id='A' value='2'/>"
         "  <constant id='NoValue'/>"
         "  <constant value='orphan'/>"
         "  <!-- a comment --> text between"
         "  <group><group><constant id='Deep' value='v(1,2)'/></group></group>"
         "  <unknown id='U' value='u'/>"
         "</constants>");
    EXPECT_EQ(m_constants.GetInt("A", 0), 2);
    EXPECT_EQ(Get("NoValue"), "");
    EXPECT_EQ(m_constants.GetVect2f("Deep", vect2f()), vect2f(1.0f, 2.0f));
    EXPECT_EQ(Get("U"), "<missing>");
    // The three are A, NoValue and Deep: the repeated A takes one place, and the constant without
    // an id and the unknown element add nothing.
    EXPECT_EQ(m_constants.GetValues().size(), 3u);
}

TEST_F(ConstantManagerTest, IncludesReadInPlace)
{
    m_dir.Write("inner.xml", "<anyroot><constant id='B' value='inner'/><constant id='C' value='inner'/>"
                             "<group><constant id='G' value='grouped'/></group></anyroot>");
    // B is defined before the include and C after it, so B ends as "inner" and C as "after". The
    // included file's root may have any name. The empty include and the missing file are skipped
    // without failing the load.
    Load("<constants>"
         "  <constant id='B' value='before'/>"
         "  <group><include>T:inner.xml</include></group>"
         "  <constant id='C' value='after'/>"
         "  <include></include>"
         "  <include>T:missing.xml</include>"
         "</constants>");
    EXPECT_EQ(Get("B"), "inner");
    EXPECT_EQ(Get("C"), "after");
    EXPECT_EQ(Get("G"), "grouped");
}

TEST_F(ConstantManagerTest, MalformedIncludeGivesWhatItParsed)
{
    // The text breaks off inside the second constant. What was parsed before the break is kept,
    // and the manifest goes on after the include.
    m_dir.Write("broken.xml", "<root><constant id='Kept' value='1'/><constant id='Cut' value=");
    Load("<constants><include>T:broken.xml</include><constant id='Next' value='2'/></constants>");
    EXPECT_EQ(Get("Kept"), "1");
    EXPECT_EQ(Get("Next"), "2");
    EXPECT_NE(LogText().find("CConstantManager: T:broken.xml is malformed"), std::string::npos) << LogText();
}

TEST_F(ConstantManagerTest, DebugIncludes)
{
    m_dir.Write("debug.xml", "<root><constant id='DebugOnly' value='yes'/></root>");
    // The field before is markup placed ahead of the include, option is the query's answer, and
    // read is whether the file should be taken in. An attribute that means true ("true", "YES",
    // "1") makes the include depend on the option or the override; "false" and "garbage" leave it
    // a plain include. The override is matched more strictly: "yes" and "true " with a trailing
    // space do not switch it on.
    struct Case
    {
        const char* before;
        const char* attribute;
        bool option;
        bool read;
    } cases[] = {
        {"", "true", false, false},
        {"", "true", true, true},
        {"", "YES", false, false},
        {"", "false", false, true},
        {"", "garbage", false, true},
        {"<constant id='DebugSwitchOverride' value='true'/>", "true", false, true},
        {"<constant id='DebugSwitchOverride' value='yes'/>", "yes", false, false},
        {"<constant id='DebugSwitchOverride' value='true '/>", "1", false, false},
    };
    for (const Case& c : cases)
    {
        // Without this, DebugOnly from an earlier row would still be there and a skipped include
        // would look as if it had been read.
        m_constants.Clear();
        const bool option = c.option;
        // Captured by value because the stored query outlives this pass of the loop; a reference
        // to the local would dangle.
        CConstantManager::SetDebugOptionQuery([option] { return option; });
        Load(std::string("<constants>") + c.before + "<include debug='" + c.attribute +
             "'>T:debug.xml</include></constants>");
        EXPECT_EQ(Get("DebugOnly") == "yes", c.read) << c.before << " debug=" << c.attribute;
    }
}

TEST_F(ConstantManagerTest, OverrideMustBeDefinedBeforeTheInclude)
{
    m_dir.Write("debug.xml", "<root><constant id='DebugOnly' value='yes'/></root>");
    // The override is stored only after the include has been decided, and there is no second pass.
    Load("<constants><include debug='true'>T:debug.xml</include>"
         "<constant id='DebugSwitchOverride' value='true'/></constants>");
    EXPECT_EQ(Get("DebugOnly"), "<missing>");
}

TEST_F(ConstantManagerTest, IncludeCycleStopsWithALogLine)
{
    m_dir.Write("a.xml", "<root><constant id='A' value='1'/><include>T:b.xml</include>"
                         "<constant id='AfterB' value='1'/></root>");
    // The detour through sub/.. spells a.xml differently, so the cycle is found only if paths are
    // normalised before comparing. The log still shows the path as written.
    m_dir.Write("b.xml", "<root><constant id='B' value='1'/><include>T:sub/../a.xml</include></root>");
    m_dir.Write("self.xml", "<root><include>T:self.xml</include><constant id='Self' value='1'/></root>");
    Load("<constants><include>T:a.xml</include><include>T:self.xml</include></constants>");
    EXPECT_EQ(Get("A"), "1");
    EXPECT_EQ(Get("B"), "1");
    // Only the include that closes the cycle is dropped; a.xml carries on after b.xml returns.
    EXPECT_EQ(Get("AfterB"), "1");
    EXPECT_EQ(Get("Self"), "1");
    const std::string log = LogText();
    EXPECT_NE(log.find("include cycle through T:sub/../a.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("include cycle through T:self.xml"), std::string::npos) << log;
}

TEST_F(ConstantManagerTest, SameFileTwiceWithoutCycleIsRead)
{
    m_dir.Write("common.xml", "<root><constant id='N' value='common'/></root>");
    // A file is barred only while it is still being read. N goes from "common" to "between" and
    // back to "common", which shows the second include really ran.
    Load("<constants><include>T:common.xml</include><constant id='N' value='between'/>"
         "<include>T:common.xml</include></constants>");
    EXPECT_EQ(Get("N"), "common");
    EXPECT_EQ(LogText(), "");
}

TEST_F(ConstantManagerTest, SecondManifestAddsAndOverrides)
{
    Load("<constants><constant id='X' value='preload'/><constant id='Y' value='preload'/></constants>");
    Load("<constants><constant id='X' value='resources'/></constants>");
    EXPECT_EQ(Get("X"), "resources");
    EXPECT_EQ(Get("Y"), "preload");
    // A null section counts as success, so a manifest may lack constants altogether.
    EXPECT_TRUE(m_constants.Initialize(nullptr));
}

// The shipped manifest loads with its includes through the real aliases.
TEST(ConstantManagerShippedData, PreloadManifestLoads)
{
    CPathAliases::GetInstance().SetAlias("DATA", std::string(KRELVANE_GAME_DIR) + "/Data");
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(std::string(KRELVANE_GAME_DIR) + "/Data/preload.xml"));
    const TiXmlElement* section = document.RootElement()->FirstChildElement(GetConstantsSectionName());
    ASSERT_NE(section, nullptr);
    CConstantManager constants;
    constants.Initialize(section);
    // The fallbacks differ from the expected values, so a constant that failed to load cannot pass
    // by its default.
    EXPECT_FALSE(constants.GetBool("DebugSwitchOverride", true));
    EXPECT_EQ(constants.GetFloat("CameraMaxScale", 0.0f), 15.0f);
    EXPECT_EQ(constants.GetInt("StartingMarineCostBP", 0), 4);
    EXPECT_EQ(constants.GetInt("DblClickTimeout", 0), 300);
    CPathAliases::GetInstance().Clear();
}
