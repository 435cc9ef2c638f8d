/*
 * Drives the campaign map screen from outside with UI events, typed text, wheel turns and mission
 * results, then checks its model, its UI tree, the sounds it played and the states it pushed. The
 * fixture writes a small campaign and page to a folder, points global constants at them, and
 * pushes the screen on a test host. Two tests load the shipped campaign over that same small page
 * and follow which lessons open. A launch shows up as a new state on the stack, so the tests step
 * the host before asking for its parameters. Constants and textures belong to process-wide
 * managers, so they are reset when a test is done.
 */
#include "CampaignTestSupport.h"
#include "FrontEndTestSupport.h"

#include "engine/ConstantManager.h"
#include "frontend/CampaignGameState.h"
#include "mission/Operation.h"
#include "platform/SteamRemoteStorage.h"
#include "render/RawTextureFile.h"
#include "render/TextureManager.h"
#include "support/AliasScope.h"
#include "support/LogCapture.h"
#include "ui/UIBitmap.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIListItem.h"
#include "ui/UIMissionMarker.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// A training lesson that launches first, a fixed-map lesson whose level
// exists, one whose level is missing, and one still locked.
const char* kScreenCampaign = R"(<Campaign>
  <Lesson><name>Drill</name><title>Drill</title><type>core</type><levelpath>DATA:drill.lua</levelpath>
    <reward>Currency:300</reward></Lesson>
  <Lesson><name>Lost</name><type>core</type><levelpath>DATA:nowhere.lua</levelpath></Lesson>
  <Lesson><name>Later</name><prereq>Drill</prereq><lessonpath>DATA:later.lua</lessonpath></Lesson>
  <Lesson><name>Camp</name><title>Camp</title><type>intro</type><lessonpath>DATA:camp.lua</lessonpath>
    <reward>Currency:100</reward></Lesson>
  <Lesson><name>Camp2</name><type>intro</type><prereq>Camp</prereq><lessonpath>DATA:camp2.lua</lessonpath></Lesson>
</Campaign>)";

// Tiles for three lessons, the marker layer and the mission dialog.
std::string Screen()
{
    // The dialogs start with visible=false, so a test that finds one visible knows the screen
    // opened it. NewsGroup, ShopOption and ArchiveOption start at their hidden positions, 500
    // units along x or -100 along y, which are the figures the sliding test compares with.
    return frontendtest::SmallScreen(
        "    <g inkscape:label=\"HexesGroup\"><desc>CUIGroup</desc>\n"
        "      <rect inkscape:label=\"Drill\" x=\"40\" y=\"40\" width=\"20\" height=\"20\"/>\n"
        "      <rect inkscape:label=\"Lost\" x=\"140\" y=\"40\" width=\"20\" height=\"20\"/>\n"
        "      <rect inkscape:label=\"Later\" x=\"240\" y=\"40\" width=\"20\" height=\"20\"/>\n"
        "    </g>\n"
        "    <g inkscape:label=\"MarkerGroup\"><desc>CUIGroup</desc></g>\n"
        "    <g inkscape:label=\"MissionDialog\"><desc>CUIGroup visible=false</desc>\n"
        "      <text inkscape:label=\"MissionTitle\" x=\"10\" y=\"200\"><tspan>-</tspan></text>\n"
        "      <text inkscape:label=\"MissionReward\" x=\"10\" y=\"220\"><tspan>-</tspan></text>\n"
        "    </g>\n"
        "    <g inkscape:label=\"ArchiveDialog\"><desc>CUIGroup visible=false</desc>\n"
        "      <rect inkscape:label=\"MissionScroll\" x=\"380\" y=\"100\" width=\"10\" height=\"100\">"
        "<desc>class=CUIScrollBar</desc></rect>\n"
        "      <rect inkscape:label=\"MissionList\" x=\"200\" y=\"100\" width=\"170\" height=\"100\">"
        "<desc>class=CUIButtonList</desc></rect>\n"
        "    </g>\n"
        "    <g inkscape:label=\"NewsGroup\"><desc>CUIGroup visible=false tpos(normal)={0,0} "
        "tpos(hidden)={500,0} tpos=hidden</desc>\n"
        "      <text inkscape:label=\"NewsTitle\" x=\"300\" y=\"20\"><tspan>-</tspan></text>\n"
        "      <text inkscape:label=\"NewsText\" x=\"300\" y=\"40\"><tspan>-</tspan></text>\n"
        "    </g>\n"
        "    <g inkscape:label=\"ShopOption\"><desc>CUIGroup tpos(normal)={0,0} tpos(hidden)={0,-100} "
        "tpos=hidden</desc></g>\n"
        "    <g inkscape:label=\"ArchiveOption\"><desc>CUIGroup tpos(normal)={0,0} tpos(hidden)={0,-100} "
        "tpos=hidden</desc></g>\n"
        "    <g inkscape:label=\"NoticeDialog\"><desc>CUIGroup visible=false</desc>\n"
        "      <text inkscape:label=\"NoticeDialogHeading\" x=\"10\" y=\"250\"><tspan>-</tspan></text>\n"
        "    </g>\n");
}

// A campaign page of the shipped size, 1024 x 768, with a map picture over
// all of it and two tiles: one at the lower left, one at the upper right.
const char* kMapScreen = R"(<svg width="1024" height="768" xmlns="http://www.w3.org/2000/svg"
  xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape">
  <g inkscape:label="Main" inkscape:groupmode="layer">
    <image inkscape:label="BackgroundImage" x="0" y="0" width="1024" height="768"><desc>CUIBitmap sprite=Map</desc></image>
    <g inkscape:label="HexesGroup"><desc>CUIGroup</desc>
      <rect inkscape:label="Drill" x="90" y="660" width="20" height="20"/>
      <rect inkscape:label="Later" x="890" y="80" width="20" height="20"/>
    </g>
    <g inkscape:label="MarkerGroup"><desc>CUIGroup</desc></g>
  </g>
</svg>
)";

// One sprite, "Map", 512 x 384 units: the map picture at half the page's size.
void LoadMapSprite(const CTempDir& dir)
{
    // 8 x 6 pixels of four bytes each, 192 bytes, all 255.
    std::vector<uint8_t> pixels(8 * 6 * 4, 255);
    CRawTextureFile::Write(dir.File("map.raw"), 8, 6, pixels.data());
    TiXmlDocument document;
    // The scale of 64 brings the 8 x 6 texture to the raw size: 8 * 64 = 512 and 6 * 64 = 384. The
    // offsets are minus half the texture's width and height. The 4:3 shape matters, because the
    // map test checks that ratio after every fit.
    document.Parse(R"(<assets><atlases><atlas id="0" filename="map.raw">
  <sprite id="0" tx="0" ty="0" width="8" height="6" scale="64" offset_x="-4" offset_y="-3" raw_width="512" raw_height="384"/>
  </atlas></atlases><names><sprite id="0" name="Map"/></names></assets>)");
    // The manager is a singleton, so sprites left by an earlier test are dropped before id 0 and
    // the name "Map" are used here.
    CTextureManager::GetInstance().Clear();
    ASSERT_TRUE(CTextureManager::GetInstance().LoadAtlases(document.RootElement(), dir.Aliased("")));
}

// Holds what a screen needs in order to open: its files, its constants, a host and a sound sink.
// The folder, the profile and StoreSection come from the base. The constructor opens no screen, so
// a test can still store progress or change the page first.
class CampaignGameStateTest : public campaigntest::CampaignFixture
{
protected:
    CampaignGameStateTest()
    {
        // drill.lua exists although its content is just a comment, while nowhere.lua is
        // deliberately not written: the lesson "Lost" stands for a level that is missing.
        m_dir.Write("data/campaign.xml", kScreenCampaign);
        m_dir.Write("data/drill.lua", "-- drill\n");
        m_dir.Write("data/campaign_test_screen.svg", Screen());
        m_dir.Write("data/campaign_test_marker.svg",
                    frontendtest::SmallScreen("    <text inkscape:label=\"Header\" x=\"0\" "
                                              "y=\"20\"><tspan>-</tspan></text>\n"));
        // These must be set before a screen is opened, since they name the page and the marker
        // drawings it loads. All four marker styles share one drawing, so MarkerHeaders finds a
        // "Header" whichever style a lesson gets.
        CConstantManager::GetInstance().SetString(CCampaignGameState::kScreenConstant,
                                                  "DATA:campaign_test_screen.svg");
        for (const char* style : {"MissionWidgetFile", "MissionWidgetFile_Complete", "MissionWidgetFileAlt",
                                  "MissionWidgetFileAlt_Complete"})
            CConstantManager::GetInstance().SetString(style, "campaign_test_marker.svg");
    }
    ~CampaignGameStateTest() override
    {
        // The screens go first, while the rest of the fixture is still alive. Members are
        // destroyed in reverse order, so m_sounds and the SHIPPED alias would be gone before
        // m_host if its states were left for the host's own destructor.
        m_host.m_stack.DeleteAllStates();
        CConstantManager::GetInstance().SetString(CCampaignGameState::kScreenConstant, "");
        for (const char* style : {"MissionWidgetFile", "MissionWidgetFile_Complete", "MissionWidgetFileAlt",
                                  "MissionWidgetFileAlt_Complete"})
            CConstantManager::GetInstance().SetString(style, "");
    }
    CCampaignGameState* OpenScreen(const char* skipIntro = "false")
    {
        // Intros are played unless a test asks otherwise. Progress has to be in the profile before
        // this call, which is why tests use StoreSection first.
        CParamMap params;
        params.SetParam("SkipIntroMissions", skipIntro);
        // The stack takes ownership of the state; m_screen is a plain pointer for the tests to
        // reach it by.
        m_screen = m_host.Push(
            GS_CAMPAIGN, std::make_unique<CCampaignGameState>(&m_host, params, profile, "DATA:campaign.xml"));
        return m_screen;
    }
    // The parameters of the state the screen pushed last (null when none).
    const CParamMap* Launched()
    {
        CGameStateStack& stack = m_host.m_stack;
        for (int i = stack.GetStateCount() - 1; i >= 0; --i)
            if (auto* next = dynamic_cast<CStandInState*>(stack.GetState(i)))
                return next->GetKind() == GS_LEVEL_LOADING ? &next->GetParams() : nullptr;
        return nullptr;
    }
    // The campaign the game ships, opened as the main menu opens it.
    void OpenShippedCampaign(const char* skipIntro)
    {
        // Only the campaign is the shipped one; the page is still the small test page, which has
        // no tiles for these lessons. Tests that use this therefore look at the model and not at
        // the markers.
        CParamMap params;
        params.SetParam("SkipIntroMissions", skipIntro);
        m_screen = m_host.Push(GS_CAMPAIGN, std::make_unique<CCampaignGameState>(
                                                &m_host, params, profile, "SHIPPED:levels/campaign.xml"));
    }
    // The lessons whose nodes can be launched, in map order.
    std::vector<std::string> OpenLessons()
    {
        // The prefix is cut by its length of 8 without being checked: "#Lesson:mission0" gives
        // "mission0". A name shorter than 8 characters would make substr throw.
        std::vector<std::string> names;
        for (const auto& operation : m_screen->GetModel().GetOperations())
            if (operation->GetState() == COperation::OS_AVAILABLE)
                names.push_back(operation->GetName().substr(std::string("#Lesson:").size()));
        return names;
    }
    // The operation whose dialog is up.
    std::string SelectedOperation()
    {
        // Null becomes the text "(none)", so a table of expected dialogs can hold the no-selection
        // case as an ordinary string.
        const COperation* operation = m_screen->GetModel().GetSelectedOperation();
        return operation ? operation->GetName() : std::string("(none)");
    }
    std::vector<std::string> MarkerHeaders()
    {
        // Gives one entry per child of the marker layer, in child order. A child that is not a
        // mission marker reads "(disabled)", which is how a locked lesson appears. Headers are in
        // capitals, and a lesson without a title shows its name: "Lost" gives "LOST".
        std::vector<std::string> headers;
        CUIGroup* markers = m_screen->GetUI().GetChild("MarkerGroup")->ToCUIGroup();
        for (CUIElement* child : markers->GetChildren())
        {
            CUIMissionMarker* marker = child->ToCUIMissionMarker();
            CUITextRect* header = marker ? marker->GetChild("Header")->ToCUITextRect() : nullptr;
            headers.push_back(marker == nullptr ? "(disabled)" : header ? header->GetText() : "(no header)");
        }
        return headers;
    }

    // Widget templates are named relative to the game folder.
    CAliasScope m_rootAlias{"ROOT", m_data};
    frontendtest::CHost m_host;
    CFakeFrontEndSoundSink m_sounds;
    // Not owned. It dangles once DeleteAllStates has run, until the next open sets it again.
    CCampaignGameState* m_screen = nullptr;
    CAliasScope m_shipped{"SHIPPED", std::string(KRELVANE_GAME_DIR) + "/Data"};
};
} // namespace

TEST_F(CampaignGameStateTest, ANewCampaignLaunchesItsIntroOnTheFirstUpdate)
{
    OpenScreen();
    // The launch belongs to the update, so nothing is on the stack until the host has stepped.
    m_host.Step();
    const CParamMap* launched = Launched();
    ASSERT_NE(nullptr, launched);
    // Drill is open too and comes first in the campaign, but Camp is the one of type intro.
    EXPECT_EQ("#Lesson:Camp", launched->GetParam("MissionName"));
    // Camp has a lessonpath and no levelpath, so it goes out as a "Random" game with its script
    // under DifficultyScript. Drill, which has a levelpath, is launched with LevelFile instead.
    EXPECT_EQ("Random", launched->GetParam("GameType"));
    EXPECT_EQ("DATA:camp.lua", launched->GetParam("DifficultyScript"));
    // The reward "Currency:100" travels as the bare amount.
    EXPECT_EQ("100", launched->GetParam("ContractReward"));
}

TEST_F(CampaignGameStateTest, SkippingIntrosCompletesTheWholeChainWithoutPlaying)
{
    OpenScreen("true");
    m_host.Step();
    EXPECT_EQ(nullptr, Launched());
    EXPECT_EQ(COperation::OS_COMPLETED, m_screen->GetModel().FindOperation("#Lesson:Camp")->GetState());
    // Camp2 is locked until Camp is done, so a single pass over the lessons open at the start
    // would miss it. One step has to follow the chain to its end.
    EXPECT_EQ(COperation::OS_COMPLETED, m_screen->GetModel().FindOperation("#Lesson:Camp2")->GetState());
    // One action for Camp and one for Camp2; Camp's currency reward adds no action of its own.
    EXPECT_EQ(2u, m_screen->GetModel().GetLog().GetActions().size());
}

TEST_F(CampaignGameStateTest, ACampaignWithProgressNeverRunsTheIntroCheck)
{
    // A lost mission's reward is enough to count as progress, even though no lesson has been
    // completed. Without it this screen would launch Camp, as a new campaign does.
    StoreSection("<CampaignActions><action type=\"LossReward\" target=\"5\"/></CampaignActions>");
    OpenScreen();
    m_host.Step();
    EXPECT_EQ(nullptr, Launched());
}

TEST_F(CampaignGameStateTest, MarkersStandOnTheirTilesAndLockedLessonsShowDisabled)
{
    OpenScreen();
    // Drill and Lost have markers (a missing level is the loading screen's to
    // find, not the map's); Later is locked, so disabled. Camp has no tile, so
    // no marker.
    EXPECT_EQ((std::vector<std::string>{"DRILL", "LOST", "(disabled)"}), MarkerHeaders());
    // The first child is Drill's, as the order of the headers above shows.
    CUIMissionMarker* drill =
        m_screen->GetUI().GetChild("MarkerGroup")->ToCUIGroup()->GetChildren()[0]->ToCUIMissionMarker();
    const vect2f tile =
        m_screen->GetUI().GetChild("HexesGroup")->ToCUIGroup()->GetChild("Drill")->GetBounds().GetCentre();
    // Markers are put on whole units, so the tile's centre is rounded down before comparing. On
    // the page that centre is x = 40 + 20 / 2 = 50.
    EXPECT_FLOAT_EQ(std::floor(tile.x), drill->GetPosition().x);
    EXPECT_FLOAT_EQ(std::floor(tile.y), drill->GetPosition().y);
    EXPECT_TRUE(drill->IsFlashing());
}

TEST_F(CampaignGameStateTest, ChoosingAMissionOpensItsDialogAndStartLaunchesIt)
{
    OpenScreen();
    m_screen->OnUIEvent("Start", nullptr); // nothing chosen: nothing happens
    // The first update launches the intro Camp over the screen. Taking that state off again leaves
    // the campaign screen on top, so the Launched call below can find nothing but Drill's launch.
    m_host.Step();
    m_host.m_stack.PopAboveCurrent();
    // An unknown name must leave the selection empty, not point at some other operation.
    m_screen->OnUIEvent("MissionSelected:Nothing", nullptr);
    EXPECT_EQ(nullptr, m_screen->GetModel().GetSelectedOperation());

    m_screen->OnUIEvent("MissionSelected:#Lesson:Drill", nullptr);
    CUIGroup* dialog = m_screen->GetUI().GetChild("MissionDialog")->ToCUIGroup();
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ("DRILL", dialog->GetChild("MissionTitle")->ToCUITextRect()->GetText());
    EXPECT_EQ("$300", dialog->GetChild("MissionReward")->ToCUITextRect()->GetText());
    m_screen->OnUIEvent("Start", nullptr);
    m_host.Step();
    ASSERT_NE(nullptr, Launched());
    EXPECT_EQ("#Lesson:Drill", Launched()->GetParam("MissionName"));
    EXPECT_EQ("DATA:drill.lua", Launched()->GetParam("LevelFile"));
}

// Once "Back" has started the slide-out, the screen takes no other event;
// a marker's click sounds even when its name matches no operation; a
// purchase, bought or refused, leaves the map as it was.
TEST_F(CampaignGameStateTest, ClicksSoundLeaveTheMapAndStopOnceTheScreenLeaves)
{
    OpenScreen();
    // Gets the intro launch out of the way, then empties the sound record so that it holds just
    // the click under test.
    m_host.Step();
    m_host.m_stack.PopAboveCurrent();
    m_sounds.m_played.clear();
    m_screen->OnUIEvent("MissionSelected:Nothing", nullptr);
    EXPECT_EQ(std::vector<std::string>{"UIMenuClick"}, m_sounds.m_played);

    CUIGroup* markers = m_screen->GetUI().GetChild("MarkerGroup")->ToCUIGroup();
    ASSERT_FALSE(markers->GetChildren().empty());
    CUIElement* first = markers->GetChildren()[0];
    // The id serves as a tag on this very element. Had the purchase rebuilt the markers, the first
    // child would be a new element without -77.
    first->SetId(-77);
    m_screen->OnUIEvent("PurchaseResearch:nothing", nullptr);
    ASSERT_FALSE(markers->GetChildren().empty());
    EXPECT_EQ(-77, markers->GetChildren()[0]->GetId()) << "no marker was rebuilt";

    m_sounds.m_played.clear();
    m_screen->OnUIEvent("Back", nullptr);
    m_screen->OnUIEvent("MissionSelected:#Lesson:Drill", nullptr);
    m_screen->OnUIEvent("ToggleArchive", nullptr);
    // Exactly one sound, from "Back". The mission click alone would have added "UIMenuClick" if
    // the leaving screen still took events.
    EXPECT_EQ(std::vector<std::string>{"UIMenuTransition"}, m_sounds.m_played);
    EXPECT_FALSE(m_screen->GetUI().GetChild("MissionDialog")->IsVisible());
    EXPECT_FALSE(m_screen->GetUI().GetChild("ArchiveDialog")->IsVisible());
    EXPECT_EQ(nullptr, m_screen->GetModel().GetSelectedOperation());
}

TEST_F(CampaignGameStateTest, AMissionResultReachesTheCampaignAndItsSaveFailureIsShown)
{
    OpenScreen();
    // Set before the result arrives, so that saving the win is what fails.
    SteamRemoteStorage().InjectWriteFailure(true);
    m_screen->OnMessage(campaigntest::Result({{"GameOutcome", "Victory"}, {"MissionName", "#Lesson:Drill"}}));
    // The win still counts in memory although it could not be saved: Drill's 300 is paid and its
    // follower opens.
    EXPECT_EQ(300, m_screen->GetModel().GetCurrency());
    // Later's entry was "(disabled)" before the win. With its prerequisite Drill done it gets a
    // real marker, and Drill keeps its own.
    EXPECT_EQ((std::vector<std::string>{"DRILL", "LOST", "LATER"}), MarkerHeaders()) << "map refreshed";
    m_screen->Update(CGameStateStack::kStepMs);
    CUIGroup* notice = m_screen->GetUI().GetChild("NoticeDialog")->ToCUIGroup();
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ("PROGRESS NOT SAVED", notice->GetChild("NoticeDialogHeading")->ToCUITextRect()->GetText());

    CParamMap other = campaigntest::Result({{"GameOutcome", "Victory"}, {"MissionName", "#Lesson:Later"}});
    // A victory whose Source is "Replay" must not count for the campaign. Later is open at this
    // point, so it would become completed if the screen took the message.
    other.SetParam("Source", "Replay");
    m_screen->OnMessage(other);
    EXPECT_EQ(COperation::OS_AVAILABLE, m_screen->GetModel().FindOperation("#Lesson:Later")->GetState());
}

TEST_F(CampaignGameStateTest, TypingTheUnlockWordTwiceUnlocksTwice)
{
    OpenScreen();
    // The word "mivol" arrives first in three pieces and then in one, so matching has to work on
    // the letters and not on single text events. The stray "x" between them does not spoil the
    // second match.
    for (const char* text : {"m", "iv", "ol", "x", "mivol"})
        m_screen->OnTextInput(text);
    // Each unlock is worth 1,000,000 and adds one action to the log.
    EXPECT_EQ(2000000, m_screen->GetModel().GetCurrency());
    EXPECT_EQ(2u, m_screen->GetModel().GetLog().GetActions().size());
}

TEST_F(CampaignGameStateTest, TheWheelScrollsTheArchiveOnlyWhenItHoldsMissions)
{
    OpenScreen();
    m_screen->OnUIEvent("ToggleArchive", nullptr);
    CUIGroup* archive = m_screen->GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    ASSERT_TRUE(archive->IsVisible());
    CUIScrollBar* bar = archive->GetChild("MissionScroll")->ToCUIScrollBar();
    ASSERT_NE(nullptr, bar);
    // The starting position is remembered rather than assumed, since the first check is that the
    // wheel leaves it alone.
    const float untouched = bar->GetPosition();
    m_screen->OnMouseWheel(0, -1); // nothing completed: nothing to scroll
    EXPECT_FLOAT_EQ(untouched, bar->GetPosition());

    // Completed while the archive is already open, and it is not toggled again before the wheel
    // turns, so the wheel has to take the new missions into account by itself.
    for (const char* name : {"#Lesson:Camp", "#Lesson:Drill"})
        m_screen->GetModel().CompleteOperation(*m_screen->GetModel().FindOperation(name), true);
    m_screen->OnMouseWheel(0, -1); // two completed: one notch moves by 2 / 2
    EXPECT_FLOAT_EQ(1.0f, bar->GetPosition());
    m_screen->OnMouseWheel(0, -3);
    EXPECT_FLOAT_EQ(1.0f, bar->GetPosition()) << "held at the end";
}

TEST_F(CampaignGameStateTest, TheArchiveListsTheWonMissionsAndStartReplaysTheOneChosen)
{
    OpenScreen();
    // Camp is completed before Drill, yet Drill is expected first in the list: the order does not
    // follow the order of winning.
    for (const char* name : {"#Lesson:Camp", "#Lesson:Drill"})
        m_screen->GetModel().CompleteOperation(*m_screen->GetModel().FindOperation(name), true);
    m_screen->OnUIEvent("ToggleArchive", nullptr);
    CUIGroup* archive = m_screen->GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    CUIButtonList* list = archive->GetChild("MissionList")->ToCUIButtonList();
    ASSERT_NE(nullptr, list);
    // Won missions only, in the campaign's order, none chosen yet.
    // (Drill's node was made first: it opened at the start, Camp's with it.)
    ASSERT_EQ(2u, list->GetItemCount());
    // Items are found by full operation name and compared as pointers, which checks both the place
    // and the identity.
    EXPECT_EQ(list->FindItem("#Lesson:Drill"), list->GetItem(0));
    EXPECT_EQ(list->FindItem("#Lesson:Camp"), list->GetItem(1));
    EXPECT_EQ(nullptr, list->GetSelectedItem());

    // The list reports its click as the screen's archive choice.
    m_screen->OnUIEvent("ArchiveMissionSelected:#Lesson:Drill", list);
    EXPECT_EQ(list->GetItem(0), list->GetSelectedItem());
    m_screen->OnUIEvent("Start", nullptr);
    m_host.Step();
    ASSERT_NE(nullptr, Launched());
    EXPECT_EQ("#Lesson:Drill", Launched()->GetParam("MissionName")) << "a won mission is played again";

    // A mission won since the archive was last opened is listed the next time.
    m_host.m_stack.PopAboveCurrent();
    // Later can be won now because completing Drill unlocked it.
    m_screen->GetModel().CompleteOperation(*m_screen->GetModel().FindOperation("#Lesson:Later"), true);
    m_screen->OnUIEvent("ToggleArchive", nullptr);
    EXPECT_EQ(3u, list->GetItemCount());
    // Opening the archive again also drops the earlier choice of Drill.
    EXPECT_EQ(nullptr, list->GetSelectedItem());
}

// The screen file places its own map picture; a map named by a reward covers
// the window, keeping its proportions. The markers stand on their places of
// the picture either way.
TEST_F(CampaignGameStateTest, MarkersStayOnTheirPlacesOfTheMapPicture)
{
    // Must come before the screen is opened, because the page's background names the sprite "Map"
    // and its size decides how a named map is fitted.
    LoadMapSprite(m_dir);
    // A name of its own: the reader keeps the other screen under the fixture's.
    m_dir.Write("data/campaign_map_screen.svg", kMapScreen);
    CConstantManager::GetInstance().SetString(CCampaignGameState::kScreenConstant,
                                              "DATA:campaign_map_screen.svg");
    // Tiles as the page lays them out: their centres measured from the
    // page's bottom-left corner, y up.
    const vect2f tiles[] = {vect2f(100.0f, 768.0f - 670.0f), vect2f(900.0f, 768.0f - 90.0f)};
    struct Case
    {
        int width, height;
        const char* reward;
    };
    // The window shapes cover the cases of fitting a 4:3 picture. 1920 x 1080 is wider, so
    // covering it takes 1920 x 1440; 1280 x 1024 is narrower, so it takes about 1365 x 1024; 1024
    // x 768 fits exactly. The null reward leaves the page's own picture in place.
    const Case cases[] = {{1920, 1080, nullptr},
                          {1920, 1080, "ChangeBackground:Map"},
                          {1280, 1024, "ChangeBackground:Map"},
                          {1024, 768, "ChangeBackground:Map"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.reward ? " named" : ""));
        // The size is changed before the old screen is dropped and a new one opened, so each case
        // is laid out for its own window.
        m_host.m_width = c.width;
        m_host.m_height = c.height;
        m_host.m_stack.DeleteAllStates();
        OpenScreen();
        // Completing Drill unlocks Later. Otherwise the second tile would carry a disabled
        // element, and the cast to a mission marker below would give null.
        m_screen->GetModel().CompleteOperation(*m_screen->GetModel().FindOperation("#Lesson:Drill"), false);
        // The reward fits the picture at once, before the map is redrawn.
        if (c.reward)
            m_screen->GetModel().ApplyReward(c.reward);
        const rectf map = m_screen->GetUI().GetChild("BackgroundImage")->GetBounds();
        EXPECT_NEAR(4.0f / 3.0f, map.GetWidth() / map.GetHeight(), 1e-3f);
        if (c.reward)
        {
            // Covers the whole window.
            EXPECT_LE(map.minX, 0.5f);
            EXPECT_LE(map.minY, 0.5f);
            EXPECT_GE(map.maxX, c.width - 0.5f);
            EXPECT_GE(map.maxY, c.height - 0.5f);
        }
        else
        {
            // Where the page puts it, at the window's lower left.
            EXPECT_EQ(0.0f, map.minX);
            // At 1920 x 1080 the page is not stretched: 1024 page units stay 1024 pixels.
            EXPECT_EQ(1024.0f, map.maxX);
            EXPECT_EQ(0.0f, map.minY);
            EXPECT_EQ(768.0f, map.maxY);
        }

        // Redrawing fits the picture a second time. It has to land in the same place, not shift or
        // grow from where the first fit left it.
        m_screen->RefreshMap();
        const rectf redrawn = m_screen->GetUI().GetChild("BackgroundImage")->GetBounds();
        EXPECT_EQ(map.minX, redrawn.minX);
        EXPECT_EQ(map.maxY, redrawn.maxY);
        CUIGroup* markers = m_screen->GetUI().GetChild("MarkerGroup")->ToCUIGroup();
        // Lost and Camp have no tile on this page, which leaves two markers: Drill, then Later,
        // the same order as in tiles.
        ASSERT_EQ(2u, markers->GetChildren().size());
        for (size_t i = 0; i < 2; ++i)
        {
            CUIMissionMarker* marker = markers->GetChildren()[i]->ToCUIMissionMarker();
            ASSERT_NE(nullptr, marker);
            // A marker's position is in the units of its group, so the group's scale and offset
            // are applied to get window pixels.
            const vect2f onScreen = markers->GetOffset() + marker->GetPosition() * markers->GetScale();
            // The same fraction of the picture as the tile is of the page.
            const vect2f expected(map.minX + tiles[i].x / 1024.0f * map.GetWidth(),
                                  map.minY + tiles[i].y / 768.0f * map.GetHeight());
            // For Drill under a picture 1920 wide, the expected x is minX + 100 / 1024 * 1920 =
            // minX + 187.5. Two pixels of slack allow for markers standing on whole units.
            EXPECT_NEAR(expected.x, onScreen.x, 2.0f) << "tile " << i;
            EXPECT_NEAR(expected.y, onScreen.y, 2.0f) << "tile " << i;
        }
    }
    // The screen goes before the textures its picture comes from, and the test's "Map" sprite is
    // not left in the shared manager.
    m_host.m_stack.DeleteAllStates();
    CTextureManager::GetInstance().Clear();
}

TEST_F(CampaignGameStateTest, AVisibleNewsPaneSlidesWithTheOptions)
{
    // Stored progress keeps the intro from launching over the screen during the steps below.
    StoreSection("<CampaignActions><action type=\"LossReward\" target=\"5\"/></CampaignActions>");
    OpenScreen();
    CUIGroup* news = m_screen->GetUI().GetChild("NewsGroup")->ToCUIGroup();
    ASSERT_NE(nullptr, news);
    // The page hides the news pane, so it is shown before Enter starts the slide, which then has
    // to carry the pane along.
    news->SetVisible(true);
    m_screen->Enter(ENTER_NEW);
    m_host.Step();
    // Counts time in whole steps, so the last one reaches or passes the end of the countdown.
    for (int t = 0; t < CFrontEndState::kSlideInCountdownMs; t += CGameStateStack::kStepMs)
        m_host.Step();
    EXPECT_FLOAT_EQ(0.0f, news->GetOffset().x) << "slid in";
    CUIGroup* shop = m_screen->GetUI().GetChild("ShopOption")->ToCUIGroup();
    CUIGroup* archive = m_screen->GetUI().GetChild("ArchiveOption")->ToCUIGroup();
    EXPECT_FLOAT_EQ(0.0f, shop->GetOffset().y) << "slid in";
    EXPECT_FLOAT_EQ(-100.0f, archive->GetOffset().y) << "the archive option stays where the page puts it";

    m_screen->OnUIEvent("Back", nullptr);
    for (int t = 0; t < CFrontEndState::kSlideOutMs; t += CGameStateStack::kStepMs)
        m_screen->Update(CGameStateStack::kStepMs);
    // 500 is the pane's hidden position on the page, so it has gone the whole way back.
    EXPECT_FLOAT_EQ(500.0f, news->GetOffset().x) << "slid out with the options";
    EXPECT_FLOAT_EQ(-100.0f, shop->GetOffset().y);
    EXPECT_FLOAT_EQ(-100.0f, archive->GetOffset().y);
}

// The shipped campaign's road for a player who skips training: every
// lesson is done for him and Landfall waits alone with its dialog up; it
// opens the second operation.
TEST_F(CampaignGameStateTest, SkippingTrainingDoesEveryLessonAndOpensLandfallAlone)
{
    OpenShippedCampaign("true");
    m_host.Step();
    EXPECT_EQ(nullptr, Launched()) << "a skipped player plays no intro";
    // IsLessonPlayed takes the bare lesson name, whereas FindOperation is given the name with its
    // "#Lesson:" prefix.
    for (const char* lesson : {"tutorial_basics", "tutorial_combat", "tutorial_weapons", "tutorial_grenades",
                               "tutorial_structures", "tutorial_research"})
        EXPECT_TRUE(m_screen->GetModel().IsLessonPlayed(lesson)) << lesson;
    EXPECT_EQ((std::vector<std::string>{"mission0"}), OpenLessons());
    EXPECT_EQ("#Lesson:mission0", SelectedOperation()) << "the only open mission shows its dialog";

    // All the training is already done, so winning Landfall is the one thing still missing and
    // mission0_1 opens at once.
    m_screen->OnMessage(
        campaigntest::Result({{"GameOutcome", "Victory"}, {"MissionName", "#Lesson:mission0"}}));
    EXPECT_EQ((std::vector<std::string>{"mission0_1"}), OpenLessons());
    EXPECT_EQ("#Lesson:mission0_1", SelectedOperation());
}

// A player who plays the training: the lessons open one by one, the armoury
// opens Landfall beside the fourth lesson, and the second operation needs
// Landfall and the last lesson both.
TEST_F(CampaignGameStateTest, TheShippedCampaignOpensLandfallAfterTheArmouryAndTheLessonsStillLeadOn)
{
    // The host is never stepped in this test, so the intro is not launched and tutorial_basics
    // stays open to be read.
    OpenShippedCampaign("false");
    EXPECT_EQ((std::vector<std::string>{"tutorial_basics"}), OpenLessons());

    // Each row starts from the state the row before it left, so their order matters. After
    // tutorial_weapons two missions are open and no dialog comes up; winning mission0 leaves
    // tutorial_grenades alone, and its dialog appears. mission0_1 opens in the last row, when both
    // of its conditions are met.
    const struct
    {
        const char* won;
        std::vector<std::string> open;
        const char* dialog; // the mission whose dialog comes up by itself
    } road[] = {
        {"tutorial_basics", {"tutorial_combat"}, "#Lesson:tutorial_combat"},
        {"tutorial_combat", {"tutorial_weapons"}, "#Lesson:tutorial_weapons"},
        {"tutorial_weapons", {"mission0", "tutorial_grenades"}, "(none)"},
        {"mission0", {"tutorial_grenades"}, "#Lesson:tutorial_grenades"},
        {"tutorial_grenades", {"tutorial_structures"}, "#Lesson:tutorial_structures"},
        {"tutorial_structures", {"tutorial_research"}, "#Lesson:tutorial_research"},
        {"tutorial_research", {"mission0_1"}, "#Lesson:mission0_1"},
    };
    for (const auto& step : road)
    {
        // The joined name is a temporary that lives until the end of this statement, so the
        // pointer from c_str() stays valid while Result and OnMessage run.
        m_screen->OnMessage(campaigntest::Result(
            {{"GameOutcome", "Victory"}, {"MissionName", (std::string("#Lesson:") + step.won).c_str()}}));
        // OpenLessons keeps the campaign's order, so a row with two names must list them that way:
        // mission0 before tutorial_grenades.
        EXPECT_EQ(step.open, OpenLessons()) << "after " << step.won;
        EXPECT_EQ(step.dialog, SelectedOperation()) << "after " << step.won;
    }
}
