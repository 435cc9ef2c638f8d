#include "engine/ParamMap.h"
#include "support/AliasScope.h"
#include "support/GLTestContext.h"
#include "support/GameLookTest.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "ui/UIAnnouncement.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIGroup.h"
#include "ui/UIMarineTab.h"
#include "ui/UIMutationList.h"
#include "ui/UINoticeList.h"
#include "ui/UIObjectivesList.h"
#include "ui/UIParent.h"
#include "ui/UISvgLeaf.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetFactory.h"
#include "world/hud/GameHud.h"
#include "world/level/GameWorld.h"
#include "world/input/GameWorldInput.h"
#include "world/core/PointerHandle.h"
#include "ui/PointerPane.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"

#include "support/fakes/FakeDialogueManager.h"
#include "support/fakes/FakeGameStateHost.h"
#include "HudStandIns.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <set>

namespace
{
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const char* const kTestYard = "DATA:levels/testyard/testyard.lua";

// The test yard with the game's constants, colours, fonts, shaders and art,
// entered like the game enters it.
class GameHudTest : public CGameLookTest
{
protected:
    GameHudTest(int width = kWidth, int height = kHeight)
        : CGameLookTest(width, height), m_width(width), m_height(height)
    {
    }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CGameLookTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(UseGameFonts());
    }
    void TearDown() override
    {
        m_world.reset();
        CGameLookTest::TearDown();
    }
    void BuildYard(std::set<std::string> options = {}, const WorldServicesSetUp& setUp = nullptr)
    {
        CParamMap params;
        params.SetParam("GameType", "CampaignMissionFixed");
        params.SetParam("LevelFile", kTestYard);
        params.SetParam("LevelSeed", "7");
        m_host = std::make_unique<CFakeGameStateHost>(std::move(options), m_width, m_height);
        m_world = std::make_unique<CGameWorld>(m_host.get(), params, nullptr,
                                               AllOf({Attach<IMarineUpgradeManager>(&m_upgrades), setUp}));
        ASSERT_FALSE(m_world->HasFailed());
    }
    CUIElement* Named(CUIParent& parent, const std::string& name)
    {
        CUIElement* element = parent.GetChild(name);
        return parent.IsPlaceholder(element) ? nullptr : element;
    }
    CUIGroup* Group(const std::string& name)
    {
        CUIElement* element = Named(m_world->GetGameHud().GetRoot(), name);
        return element ? element->ToCUIGroup() : nullptr;
    }
    const int m_width;
    const int m_height;
    CAliasScope m_root{"ROOT", KRELVANE_GAME_DIR};
    CAliasScope m_data{"DATA", std::string(KRELVANE_GAME_DIR) + "/Data"};
    CTempDir m_userDir;
    CAliasScope m_user{"USER", m_userDir.Path()};
    std::unique_ptr<CFakeGameStateHost> m_host;
    CFakeMarineUpgradeManager m_upgrades;
    // Attached only by the tests that ask for it; outlives the world.
    CFakeDialogueManager m_dialogue;
    std::unique_ptr<CGameWorld> m_world;
};

struct HudWindow
{
    int width;
    int height;
};

void PrintTo(const HudWindow& window, std::ostream* out)
{
    *out << window.width << " x " << window.height;
}

// The HUD in the windows the game offers: its first window (1024 x 768, the
// narrowest drawn without scaling), one between it and the drawing's own
// size, that size, and a small one that scales the HUD down.
class GameHudInAWindowTest : public GameHudTest, public ::testing::WithParamInterface<HudWindow>
{
protected:
    GameHudInAWindowTest() : GameHudTest(GetParam().width, GetParam().height) {}
};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Windows, GameHudInAWindowTest,
    ::testing::Values(HudWindow{1024, 768}, HudWindow{1152, 864}, HudWindow{1280, 720}, HudWindow{800, 600}),
    [](const ::testing::TestParamInfo<HudWindow>& info)
    { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The panels along the bottom (resources with the build-point number, orders,
// construction) sit side by side in every window: each reads the same drawn
// alone as with the whole HUD, so nothing is drawn over any of them (the
// orders panel cut the build-point number in half at 1024 wide).
TEST_P(GameHudInAWindowTest, NothingIsDrawnOverTheBottomPanels)
{
    BuildYard();
    m_world->Enter(0);
    m_world->SetPaused(true);
    m_world->Update(16);
    CUIParent& root = m_world->GetGameHud().GetRoot();
    struct Panel
    {
        const char* outline;
        std::vector<const char*> widgets;
    };
    const Panel panels[] = {
        {"ResourceGroup", {"ResourceGroup"}},
        {"CommandPanel", {"CommandPanel", "CommandTitle", "commandMenu"}},
        {"ConstructionPanel", {"ConstructionPanel", "ConstructionTitle", "constructionMenu"}},
    };
    const auto draw = [this]
    {
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_world->Draw(16);
    };
    const auto read = [](int x0, int y0, int x1, int y1)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(x1 - x0) * static_cast<size_t>(y1 - y0) * 4);
        glFinish();
        glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    draw();
    m_gl.SaveScreenshotIfAsked("KRELVANE_HUD_WINDOW_SCREENSHOT");
    const std::vector<CUIElement*> children = root.GetChildren();
    std::vector<bool> shown;
    for (CUIElement* child : children)
        shown.push_back(child->IsVisible());
    // The build-point number is the one the player reads most.
    CUIGroup* resources = Group("ResourceGroup");
    ASSERT_NE(nullptr, resources);
    ASSERT_GT(resources->GetChild("bp_counter")->GetBounds().GetWidth(), 0.0f);
    const float scale = root.GetScale();
    for (const Panel& panel : panels)
    {
        SCOPED_TRACE(panel.outline);
        CUIElement* outline = Named(root, panel.outline);
        ASSERT_NE(nullptr, outline);
        const rectf b = outline->GetBounds();
        // Its stroke reaches a pixel past the rectangle.
        const int x0 = static_cast<int>(std::floor(b.minX * scale)) - 1;
        const int x1 = static_cast<int>(std::ceil(b.maxX * scale)) + 1;
        const int y0 = static_cast<int>(std::floor(b.minY * scale)) - 1;
        const int y1 = static_cast<int>(std::ceil(b.maxY * scale)) + 1;
        EXPECT_GE(x0, 0);
        EXPECT_LE(x1, m_width) << "the panel runs off the window";
        draw();
        const std::vector<uint8_t> together = read(x0, y0, x1, y1);
        for (CUIElement* child : children)
            child->SetVisible(false);
        for (const char* name : panel.widgets)
            if (CUIElement* widget = Named(root, name))
                widget->SetVisible(true);
        draw();
        const std::vector<uint8_t> alone = read(x0, y0, x1, y1);
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->SetVisible(shown[i]);
        int covered = 0;
        for (size_t i = 0; i < alone.size(); i += 4)
        {
            int difference = 0;
            for (size_t c = 0; c < 3; ++c)
                difference += std::abs(together[i + c] - alone[i + c]);
            covered += difference > 6 ? 1 : 0;
        }
        EXPECT_EQ(covered, 0) << "of " << alone.size() / 4 << " pixels";
    }
}

// What a player sees: the test yard with the HUD over it, counters filled
// from the world. Set KRELVANE_HUD_SCREENSHOT to a file to look at it.
TEST_F(GameHudTest, TheHudDrawsOverTheTestYard)
{
    BuildYard();
    m_world->Enter(0);
    ASSERT_TRUE(m_world->GetGameHud().IsBuilt());
    ASSERT_EQ(&m_world->GetGameHud().GetRoot(), m_world->GetUIRoot());
    // A move order waiting for its point shows its prompt line.
    m_world->GetPlayerInput().DoAction("Command:Move", vect2f());
    auto drawFrame = [this](int resources)
    {
        m_world->GetCounters().ChangeResources(resources - m_world->GetCounters().GetResources());
        m_world->SetPaused(true); // no regeneration between the frames
        m_world->Update(16);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_world->Draw(16);
    };
    // The lit ammunition pips in the resource panel at the bottom left (the
    // drawing's y 628 .. 652 from the top).
    const int pipsTop = kHeight - 628;
    auto litPips = [&] { return CountColour(90, pipsTop - 24, 330, pipsTop, 230, 105, 11, 30); };

    drawFrame(3);
    const int three = litPips();
    drawFrame(9);
    m_gl.SaveScreenshotIfAsked("KRELVANE_HUD_SCREENSHOT");
    const int nine = litPips();
    EXPECT_GT(three, 0);
    // One pip past the whole ones shows the recharge, full here: 10 lit
    // against 4.
    EXPECT_NEAR(2.5, static_cast<double>(nine) / three, 0.2);
    // The build points and the prompt line in orange.
    EXPECT_GT(CountColour(196, kHeight - 700, 240, kHeight - 674, 0xf2, 0xa3, 0x3a), 20);
    EXPECT_GT(CountColour(440, kHeight - 606, 840, kHeight - 566, 0xf2, 0xa3, 0x3a), 100);
    // The level shows between the panels: none of the HUD's panel colour there.
    EXPECT_EQ(0, CountColour(600, 300, 680, 360, 23, 28, 34, 6));
    EXPECT_TRUE(Named(m_world->GetGameHud().GetRoot(), "PausedIndicator")->IsVisible());

    // Hiding the HUD with the debug flag takes its panels away.
    m_world->GetDrawing().SetDrawFlag(CWorldDrawing::DF_UI, false);
    m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
    m_world->Draw(16);
    EXPECT_EQ(0, litPips());
}

// The HUD is built with the level, on the loading thread where a level is
// built, before the world is entered: the managers hold their widgets by then.
TEST_F(GameHudTest, TheHudComesWithTheLevelBeforeTheWorldIsEntered)
{
    CFakeDialogueManager& dialogue = m_dialogue;
    BuildYard({}, Attach<IDialogueManager>(&dialogue));
    EXPECT_TRUE(m_world->GetGameHud().IsBuilt());
    EXPECT_EQ(&m_world->GetGameHud().GetRoot(), m_world->GetUIRoot());
    EXPECT_TRUE(dialogue.holdsReader);
}

// The dialogue manager lives as long as the level and kept pointing at the
// HUD's reader after the HUD had gone first, so that a text shown while the
// level was taken apart went into freed widgets.
TEST_F(GameHudTest, TheDialogueManagerLetsGoOfTheReaderWhenTheHudGoes)
{
    CFakeDialogueManager& dialogue = m_dialogue;
    BuildYard({}, Attach<IDialogueManager>(&dialogue));
    m_world->Enter(0);
    ASSERT_TRUE(m_world->GetGameHud().IsBuilt());
    EXPECT_TRUE(dialogue.holdsReader);
    m_world.reset();
    EXPECT_FALSE(dialogue.holdsReader);
}

TEST_F(GameHudTest, TheScreenHoldsEveryWidgetTheGameLooksUp)
{
    CCompositeStandIns composites;
    BuildYard(); // the HUD comes with the world
    CUIParent& root = m_world->GetGameHud().GetRoot();
    for (const char* group :
         {"GameMenu", "ResourceGroup", "chopperGroup", "commandPromptGroup", "MarineTabGroup",
          "MarineSpawnGroup", "leftTipGroup", "rightTipGroup", "topTipGroup", "topLeftTipGroup"})
        EXPECT_NE(nullptr, Group(group)) << group;
    for (const char* tips : {"leftTipGroup", "rightTipGroup", "topTipGroup", "topLeftTipGroup"})
    {
        CUIGroup* box = Group(tips);
        ASSERT_NE(nullptr, box);
        CUIElement* shortcut = Named(*box, "shortcutGroup");
        ASSERT_NE(nullptr, shortcut) << tips;
        ASSERT_NE(nullptr, shortcut->ToCUIGroup());
        EXPECT_NE(nullptr, shortcut->ToCUIGroup()->GetChild("shortcutText")->ToCUITextRect()) << tips;
        EXPECT_NE(nullptr, box->GetChild("tipText")->ToCUITextRect()) << tips;
        EXPECT_FALSE(box->IsVisible()) << tips;
    }
    vect2f position;
    EXPECT_TRUE(Group("leftTipGroup")->GetNamedPosition("normal", position));
    EXPECT_TRUE(Group("leftTipGroup")->GetNamedPosition("shifted", position));
    EXPECT_NE(nullptr, Group("ResourceGroup")->GetChild("ammo_counter")->ToCUICounterDisplay());
    EXPECT_NE(nullptr, Group("ResourceGroup")->GetChild("bp_counter")->ToCUITextRect());
    EXPECT_NE(nullptr, Group("chopperGroup")->GetChild("chopper_cost")->ToCUITextRect());
    EXPECT_NE(nullptr, Group("commandPromptGroup")->GetChild("commandPrompt")->ToCUITextRect());
    EXPECT_NE(nullptr, Group("MarineSpawnGroup")->GetChild("SpawnCost")->ToCUITextRect());
    EXPECT_NE(nullptr, root.GetChild("selection_box")->ToCUIRectangle());
    EXPECT_NE(nullptr, Named(root, "PausedIndicator"));
    EXPECT_NE(nullptr, root.GetChild("MutationList")->ToCUIMutationList());
    EXPECT_NE(nullptr, root.GetChild("Objectives")->ToCUIObjectivesList());
    EXPECT_NE(nullptr, root.GetChild("NoticeList")->ToCUINoticeList());
    EXPECT_NE(nullptr, Group("MarineTabGroup")->GetChild("marineTab1")->ToCUIMarineTab());
    // Every widget the game looks up is named in the drawing.
    TiXmlDocument drawing;
    ASSERT_TRUE(drawing.LoadFile(KRELVANE_GAME_DIR "/Data/ui/game.svg"));
    std::set<std::string> labels;
    std::vector<const TiXmlElement*> open = {drawing.RootElement()};
    while (!open.empty())
    {
        const TiXmlElement* element = open.back();
        open.pop_back();
        if (const char* label = element->Attribute("inkscape:label"))
            labels.insert(label);
        for (const TiXmlElement* child = element->FirstChildElement(); child;
             child = child->NextSiblingElement())
            open.push_back(child);
    }
    for (const char* name :
         {"NoticeList", "MutationList", "Objectives", "AnnouncementList", "TutorialTextReader",
          "EventIndicator", "TutorialButton", "pointer_pane", "armouryMenu", "trainingMenu", "researchMenu",
          "commandMenu", "constructionMenu", "ChopperButton"})
        EXPECT_TRUE(labels.count(name)) << name;
    EXPECT_FALSE(Group("GameMenu")->IsVisible());

    // The build menus, filled by the research state: a turret researched,
    // medical centres not, the rifle always.
    std::map<std::string, CFakeBuildMenu*> menus;
    for (CFakeBuildMenu* menu : composites.menus)
        menus[menu->GetName()] = menu;
    for (const char* name :
         {"armouryMenu", "trainingMenu", "researchMenu", "commandMenu", "constructionMenu"})
        ASSERT_TRUE(menus.count(name)) << name;
    CFakeBuildMenu* armoury = menus["armouryMenu"];
    // Seven buildings; the medical pod's button is the pods' research's, and
    // the robot pod has none.
    ASSERT_EQ(7u, armoury->buttons.size());
    EXPECT_EQ("Place:Turret", armoury->buttons[0].name);
    EXPECT_EQ("Place:MediPod", armoury->buttons[6].name);
    EXPECT_FALSE(armoury->buttons[6].enabled);
    EXPECT_EQ("TURRET (8 BP)", armoury->buttons[0].text);
    EXPECT_EQ("8", armoury->buttons[0].cost);
    EXPECT_FALSE(armoury->buttons[0].enabled);
    EXPECT_EQ("ARMOURY MENU", armoury->defaultInfo.at(0));
    CFakeBuildMenu* training = menus["trainingMenu"];
    ASSERT_EQ(7u, training->buttons.size());
    EXPECT_EQ("RIFLEMAN (0 BP)", training->buttons[6].text);
    EXPECT_TRUE(training->buttons[6].enabled);
    EXPECT_EQ(3u, menus["commandMenu"]->buttons.size());
    EXPECT_EQ(3u, menus["constructionMenu"]->buttons.size());
    EXPECT_EQ(1, m_upgrades.menusBuilt);
    // Outside a debug run there are no debug menus.
    EXPECT_EQ(nullptr, Named(root, "debugMutationMenu"));
    EXPECT_EQ(nullptr, Named(root, "debugTechMenu"));
}

TEST_F(GameHudTest, ARebuildRetiresPointerHandlesAndKeepsTheGameMenu)
{
    CCompositeStandIns composites;
    BuildYard({"debug"});
    CGameHud& hud = m_world->GetGameHud();
    hud.Build();
    auto* firstPane = dynamic_cast<CFakePointerPaneWidget*>(m_world->GetHudLink().GetPointerPane());
    ASSERT_NE(nullptr, firstPane);
    const int firstSerial = firstPane->serial;
    PointerHandle handle;
    handle.Set(&m_world->GetHudLink(), 5);
    handle.Refresh();
    EXPECT_EQ(std::vector<std::string>{"refresh 5"}, firstPane->calls);
    Group("GameMenu")->SetVisible(true);

    m_world->OnVideoModeChanged(false);
    EXPECT_EQ(0u, CFakePointerPaneWidget::Live().count(firstSerial)) << "the old tree is gone";
    auto* secondPane = dynamic_cast<CFakePointerPaneWidget*>(m_world->GetHudLink().GetPointerPane());
    ASSERT_NE(nullptr, secondPane);
    // The handle reaches neither the freed pane nor the new pane's arrow 5.
    handle.Refresh();
    handle.Release();
    EXPECT_TRUE(secondPane->calls.empty());
    EXPECT_TRUE(Group("GameMenu")->IsVisible());

    // In a debug run both debug menus come back hidden with every rebuild.
    CUIParent& root = hud.GetRoot();
    for (const char* name : {"debugMutationMenu", "debugTechMenu"})
    {
        CUIElement* menu = Named(root, name);
        ASSERT_NE(nullptr, menu) << name;
        EXPECT_FALSE(menu->IsVisible()) << name;
    }
}

// What the game points the player at on the HUD: a level script's ring round
// the build-point counter, and the guide arrow a build-point shortage draws
// to it from near the screen's centre, both in their own yellow. Set
// KRELVANE_HUD_HINTS_SCREENSHOT to a file to look at it.
TEST_F(GameHudTest, TheRingAndTheGuideArrowShowAtTheBuildPointCounter)
{
    BuildYard();
    m_world->Enter(0);
    auto drawFrame = [this]
    {
        m_world->SetPaused(true);
        m_world->Update(16);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        glAlphaFunc(GL_GREATER, 0.3f);
        m_world->Draw(16);
    };
    // The counter's centre in the window (y up) and the arrow's midway
    // point from the screen's centre (640, 360) towards it.
    const int counterX = 218;
    const int counterY = 33;
    const int midX = (640 + counterX) / 2;
    const int midY = (360 + counterY) / 2;
    auto ring = [&]
    { return CountColour(counterX - 32, counterY - 32, counterX + 32, counterY + 32, 0xff, 0xe9, 0x4a); };
    auto arrow = [&] { return CountColour(midX - 40, midY - 40, midX + 40, midY + 40, 0xff, 0xe9, 0x4a); };

    drawFrame();
    EXPECT_EQ(0, ring());
    EXPECT_EQ(0, arrow());

    m_world->GetHudLink().SetUIHighlight("ResourceGroup", "bp_counter", true);
    m_world->GetHudLink().ShowInsufficientBuildPoints(true, 5);
    drawFrame();
    m_gl.SaveScreenshotIfAsked("KRELVANE_HUD_HINTS_SCREENSHOT");
    EXPECT_GT(ring(), 60);
    EXPECT_GT(arrow(), 40);

    m_world->GetHudLink().SetUIHighlight("ResourceGroup", "bp_counter", false);
    m_world->GetHudLink().SetUIArrowGuide("ResourceGroup", "bp_counter", false, 0);
    drawFrame();
    EXPECT_EQ(0, ring());
    EXPECT_EQ(0, arrow());
}

// The level's frame is the map, the HUD and the debug views: the world's
// framed tooltip box, even when something shows it, is not drawn over them
// (the HUD's own tip panels tell what the pointer is over). Kept inside the
// window when shown at its edge, it stays at full strength: the step does
// not fade it either.
TEST_F(GameHudTest, TheLevelsFrameDrawsNoTooltipBox)
{
    BuildYard();
    m_world->Enter(0);
    auto drawFrame = [this](int dt)
    {
        m_world->SetPaused(true);
        m_world->Update(dt);
        m_gl.ResetState(0.0f, 0.0f, 0.0f, 1.0f);
        m_world->Draw(dt);
    };
    // What the box would draw: its light inner frame, 0.9 grey, over the
    // resource panel at the bottom left, where no grey of the HUD's own shows.
    auto frame = [&] { return CountColour(0, 0, 400, 160, 0xe6, 0xe6, 0xe6, 12); };
    drawFrame(16);
    EXPECT_EQ(0, frame());

    m_world->GetHudLink().ShowTooltip("Build points buy turrets", vect2f(-40.0f, -20.0f));
    EXPECT_FALSE(m_world->GetHudLink().GetTooltip().IsOffScreen());
    for (int i = 0; i < 40; ++i)
        drawFrame(16);
    m_gl.SaveScreenshotIfAsked("KRELVANE_TOOLTIP_SCREENSHOT");
    EXPECT_EQ(0, frame());
    EXPECT_EQ(m_world->GetHudLink().GetTooltip().GetAlpha(), 1.0f);
}

// The end of a mission waits while the banner still has a line to show.
TEST_F(GameHudTest, AnnouncementsArePendingUntilTheBannerFallsIdle)
{
    BuildYard();
    m_world->Enter(0);
    CGameHud& hud = m_world->GetGameHud();
    auto* banner = new CUIAnnouncement(&hud.GetRoot(), rectf(340.0f, 940.0f, 550.0f, 610.0f), "TooltipFont");
    hud.GetRoot().AddChild(banner, "AnnouncementList");
    EXPECT_FALSE(m_world->GetHudLink().HasAnnouncementsPending());

    ASSERT_TRUE(m_world->GetHudLink().AddAnnouncement("Hive destroyed"));
    EXPECT_EQ("HIVE DESTROYED", banner->GetQueue().front());
    int steps = 0;
    while (m_world->GetHudLink().HasAnnouncementsPending() && steps < 1000)
    {
        hud.Update(16);
        ++steps;
    }
    EXPECT_FALSE(banner->IsBusy());
    // In, two seconds' hold and out: about three seconds of steps.
    EXPECT_GT(steps, 125);
    EXPECT_LT(steps, 300);
}
