// The debug level list: only ".lua" files directly in the two folders are
// offered, each starts as a fixed level, and nothing else can be started.
#include "MenuScreenFixture.h"

#include "frontend/DebugLevelGameState.h"
#include "support/HeadlessWorld.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIListItem.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <algorithm>

using namespace frontendtest;

namespace
{
// Fixture for the level list. DATA points into a temporary folder, so the list holds just what a
// test places there. Files must be written with Put before Open, and the tests then read the rows
// with Texts or send events to the screen.
class DebugLevelTest : public MenuScreenFixture
{
protected:
    void SetUp() override
    {
        MenuScreenFixture::SetUp();
        // Held by pointer so that a test can end the redirection early and get the game's own DATA
        // back.
        m_levels = std::make_unique<CAliasScope>("DATA", m_dir.Path() + "/data");
        boost::filesystem::create_directories(m_dir.Path() + "/data/levels/debug");
        boost::filesystem::create_directories(m_dir.Path() + "/data/ui");
        // With DATA redirected, the screen file would no longer be found under its alias, so the
        // shipped one is copied to the place where it is looked for.
        boost::filesystem::copy_file(std::string(KRELVANE_GAME_DIR) + "/Data/ui/debug.svg",
                                     m_dir.Path() + "/data/ui/debug.svg");
        CConstantManager::GetInstance().SetString("DebugUIFile", "DATA:ui/debug.svg");
        CConstantManager::GetInstance().SetString("ListitemWidgetFile", "Data/ui/templates/listitem.svg");
    }
    // The menu goes underneath first; closing the list is recognised by the menu being current
    // again.
    CDebugLevelGameState* Open()
    {
        m_host.m_stack.PushAndSwitch(GS_MENU);
        m_host.Step();
        m_screen = m_host.Push(GS_DEBUG_LEVELS, std::make_unique<CDebugLevelGameState>(&m_host, CParamMap()));
        m_host.Step();
        return m_screen;
    }
    // The rows' labels as shown. They are sorted because the order in which a directory lists its
    // files is not fixed.
    std::vector<std::string> Texts()
    {
        CUIButtonList* list = m_screen->GetUI()
                                  .GetChild("ArchiveDialog")
                                  ->ToCUIGroup()
                                  ->GetChild("MissionList")
                                  ->ToCUIButtonList();
        std::vector<std::string> texts;
        for (size_t i = 0; i < list->GetItemCount(); ++i)
        {
            CUITextRect* text = list->GetItem(i)->GetChild("Text")->ToCUITextRect();
            // A row without a text part leaves a visible marker, so the comparison fails instead
            // of the test crashing.
            texts.push_back(text ? text->GetText() : "<no text part>");
        }
        std::sort(texts.begin(), texts.end());
        return texts;
    }
    // Writes a small file at a path relative to the temporary folder, for example
    // "user/debuglevels/arena.lua", which the screen knows as "USER:debuglevels/arena.lua". Parent
    // folders are made first.
    void Put(const std::string& name)
    {
        boost::filesystem::create_directories(
            boost::filesystem::path(m_dir.Path() + "/" + name).parent_path());
        m_dir.Write(name, "-- a level\n");
    }

    std::unique_ptr<CAliasScope> m_levels;
    CDebugLevelGameState* m_screen = nullptr;
};
} // namespace

TEST_F(DebugLevelTest, ListsOnlyLuaFilesOfBothFolders)
{
    // Each entry tries one rule: only the last ending is cut off ("a.b"), other endings and upper
    // case are left out, subfolders are not entered, and a directory named like a level is no
    // level. A link to a file does count.
    Put("data/levels/debug/arena.lua");
    Put("data/levels/debug/a.b.lua");
    Put("data/levels/debug/notes.txt");
    Put("data/levels/debug/LEVEL.LUA");
    Put("data/levels/debug/nested/deep.lua");
    boost::filesystem::create_directories(m_dir.Path() + "/data/levels/debug/x.lua");
    Put("elsewhere/secret.lua");
    boost::filesystem::create_symlink(m_dir.Path() + "/elsewhere/secret.lua",
                                      m_dir.Path() + "/data/levels/debug/linked.lua");
    Put("user/debuglevels/arena.lua");
    Open();
    // The same file name in both folders gives two rows; the "user/" prefix keeps them apart.
    EXPECT_EQ((std::vector<std::string>{"a.b", "arena", "linked", "user/arena"}), Texts());
    EXPECT_EQ((std::set<std::string>{"DATA:levels/debug/a.b.lua", "DATA:levels/debug/arena.lua",
                                     "DATA:levels/debug/linked.lua", "USER:debuglevels/arena.lua"}),
              m_screen->GetListedLevels());
}

TEST_F(DebugLevelTest, AChosenLevelStartsAsAFixedLevelWithoutASound)
{
    Put("user/debuglevels/test.lua");
    Open();
    // The path has a colon of its own, so only the first one may separate the event's name from
    // its argument.
    m_screen->OnUIEvent("StartLevel:USER:debuglevels/test.lua", nullptr);
    // A single step is enough here, as this screen switches without a transition.
    m_host.Step();
    ASSERT_EQ(GS_LEVEL_LOADING, CurrentKind());
    EXPECT_EQ("CampaignMissionFixed", Current()->GetParams().GetParam("GameType"));
    EXPECT_EQ("USER:debuglevels/test.lua", Current()->GetParams().GetParam("LevelFile"));
    EXPECT_TRUE(m_sounds.m_played.empty());
}

TEST_F(DebugLevelTest, AClickOnNothingClosesTheScreenAndEscapeDoesNot)
{
    Open();
    // 27 is the Escape key.
    m_screen->OnKey(27, 0, true, false);
    m_host.Step();
    EXPECT_EQ(m_screen, Current());
    m_screen->OnMouseButton(3, false, 5, 700); // a release over the bare backdrop
    m_host.Step();
    EXPECT_EQ(GS_MENU, CurrentKind());
}

TEST_F(DebugLevelTest, CancelGoesBackWithItsSounds)
{
    Open();
    m_screen->OnUIEvent("Cancel", m_screen->GetUI().GetChild("CancelButton"));
    m_host.Step();
    EXPECT_EQ(GS_MENU, CurrentKind());
    // The order counts: the click comes first, then the transition. Starting a level, by contrast,
    // plays neither.
    EXPECT_EQ((std::vector<std::string>{"UIMenuClick", "UIMenuTransition"}), m_sounds.m_played);
}

TEST_F(DebugLevelTest, TheShippedDebugYardIsListedAndLoads)
{
    // Must come before Open, so that the folder listed is the shipped one.
    m_levels.reset(); // DATA is the game's own again
    CConstantManager::GetInstance().SetString("DebugUIFile", "DATA:ui/debug.svg");
    Open();
    ASSERT_EQ(1u, m_screen->GetListedLevels().count("DATA:levels/debug/yard.lua"));
    // Being listed only proves that the file exists; building a world from it shows that the
    // script runs as a level.
    HeadlessWorld world = MakeLevelWorld("DATA:levels/debug/yard.lua");
    ASSERT_NE(nullptr, world);
    EXPECT_FALSE(StateOf(*world).HasFailed());
}

TEST_F(DebugLevelTest, ALongListScrollsByItsBarAndTheWheel)
{
    // Forty files, level100 to level139, are more than the list can show at once.
    for (int i = 0; i < 40; ++i)
        Put("data/levels/debug/level" + std::to_string(100 + i) + ".lua");
    Open();
    CUIGroup* dialog = m_screen->GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    CUIButtonList* list = dialog->GetChild("MissionList")->ToCUIButtonList();
    CUIScrollBar* bar = dialog->GetChild("MissionScroll")->ToCUIScrollBar();
    ASSERT_TRUE(list->IsScrollable());
    ASSERT_TRUE(bar->IsVisible());
    // The resting offset is remembered rather than assumed to be zero, and later checks compare
    // with it.
    const float top = list->GetScroll().y;

    // The wheel pulled towards the player moves down the list, and stops at the end.
    m_screen->OnMouseWheel(0, -1);
    const float oneStep = list->GetScroll().y;
    EXPECT_NE(oneStep, top);
    // One notch moves two lines, and the bar's position is their share of all lines: 2 / 40 =
    // 0.05.
    EXPECT_NEAR(bar->GetPosition(), 2.0f / 40.0f, 1e-4f) << "two lines of forty";
    // At 0.05 a notch, forty more would come to 2.05, so the position has to be held at 1.
    for (int i = 0; i < 40; ++i)
        m_screen->OnMouseWheel(0, -1);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 1.0f);
    // A single large turn overshoots the other way and must stop exactly at the top.
    m_screen->OnMouseWheel(0, 100);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.0f);
    EXPECT_FLOAT_EQ(list->GetScroll().y, top);

    // The bar moved by hand carries the list with it.
    bar->SetPosition(0.5f);
    // The test sends the bar's event itself, as a drag would, and the list must take its offset
    // from the bar.
    m_screen->OnUIEvent("MissionScroll", bar);
    EXPECT_NE(list->GetScroll().y, top);
    // Scrolling must neither start a level nor count as a click on nothing that closes the screen.
    EXPECT_EQ(m_screen, Current());
}

TEST_F(DebugLevelTest, AShortListIgnoresTheWheel)
{
    Put("data/levels/debug/arena.lua");
    Open();
    CUIGroup* dialog = m_screen->GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    CUIButtonList* list = dialog->GetChild("MissionList")->ToCUIButtonList();
    const float top = list->GetScroll().y;
    // Three notches would be six lines in a long list; with one row there is nowhere to go, so the
    // offset must not change.
    m_screen->OnMouseWheel(0, -3);
    EXPECT_FLOAT_EQ(list->GetScroll().y, top);
}
