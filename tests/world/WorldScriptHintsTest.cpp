/*
 * These tests run Lua calls on GameWorld that guide the player, from objectives, texts and HUD
 * highlights to pointers, path markers and the camera. Run executes a script and reports whether
 * it succeeded; the test then looks at the fixture's fakes, the real widgets or the script's
 * globals to see what arrived. For the HUD, ScriptHudTest builds a small widget tree and hands its
 * root to the world's HUD link, where elements are found by name. Highlight frames and arrows
 * become children of that same root, under names made from the element and its child, and are
 * later found again by those names.
 */
#include "ScriptWorldFixture.h"

#include "engine/LuaTable.h"
#include "ui/UIArrowGuide.h"
#include "ui/UIBuildButton.h"
#include "ui/UIBuildMenu.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIImageWobbler.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"
#include "world/core/PointerTypes.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"

#include <cmath>

namespace
{
// The HUD measures a diagonal by the fast root, as the vectors' lengths go.
float Diagonal(const rectf& r)
{
    // An ordinary square root could differ from this one in the last digits, which the float
    // comparisons of the scales might not forgive.
    return vect2f(r.maxX - r.minX, r.maxY - r.minY).FLength();
}

// --- objectives ---------------------------------------------------------------------------------

TEST_F(ScriptWorldTest, AddObjectiveFillsWhatTheScriptLeavesOut)
{
    // One call and the objective expected from it, with the defaults for the arguments it leaves
    // out.
    struct Case
    {
        const char* call;
        int status;
        const char* tracker;
        float value;
    };
    // The status is read without regard to case, and an unknown word such as 'done' counts as
    // incomplete, just like a missing one. A missing tracker is empty and a missing value is 1.
    const Case cases[] = {
        {"GameWorld:AddObjective('o', 'Hold', 'failed', '3/5', 2.5)", OBJ_FAILED, "3/5", 2.5f},
        {"GameWorld:AddObjective('o', 'Hold', 'hidden', '3/5')", OBJ_HIDDEN, "3/5", 1.0f},
        {"GameWorld:AddObjective('o', 'Hold', 'Complete')", OBJ_COMPLETE, "", 1.0f},
        {"GameWorld:AddObjective('o', 'Hold', 'CANCELLED')", OBJ_CANCELLED, "", 1.0f},
        {"GameWorld:AddObjective('o', 'Hold', 'done')", OBJ_INCOMPLETE, "", 1.0f},
        {"GameWorld:AddObjective('o', 'Hold')", OBJ_INCOMPLETE, "", 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Every case uses the id 'o', so an objective left by the case before would hide a call
        // that added nothing.
        m_objectives.objectives.clear();
        ASSERT_TRUE(Run(c.call));
        // Checked before the lookup below, because operator[] on a map would create a blank
        // objective for a missing id.
        ASSERT_EQ(m_objectives.objectives.count("o"), 1u);
        const CFakeObjectiveManager::Objective& o = m_objectives.objectives["o"];
        EXPECT_EQ(o.text, "Hold");
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.tracker, c.tracker);
        EXPECT_FLOAT_EQ(o.value, c.value);
    }
}

TEST_F(ScriptWorldTest, ObjectivesChangeByExactId)
{
    // The calls with 'Capture' differ from the real id in one capital letter. They must neither
    // change the objective nor add a second one, and the script itself goes on without an error.
    ASSERT_TRUE(Run("GameWorld:AddObjective('capture', 'Take the ridge')\n"
                    "GameWorld:ChangeObjectiveStatus('capture', 'complete')\n"
                    "GameWorld:ChangeObjectiveText('capture', 'Ridge taken')\n"
                    "GameWorld:ChangeObjectiveStatus('Capture', 'failed')\n"
                    "exact = GameWorld:GetObjectiveExists('capture')\n"
                    "other = GameWorld:GetObjectiveExists('Capture')"));
    EXPECT_EQ(m_objectives.objectives["capture"].status, OBJ_COMPLETE);
    EXPECT_EQ(m_objectives.objectives["capture"].text, "Ridge taken");
    EXPECT_EQ(m_objectives.objectives.size(), 1u);
    EXPECT_TRUE(LuaTable::GetBool(Globals(), "exact"));
    EXPECT_FALSE(LuaTable::GetBool(Globals(), "other"));
}

// --- texts and announcements --------------------------------------------------------------------

TEST_F(ScriptWorldTest, ATextHandleClearsOnlyItsOwnText)
{
    ASSERT_TRUE(Run("first = GameWorld:ShowText('Move out')"));
    EXPECT_EQ(m_dialogue.shown, "Move out");
    // Without a second argument the text is shown with an empty portrait name.
    EXPECT_EQ(m_dialogue.portrait, "");
    ASSERT_TRUE(Run("second = GameWorld:ShowText('Watch the left', 'Sarge')"));
    EXPECT_EQ(m_dialogue.portrait, "Sarge");

    // The older handle leaves the newer text up; the newer one clears it once.
    ASSERT_TRUE(Run("first:ClearText()"));
    EXPECT_TRUE(m_dialogue.visible);
    ASSERT_TRUE(Run("copy = second\nsecond:ClearText()\nsecond:ClearText()"));
    EXPECT_FALSE(m_dialogue.visible);
    // Three ClearText calls were made through handles, one by the first and two by the second, and
    // just one reached the dialogue.
    EXPECT_EQ(m_dialogue.clears, 1);

    // A reset handle does nothing, even for the text it showed.
    ASSERT_TRUE(Run("third = GameWorld:ShowText('Again')\nthird:Reset()\nthird:ClearText()"));
    EXPECT_TRUE(m_dialogue.visible);
    // The world's own ClearText needs no handle, so it takes down the text that the reset handle
    // left up.
    ASSERT_TRUE(Run("GameWorld:ClearText()"));
    EXPECT_FALSE(m_dialogue.visible);
}

TEST_F(ScriptWorldTest, AnnouncementsStopOnceTheGameIsOverAndNoticesKeepTheirUrgency)
{
    ASSERT_TRUE(Run("GameWorld:MakeAnnouncement('Wave incoming')\n"
                    "GameWorld:AddNotice('Hive spotted', true)\n"
                    "GameWorld:AddNotice('Crate nearby', false)\n"
                    "GameWorld:GameOver(true)\n"
                    "GameWorld:MakeAnnouncement('Too late')"));
    // GameOver(true) itself announces "Mission Won"; the line asked for after it is the one that
    // is dropped.
    EXPECT_EQ(m_announcements->lines, (std::vector<std::string>{"Wave incoming", "Mission Won"}));
    // Notices arrive in the order of the calls, each with the urgency that the script gave it.
    ASSERT_EQ(m_mutations.notices.size(), 2u);
    EXPECT_TRUE(m_mutations.notices[0].urgent);
    EXPECT_FALSE(m_mutations.notices[1].urgent);
    EXPECT_EQ(m_mutations.notices[1].text, "Crate nearby");
}

// --- HUD elements ---------------------------------------------------------------------------------

// A HUD root with a text label, a composite prompt group holding the event
// indicator and a button, and the three menus (hidden).
class ScriptHudTest : public ScriptWorldTest
{
protected:
    // The base class goes first, because the HUD link set at the end belongs to the world it
    // makes.
    void SetUp() override
    {
        ScriptWorldTest::SetUp();
        m_root = std::make_unique<CUIParent>(nullptr);
        // The rectangle takes its numbers as minX, maxX, minY, maxY, so this label is 100 wide and
        // 30 high.
        m_label = new CUITextRect(m_root.get(), rectf(10, 110, 10, 40), "", "old");
        m_root->AddChild(m_label, "missionLabel");
        m_counter = new CUIRectangle(m_root.get(), rectf(1000, 1120, 20, 70));
        m_root->AddChild(m_counter, "bp_counter");
        m_group = new CUIGroup(m_root.get());
        // Children of the group keep their bounds in its own coordinates. The button at x 100 to
        // 140, y 0 to 30 therefore stands at x 600 to 640, y 300 to 330 on the HUD.
        m_group->SetOffset(vect2f(500.0f, 300.0f));
        m_indicator = new CUITextRect(m_group, rectf(0, 60, 0, 20), "", "");
        m_group->AddChild(m_indicator, "EventIndicator");
        m_button = new CUIRectangle(m_group, rectf(100, 140, 0, 30));
        m_group->AddChild(m_button, "GoButton");
        m_root->AddChild(m_group, "commandPromptGroup");
        for (const char* menu : {"researchMenu", "trainingMenu", "armouryMenu"})
        {
            CUIGroup* group = new CUIGroup(m_root.get());
            // Hidden means closed here: the event indicator's call reports whether one of these
            // menus is visible, so a test opens a menu by showing it.
            group->SetVisible(false);
            m_root->AddChild(group, menu);
            m_menus[menu] = group;
        }
        m_world->GetHudLink().SetRoot(m_root.get());
    }
    // The link is cleared while the root still exists. The root is a member of this class and is
    // destroyed before the base class's world, which must not be left pointing at it.
    void TearDown() override { m_world->GetHudLink().SetRoot(nullptr); }

    // The id is the element's name, a colon and the child's name. The colon stays when there is no
    // child, as in "bp_counter:".
    CUIImageWobbler* Frame(const std::string& id)
    {
        return m_root->GetChild("#UIHilight:" + id)->ToCUIImageWobbler();
    }
    // Takes the same id as Frame under another prefix, so one element can have a frame and an
    // arrow at once.
    CUIArrowGuide* Arrow(const std::string& id)
    {
        return m_root->GetChild("#UIHilight_Arrow:" + id)->ToCUIArrowGuide();
    }

    // The fixture frees only this root; the raw pointers below are there for looking at the
    // widgets.
    std::unique_ptr<CUIParent> m_root;
    CUITextRect* m_label = nullptr;
    CUIGroup* m_group = nullptr;
    CUITextRect* m_indicator = nullptr;
    CUIRectangle* m_button = nullptr;
    CUIRectangle* m_counter = nullptr;
    std::map<std::string, CUIGroup*> m_menus;
};

TEST_F(ScriptHudTest, ElementTextShowsTheElementAndEmptyTextHidesIt)
{
    ASSERT_TRUE(Run("GameWorld:SetUIElementText('missionLabel', 'Hold 3 points')"));
    EXPECT_EQ(m_label->GetText(), "Hold 3 points");
    EXPECT_TRUE(m_label->IsVisible());
    ASSERT_TRUE(Run("GameWorld:SetUIElementText('missionLabel', '')"));
    EXPECT_FALSE(m_label->IsVisible());
    // Not a text widget, or no such element: nothing changes.
    ASSERT_TRUE(Run("GameWorld:SetUIElementText('commandPromptGroup', 'x')\n"
                    "GameWorld:SetUIElementText('noSuchThing', 'x')"));
    // The group is no text widget, so it is still visible and the call passes without an error.
    EXPECT_TRUE(m_group->IsVisible());
}

TEST_F(ScriptHudTest, VisibilityIsTheScriptsOwnFlag)
{
    ASSERT_TRUE(Run("GameWorld:SetUIVisibility('missionLabel', false)\n"
                    "GameWorld:SetUIVisibility('noSuchThing', false)"));
    EXPECT_FALSE(m_label->IsVisible());
    // The widget's own visibility is left for the HUD to decide.
    m_label->SetVisible(true);
    // Two flags decide together: the widget's own is true here, but the script's is still false
    // and wins.
    EXPECT_FALSE(m_label->IsVisible());
    ASSERT_TRUE(Run("GameWorld:SetUIVisibility('missionLabel', true)"));
    EXPECT_TRUE(m_label->IsVisible());
}

TEST_F(ScriptHudTest, EventIndicatorTextAndTheOpenMenus)
{
    ASSERT_TRUE(Run("GameWorld:SetEventIndicator('Research ready')"));
    EXPECT_EQ(m_indicator->GetText(), "Research ready");
    EXPECT_TRUE(m_indicator->IsVisible());
    m_menus["trainingMenu"]->SetVisible(true);
    ASSERT_TRUE(Run("GameWorld:SetEventIndicator('')"));
    EXPECT_FALSE(m_indicator->IsVisible());
    // Each call tells the dialogue whether a menu is open, even the call with the empty text. The
    // first found all three closed, the second found the training menu open.
    EXPECT_EQ(m_dialogue.indicatorCalls, (std::vector<bool>{false, true}));
}

// The indicator shares its group with the command prompt; a step without an
// order clears the prompt line, and the indicator stays on show.
TEST_F(ScriptHudTest, TheEventIndicatorStaysWhileNoOrderIsGiven)
{
    auto* prompt = new CUITextRect(m_group, rectf(0, 200, 30, 50), "", "Select Target");
    m_group->AddChild(prompt, "commandPrompt");
    ASSERT_TRUE(Run("GameWorld:SetEventIndicator('Reinforcements ready')"));
    // If this step hid the whole group instead of the prompt line, the indicator would disappear
    // with it.
    StepWorld(*m_world, 16);
    EXPECT_FALSE(prompt->IsVisible());
    EXPECT_TRUE(m_group->IsVisible());
    EXPECT_TRUE(m_indicator->IsVisible());
}

TEST_F(ScriptHudTest, MissingMenusDoNotCountAsOpen)
{
    // Looked-up names the HUD lacks yield its placeholder, which is "visible".
    CUIParent bare(nullptr);
    // This root has none of the three menus, so each lookup gives the placeholder; asking it alone
    // whether it is visible would report an open menu.
    m_world->GetHudLink().SetRoot(&bare);
    ASSERT_TRUE(Run("GameWorld:SetEventIndicator('x')"));
    EXPECT_EQ(m_dialogue.indicatorCalls, (std::vector<bool>{false}));
}

TEST_F(ScriptHudTest, EventInfoWaveCentresOnTheIndicator)
{
    // A second element with the indicator's name, this time directly under the root. It is found
    // ahead of the one inside the prompt group, whose centre would be (530, 310).
    CUIRectangle* indicator = new CUIRectangle(m_root.get(), rectf(40, 70, 100, 140));
    m_root->AddChild(indicator, "EventIndicator");
    const size_t before = m_root->GetChildren().size();
    ASSERT_TRUE(Run("GameWorld:MakeEventInfoWave()"));
    // The wave is one new child of the root, added at the end, which is where the test picks it
    // up.
    ASSERT_EQ(m_root->GetChildren().size(), before + 1);
    CUIImageWave* wave = m_root->GetChildren().back()->ToCUIImageWave();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetPosition(), vect2f(55.0f, 120.0f));
    // The element is 30 by 40, so its diagonal is 50 and the scale comes to 60.
    EXPECT_FLOAT_EQ(wave->GetScale(), 1.2f * 50.0f);
}

// The shipped HUD draws the indicator inside the command prompt: the wave
// still finds it, and stands where the group puts it on the screen.
TEST_F(ScriptHudTest, EventInfoWaveFindsTheIndicatorInsideThePrompt)
{
    CUIParent hud(nullptr);
    CUIGroup* prompt = new CUIGroup(&hud);
    prompt->SetOffset(vect2f(500.0f, 300.0f));
    CUIRectangle* indicator = new CUIRectangle(prompt, rectf(0, 60, 0, 80));
    prompt->AddChild(indicator, "EventIndicator");
    hud.AddChild(prompt, "commandPromptGroup");
    m_world->GetHudLink().SetRoot(&hud);
    ASSERT_TRUE(Run("GameWorld:MakeEventInfoWave()"));
    ASSERT_EQ(hud.GetChildren().size(), 2u);
    CUIImageWave* wave = hud.GetChildren().back()->ToCUIImageWave();
    ASSERT_NE(wave, nullptr);
    // The centre (30, 40) in the group plus the group's offset (500, 300). The 60 by 80 element
    // has a diagonal of 100, which gives the scale of 120 below.
    EXPECT_EQ(wave->GetPosition(), vect2f(530.0f, 340.0f));
    EXPECT_FLOAT_EQ(wave->GetScale(), 1.2f * 100.0f);
    // The local tree ends with this test, so the link goes back to the fixture's root first.
    m_world->GetHudLink().SetRoot(m_root.get());
}

TEST_F(ScriptHudTest, HighlightSwitchedOffBeforeItExistedMakesNoWidget)
{
    const size_t before = m_root->GetChildren().size();
    // Switching off looks for an existing widget and creates none; an empty element name creates
    // none even when switching on.
    ASSERT_TRUE(Run("GameWorld:SetUIHighlight('missionLabel', '', false)\n"
                    "GameWorld:SetUIHighlightArrow('missionLabel', '', false)\n"
                    "GameWorld:SetUIHighlight('', '', true)"));
    EXPECT_EQ(m_root->GetChildren().size(), before);
}

TEST_F(ScriptHudTest, HighlightCoversTheElementOrAChildOfAComposite)
{
    ASSERT_TRUE(Run("GameWorld:SetUIHighlight('bp_counter', '', true)\n"
                    "GameWorld:SetUIHighlight('commandPromptGroup', 'GoButton', true)"));
    CUIImageWobbler* own = Frame("bp_counter:");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->IsVisible());
    // The diagonal of 120 by 50 is 130, so the scale is about 2.05.
    EXPECT_FLOAT_EQ(own->GetScale(), Diagonal(m_counter->GetBounds()) / 76.0f * 1.2f); // 120 x 50
    EXPECT_EQ(own->GetPosition(), vect2f(1060.0f, 45.0f));
    EXPECT_EQ(own->GetTarget(), m_counter);

    // The child's bounds in the HUD's coordinates: the group sits at (500, 300).
    CUIImageWobbler* child = Frame("commandPromptGroup:GoButton");
    ASSERT_NE(child, nullptr);
    const rectf button = m_button->GetBounds();
    // The button's centre (120, 15) in the group, moved by (500, 300).
    EXPECT_EQ(child->GetPosition(), vect2f(620.0f, 315.0f));
    EXPECT_FLOAT_EQ(child->GetScale(), Diagonal(button) / 76.0f * 1.2f);
    // The frame's target is the child itself, not the group that was named first.
    EXPECT_EQ(child->GetTarget(), m_button);
}

// A build menu's entry is found through the menu: the frame stands on the
// centre of the button showing it (moved by the menu's own position), or on
// (0, 0) for an entry without one, keeps the scale it had, and follows the
// menu. The guide arrow ends 50 short of the button's centre.
TEST_F(ScriptHudTest, HighlightOfABuildMenuEntryStandsOnItsButtonAndFollowsTheMenu)
{
    auto* menu = new CUIBuildMenu(m_root.get(), "");
    menu->SetPosition(vect2f(800.0f, 40.0f));
    auto* button = new CUIBuildButton(menu, "");
    button->SetPosition(vect2f(16.0f, 8.0f));
    button->AddChild(new CUIRectangle(button, rectf(0, 64, 0, 80)), "Icon");
    // The button starts hidden and without an entry; the menu hands it to the first entry added.
    button->SetVisible(false);
    menu->AddChild(button, "Button0");
    m_root->AddChild(menu, "commandMenu");
    // AddButton returns the button that shows the entry, which proves that the only button went to
    // Recycle. The second entry finds none free.
    ASSERT_EQ(button, menu->AddButton("Command:Recycle", "RECYCLE", "CommandRecycle", "", true, ""));
    menu->AddButton("Command:AttackMove", "ASSAULT", "CommandAttackMove", "", true, "");

    ASSERT_TRUE(Run("GameWorld:SetUIHighlight('commandMenu', 'Command:Recycle', true)\n"
                    "GameWorld:SetUIHighlight('commandMenu', 'Command:AttackMove', true)"));
    CUIImageWobbler* frame = Frame("commandMenu:Command:Recycle");
    ASSERT_NE(frame, nullptr);
    // Menu (800, 40) plus button (16, 8) plus half of the 64 by 80 icon, (32, 40), makes (848,
    // 88).
    EXPECT_EQ(frame->GetPosition(), vect2f(848.0f, 88.0f));
    EXPECT_FLOAT_EQ(frame->GetScale(), 1.0f) << "a new frame's scale, kept";
    EXPECT_EQ(frame->GetTarget(), menu);
    CUIImageWobbler* none = Frame("commandMenu:Command:AttackMove");
    // An entry without a button still gets its frame, and the call is no error.
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->IsVisible());
    EXPECT_EQ(none->GetPosition(), vect2f(0.0f, 0.0f)) << "no button shows the second entry";
    EXPECT_EQ(none->GetTarget(), menu);

    ASSERT_TRUE(Run("GameWorld:SetUIHighlightArrow('commandMenu', 'Command:Recycle', true)"));
    CUIArrowGuide* arrow = Arrow("commandMenu:Command:Recycle");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->GetLinkedElement(), menu);
    // The middle of a 1280 by 720 screen, from which the guide arrows set out.
    const vect2f centre(640.0f, 360.0f);
    const vect2f goal(848.0f, 88.0f);
    // The unit vector from the screen's centre to the button, about (0.607, -0.794). The arrow
    // then ends near (817.6, 127.7), and its start has x near 700.7.
    const vect2f d = (goal - centre) / (goal - centre).Length();
    EXPECT_NEAR(arrow->GetTo().x, (goal - d * 50.0f).x, 1e-3f);
    EXPECT_NEAR(arrow->GetTo().y, (goal - d * 50.0f).y, 1e-3f);
    EXPECT_NEAR(arrow->GetFrom().x, (centre + d * 100.0f).x, 1e-3f);
}

TEST_F(ScriptHudTest, HighlightArrowOffHidesBothAndOnShowsTheSameTwoAgain)
{
    // This one call makes two widgets, the frame around the button and the arrow that points at
    // it.
    ASSERT_TRUE(Run("GameWorld:SetUIHighlightArrow('commandPromptGroup', 'GoButton', true)"));
    CUIImageWobbler* frame = Frame("commandPromptGroup:GoButton");
    CUIArrowGuide* arrow = Arrow("commandPromptGroup:GoButton");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_TRUE(arrow->IsVisible());
    // The script call sets no time limit, and a lifetime of 0 stands for that: the arrow stays
    // until it is switched off.
    EXPECT_EQ(arrow->GetLifetime(), 0);
    EXPECT_EQ(arrow->GetLinkedElement(), m_button);

    // From 100 px out of the screen's centre to the near side of the button.
    const rectf bounds = m_group->RectToOuter(m_button->GetBounds());
    const vect2f centre(640.0f, 360.0f);
    const vect2f goal = bounds.GetCentre();
    // The button's centre is (620, 315), about 49.2 px from the screen's centre, and its diagonal
    // is 50. The arrow therefore runs from about (599.4, 268.6) to (640.3, 360.7).
    const vect2f d = (goal - centre) / (goal - centre).Length();
    EXPECT_NEAR(arrow->GetFrom().x, (centre + d * 100.0f).x, 1e-3f);
    EXPECT_NEAR(arrow->GetFrom().y, (centre + d * 100.0f).y, 1e-3f);
    EXPECT_NEAR(arrow->GetTo().x, (goal - d * Diagonal(bounds)).x, 1e-3f);
    EXPECT_NEAR(arrow->GetTo().y, (goal - d * Diagonal(bounds)).y, 1e-3f);

    // Counted with both widgets in place, so that the check at the end shows that switching on
    // again added no others.
    const size_t count = m_root->GetChildren().size();
    ASSERT_TRUE(Run("GameWorld:SetUIHighlightArrow('commandPromptGroup', 'GoButton', false)"));
    EXPECT_FALSE(frame->IsVisible());
    EXPECT_FALSE(arrow->IsVisible());
    ASSERT_TRUE(Run("GameWorld:SetUIHighlightArrow('commandPromptGroup', 'GoButton', true)"));
    // The same pointers come back: switching off only hid the widgets, and the names lead to them
    // again.
    EXPECT_EQ(Frame("commandPromptGroup:GoButton"), frame);
    EXPECT_EQ(Arrow("commandPromptGroup:GoButton"), arrow);
    EXPECT_TRUE(frame->IsVisible());
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_EQ(m_root->GetChildren().size(), count);
}

TEST_F(ScriptHudTest, GuideArrowWithATimeLimitFadesOnTopOfItAndHidesItself)
{
    // Called on the HUD link directly, because this test needs a time limit, which it passes as
    // the last argument.
    m_world->GetHudLink().SetUIArrowGuide("bp_counter", "", true, 2000);
    CUIArrowGuide* arrow = Arrow("bp_counter:");
    ASSERT_NE(arrow, nullptr);
    // 2000 ms asked for, and the 500 ms fade after them.
    m_root->Update(2484);
    EXPECT_TRUE(arrow->IsVisible());
    // 2484 and 16 make exactly 2500, the end of the fade, and the arrow is hidden at that very
    // moment.
    m_root->Update(16);
    EXPECT_FALSE(arrow->IsVisible());
}

TEST_F(ScriptHudTest, GuideArrowAtTheScreenCentreStaysFinite)
{
    // The centre of this box is exactly (640, 360), the screen's centre. The direction to it has
    // length zero, and dividing by that length would give values that are not finite.
    CUIRectangle* middle = new CUIRectangle(m_root.get(), rectf(630, 650, 350, 370));
    m_root->AddChild(middle, "middle");
    m_world->GetHudLink().SetUIArrowGuide("middle", "", true, 0);
    CUIArrowGuide* arrow = Arrow("middle:");
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(std::isfinite(arrow->GetFrom().x) && std::isfinite(arrow->GetFrom().y));
    EXPECT_TRUE(std::isfinite(arrow->GetTo().x) && std::isfinite(arrow->GetTo().y));
}

// --- pointers and path markers ------------------------------------------------------------------------

TEST_F(ScriptWorldTest, TrainingArrowsByEntityOrId)
{
    CTestEntity* hive = new CTestEntity(m_world.get(), vect2f(50.0f, 50.0f));
    hive->SetName("hive1");
    m_world->AddEntity(hive, true);
    // The script can now pass the entity itself, while the name 'hive1' leads to the same one.
    SetGlobal("hive", hive);
    // Four calls create something, two by entity and two by name. The three that name 'nobody'
    // find no entity and pass without an error or a request to the pane.
    ASSERT_TRUE(Run("GameWorld:CreateTrainingArrow(hive)\n"
                    "GameWorld:CreateTrainingArrow(hive, 'PNT_ALIEN_DANGER')\n"
                    "GameWorld:CreateTrainingArrow('hive1')\n"
                    "GameWorld:CreateTrainingArrow('hive1', 'PNT_DEAD_SOLDIER')\n"
                    "GameWorld:CreateTrainingArrow('nobody')\n"
                    "GameWorld:CreateTrainingArrow('nobody', 'PNT_ATTENTION')\n"
                    "GameWorld:RemoveTrainingArrow('hive1')\n"
                    "GameWorld:RemoveTrainingArrow('hive1', 'PNT_ALIEN_DANGER')\n"
                    "GameWorld:RemoveTrainingArrow('nobody')"));
    // The default kind is the pane's own training arrow; the others are styled notices.
    EXPECT_EQ(m_pane.arrows, (std::vector<int>{hive->GetHandleKey(), hive->GetHandleKey()}));
    ASSERT_EQ(m_pane.notices.size(), 2u);
    const int kinds[] = {PNT_ALIEN_DANGER, PNT_DEAD_SOLDIER};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m_pane.notices[i].entityKey, hive->GetHandleKey());
        EXPECT_EQ(m_pane.notices[i].kind, kinds[i]);
    }
    ASSERT_EQ(m_pane.removed.size(), 2u);
    // A removal without a kind means the training arrow, matching the default of the creating
    // call.
    EXPECT_EQ(m_pane.removed[0].kind, PNT_TRAINING);
    EXPECT_EQ(m_pane.removed[1].kind, PNT_ALIEN_DANGER);
}

TEST_F(ScriptWorldTest, PointerTypeNames)
{
    // The plain numbers pin the values of the kinds, so inserting one in the middle of the list
    // would fail here.
    EXPECT_EQ(ParsePointerType("PNT_TRAINING"), 1);
    EXPECT_EQ(ParsePointerType("PNT_COMPLETED_BUILDING"), 9);
    EXPECT_EQ(ParsePointerType("PNT_PORTRAIT_GENERAL_INFESTED"), 17);
    // Unlike the objective statuses, these names must match in case; an unknown name gives
    // PNT_NONE.
    EXPECT_EQ(ParsePointerType("pnt_training"), PNT_NONE);
    EXPECT_EQ(ParsePointerType(""), PNT_NONE);
}

TEST_F(ScriptWorldTest, PathMarkerFromATableStopsAtTheFirstHoleAndRunsGoalFirst)
{
    // The false in third place is the hole: reading stops there, and the point (5, 6) after it is
    // never used.
    ASSERT_TRUE(
        Run("lights = GameWorld:CreatePathMarker({vect2f(1, 2), vect2f(3, 4), false, vect2f(5, 6)})"));
    ASSERT_EQ(m_effects.lastings[LE_PATH_LIGHTS].size(), 1u);
    const LastingRequest& asked = m_effects.lastings[LE_PATH_LIGHTS][0];
    ASSERT_EQ(asked.points.size(), 2u);
    // The script lists the points from start to goal and the request holds them reversed, so its
    // second point comes first.
    EXPECT_EQ(asked.points[0], vect2f(3.0f, 4.0f));
    EXPECT_EQ(asked.points[1], vect2f(1.0f, 2.0f));
    EXPECT_EQ(asked.sprite, "UIHilight_Arrow");
    EXPECT_EQ(asked.colour, "MarinePathIndicator");
    // The world owns the lights; the script gets them back.
    ASSERT_EQ(m_world->GetPendingEntities().size(), 1u);
    EXPECT_EQ(m_world->GetPendingEntities()[0], m_effects.pathLights);
    EXPECT_TRUE(Run("assert(lights ~= nil)"));
}

TEST_F(ScriptWorldTest, PathMarkerOfNoTableOrABadEntry)
{
    CLogCapture log;
    // Something that is no table gives nil without a script error, and no lights are made.
    ASSERT_TRUE(Run("none = GameWorld:CreatePathMarker(7)\nassert(none == nil)"));
    EXPECT_TRUE(m_world->GetPendingEntities().empty());
    // A wrong entry inside a table does stop the script with an error. The valid point before it
    // must not leave a marker behind, which the last check confirms.
    EXPECT_FALSE(Run("GameWorld:CreatePathMarker({vect2f(1, 2), 'north'})"));
    EXPECT_TRUE(log.Contains("CreatePathMarker"));
    EXPECT_TRUE(m_world->GetPendingEntities().empty());
}

TEST_F(ScriptWorldTest, PathMarkerBetweenTwoPointsFollowsTheMapsPath)
{
    ASSERT_TRUE(Run("GameWorld:CreatePathMarker(vect2f(50, 50), vect2f(150, 120))"));
    ASSERT_EQ(m_effects.lastings[LE_PATH_LIGHTS].size(), 1u);
    // How many points the path has depends on the map's path search, so only its goal is compared.
    const std::vector<vect2f>& points = m_effects.lastings[LE_PATH_LIGHTS][0].points;
    ASSERT_FALSE(points.empty());
    // Goal first, as the map stores its paths.
    EXPECT_NEAR(points.front().x, 150.0f, 1e-3f);
    EXPECT_NEAR(points.front().y, 120.0f, 1e-3f);
    EXPECT_EQ(m_world->GetPendingEntities().size(), 1u);
}

// --- camera ----------------------------------------------------------------------------------------------

TEST_F(ScriptWorldTest, CameraCallsReachTheWorldsCamera)
{
    CTestEntity* marine = new CTestEntity(m_world.get(), vect2f(30.0f, 40.0f));
    m_world->AddEntity(marine, true);
    SetGlobal("marine", marine);
    // The camera calls share one script: the first three read values into globals, and the last
    // sets a target position, a scale, a speed and the move flag.
    ASSERT_TRUE(Run("pos = GameWorld:GetCameraPos()\n"
                    "scale = GameWorld:GetCameraScale()\n"
                    "maxScale = GameWorld:GetMaxCamScale()\n"
                    "GameWorld:MoveCameraTo(vect2f(20, 30), 1000000, 5, true)"));
    EXPECT_FLOAT_EQ(LuaTable::GetFloat(Globals(), "scale"), m_world->GetCamera().GetScale());
    EXPECT_FLOAT_EQ(LuaTable::GetFloat(Globals(), "maxScale"), m_world->GetCamera().GetMaxScale());
    EXPECT_TRUE(Run("assert(pos.x == 100 and pos.y == 100)"));
    // MoveCameraTo sets a target, which is all that can be checked here, since no step of the
    // world is run.
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), vect2f(20.0f, 30.0f));
    // The scale of 1000000 is far out of range and is held at the camera's maximum.
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetTargetScale(), m_world->GetCamera().GetMaxScale());
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetSpeed(), 5.0f);
    EXPECT_TRUE(m_world->GetCamera().GetMoveFlag());

    ASSERT_TRUE(Run("GameWorld:FocusCameraOn(marine)"));
    // Focusing takes the entity's position as the new target. It also replaces the speed of 5 with
    // 20 and clears the move flag left by the call before.
    EXPECT_EQ(m_world->GetCamera().GetTargetPos(), vect2f(30.0f, 40.0f));
    EXPECT_FLOAT_EQ(m_world->GetCamera().GetSpeed(), 20.0f);
    EXPECT_FALSE(m_world->GetCamera().GetMoveFlag());

    ASSERT_TRUE(Run("GameWorld:ResetCamera(vect2f(60, 70))\n"
                    "GameWorld:ShakeCamera(2.5, 400, vect2f(1, 2))"));
    // ResetCamera changes the position itself, at once and without a step.
    EXPECT_EQ(m_world->GetCamera().GetPos(), vect2f(60.0f, 70.0f));
    // The script's integer is the shake's number of steps.
    EXPECT_EQ(m_world->GetCamera().GetShakeOffsets().size(), 400u);
}
} // namespace
