/*
 * Exercises how events in the level reach the player's HUD and how the pointer and the menu act on
 * the world. The HUD link looks up its targets by child name under the root it was given, so each
 * test builds just the elements it needs under those names and then triggers an event. The results
 * are read back from the HUD tree, from a fake pointer pane or from a fake announcement list. The
 * fixture's root must be set before the counters can be found and detached before it is destroyed.
 */
#include "engine/ColourManager.h"
#include "support/HeadlessWorld.h"
#include "ui/UIArrowGuide.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIElement.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/AnnouncementList.h"
#include "world/level/GameWorld.h"
#include "world/hud/PointerNoticeStyle.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"

#include "support/fakes/FakeAnnouncementList.h"
#include "support/fakes/FakePointerPane.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A running level with a HUD root holding the resource counters: the AP
// meter spans x 100 .. 200, the BP counter x 300 .. 340, both at y 10 .. 40.
class WorldFeedbackTest : public ::testing::Test
{
protected:
    // The names "ResourceGroup", "ammo_counter" and "bp_counter" are how the link finds the
    // counters; under other names the gain waves would have nothing to centre on.
    WorldFeedbackTest() : m_world(MakeHeadlessWorld()), m_hud(nullptr)
    {
        // Announcements are accepted in this phase and refused once it becomes GS_LOST.
        m_world->SetGamePhase(GS_RUNNING);
        m_world->GetHudLink().SetRoot(&m_hud);
        auto* resources = new CUIGroup(&m_hud);
        m_hud.AddChild(resources, "ResourceGroup");
        m_ammo = new CUIRectangle(resources, rectf(100, 200, 10, 40));
        resources->AddChild(m_ammo, "ammo_counter");
        m_bp = new CUIRectangle(resources, rectf(300, 340, 10, 40));
        resources->AddChild(m_bp, "bp_counter");
    }
    // m_hud is declared after m_world and so destroyed before it. Detaching the root here, while
    // both still exist, keeps the world from holding a dead HUD.
    ~WorldFeedbackTest() override { m_world->GetHudLink().SetRoot(nullptr); }

    // Gathers the waves among the root's direct children, in child order; groups are not searched.
    // The tests index the result by order of creation.
    std::vector<CUIImageWave*> Waves()
    {
        std::vector<CUIImageWave*> waves;
        for (CUIElement* child : m_hud.GetChildren())
            if (CUIImageWave* wave = child->ToCUIImageWave())
                waves.push_back(wave);
        return waves;
    }

    HeadlessWorld m_world;
    CUIParent m_hud;
    // Kept so that a test can compare the guide arrow's link with this very element.
    CUIRectangle* m_ammo = nullptr;
    CUIRectangle* m_bp = nullptr;
};
} // namespace

TEST(PointerNoticeStyles, EachKindHasItsIconColourAndTimes)
{
    // One expected style, with the kind printed when a check fails.
    struct Case
    {
        int kind;
        const char* icon;
        const char* colour;
        int firstMs;
        int secondMs;
        bool alarm;
    };
    // The last two rows are kinds without a style of their own: they get no icon, the information
    // colour, zero times and no alarm.
    const Case cases[] = {
        {PNT_ATTENTION_TEMP, "NoticeAttention", "NoticeInfo", 4000, 10000, false},
        {PNT_POINT_CAPTURE, "NoticeCapture", "NoticeAlarm", 5000, 0, true},
        {PNT_ALIEN_ATTENTION, "NoticeAlienAttention", "NoticeWarning", 1, 2000, false},
        {PNT_DEAD_SOLDIER, "NoticeSoldierDead", "NoticeWarning", 5000, 10000, false},
        {PNT_PORTRAIT_GENERAL_INFESTED, "NoticeGeneralInfested", "NoticeWarning", 3000, 0, false},
        {0, "", "NoticeInfo", 0, 0, false},
        {18, "", "NoticeInfo", 0, 0, false},
    };
    for (const Case& c : cases)
    {
        const PointerNoticeStyle style = GetPointerNoticeStyle(c.kind);
        EXPECT_EQ(style.icon, c.icon) << c.kind;
        EXPECT_EQ(style.colour, c.colour) << c.kind;
        EXPECT_EQ(style.firstMs, c.firstMs) << c.kind;
        EXPECT_EQ(style.secondMs, c.secondMs) << c.kind;
        EXPECT_EQ(style.alarm, c.alarm) << c.kind;
    }
}

TEST_F(WorldFeedbackTest, PointerNoticesGoToThePaneStyledByKind)
{
    auto* entity = new CTestEntity(m_world.get());
    m_world->AddEntity(entity, false);
    EXPECT_FALSE(m_world->GetHudLink().AddPointerNotice(entity, PNT_ATTENTION_TEMP).IsValid()); // no pane yet

    // This fake numbers a notice 40 plus its kind, so the id shows which kind reached it.
    CFakePointerPane paneObject{PPI_BY_KIND};
    CFakePointerPane* pane = &paneObject;
    m_world->GetHudLink().SetPointerPane(pane);
    const PointerHandle notice = m_world->GetHudLink().AddPointerNotice(entity, PNT_POINT_CAPTURE);
    EXPECT_EQ(notice.GetId(), 40 + PNT_POINT_CAPTURE);
    ASSERT_EQ(pane->notices.size(), 1u);
    EXPECT_EQ(pane->notices[0].entityKey, entity->GetHandleKey());
    EXPECT_EQ(pane->notices[0].style.colour, "NoticeAlarm");
    EXPECT_TRUE(pane->notices[0].style.alarm);

    // Kind 1 is the pane's training arrow.
    EXPECT_EQ(m_world->GetHudLink().AddPointerNotice(entity, PNT_TRAINING).GetId(), 7);
    EXPECT_EQ(pane->arrows, std::vector<int>{entity->GetHandleKey()});
    // The training arrow was recorded among the arrows, so the count of styled notices has not
    // moved.
    EXPECT_EQ(pane->notices.size(), 1u);

    // Removal by entity and kind passes the training kind on to the pane as well.
    m_world->GetHudLink().RemovePointerNotice(entity, PNT_TRAINING);
    ASSERT_EQ(pane->removed.size(), 1u);
    EXPECT_EQ(pane->removed[0].kind, PNT_TRAINING);

    // By its handle one notice goes: its arrows fade out. A handle from a
    // pane since replaced reaches nothing.
    m_world->GetHudLink().RemovePointerNoticeByHandle(notice);
    EXPECT_EQ(pane->Faded(), std::vector<int>{notice.GetId()});
    // A default handle names no notice and is ignored.
    m_world->GetHudLink().RemovePointerNoticeByHandle(PointerHandle());
    // Setting the same object again counts as a replacement too: the old handle goes stale, and
    // the list of faded notices stays at one.
    m_world->GetHudLink().SetPointerPane(pane);
    m_world->GetHudLink().RemovePointerNoticeByHandle(notice);
    EXPECT_EQ(pane->Faded().size(), 1u);
    // The pane is a local of this test and dies before the fixture's world, so it is detached
    // first.
    m_world->GetHudLink().SetPointerPane(nullptr);
}

TEST_F(WorldFeedbackTest, AnnouncementsStopWhenTheGameIsOver)
{
    // Without a child named "AnnouncementList" the line is refused, and the result says so.
    EXPECT_FALSE(m_world->GetHudLink().AddAnnouncement("no list yet"));
    auto* list = new CFakeAnnouncementList(&m_hud);
    m_hud.AddChild(list, "AnnouncementList");
    EXPECT_TRUE(m_world->GetHudLink().AddAnnouncement("Hive sighted"));
    m_world->SetGamePhase(GS_LOST);
    EXPECT_FALSE(m_world->GetHudLink().AddAnnouncement("too late"));
    EXPECT_EQ(list->lines, std::vector<std::string>{"Hive sighted"});
}

TEST_F(WorldFeedbackTest, WavesCentreOnTheirCounters)
{
    m_world->GetCounters().SetMaxResources(10);
    // ChangeResources takes a difference, so subtracting the present amount reaches 5 from any
    // start.
    m_world->GetCounters().ChangeResources(5 - m_world->GetCounters().GetResources());
    m_world->GetHudLink().ShowAmmoGain(false);
    m_world->GetHudLink().ShowBuildPointGain();
    m_world->GetHudLink().ShowEventWave(); // no "EventIndicator": nothing
    const std::vector<CUIImageWave*> waves = Waves();
    ASSERT_EQ(waves.size(), 2u);
    // AP 5 of 10: the middle of the meter; 0.6 of its diagonal, measured
    // exactly (the fast inverse square root is off by a tenth of a pixel).
    EXPECT_EQ(waves[0]->GetPosition(), vect2f(150, 25));
    EXPECT_EQ(waves[0]->GetInnerRadius(), 0.6f * std::sqrt(100.0f * 100.0f + 30.0f * 30.0f));
    // The BP counter's wave sits at its middle, whatever the points: halfway from 300 to 340 is
    // 320. The counter is 40 by 30, so its diagonal is 50 and the ring starts at 60.
    EXPECT_EQ(waves[1]->GetPosition(), vect2f(320, 25));
    EXPECT_EQ(waves[1]->GetInnerRadius(), 1.2f * 50.0f);

    // AP 1 of 3: a third of the way along, the meter's width times the AP
    // over the maximum (a product with a rounded third is a bit off).
    m_world->GetCounters().SetMaxResources(3);
    m_world->GetCounters().ChangeResources(1 - m_world->GetCounters().GetResources());
    m_world->GetHudLink().ShowAmmoGain(false);
    ASSERT_EQ(Waves().size(), 3u);
    const float width = 100.0f;
    EXPECT_EQ(Waves()[2]->GetPosition(), vect2f(100.0f + width * 1 / 3, 25));
}

TEST_F(WorldFeedbackTest, WavesStandWhereTheRootSeesTheirCounters)
{
    // The resource panel slid in from elsewhere: its counters' bounds are
    // its own, the waves' positions the root's.
    m_hud.GetChild("ResourceGroup")->ToCUIGroup()->SetOffset(vect2f(500.0f, 300.0f));
    // rectf takes both x bounds, then both y bounds: 40 to 70 and 100 to 140 give the centre (55,
    // 120). The indicator hangs directly under the root, so the panel's offset does not touch it.
    auto* indicator = new CUIRectangle(&m_hud, rectf(40, 70, 100, 140));
    m_hud.AddChild(indicator, "EventIndicator");
    m_world->GetHudLink().ShowBuildPointGain();
    m_world->GetHudLink().ShowEventWave();
    const std::vector<CUIImageWave*> waves = Waves();
    ASSERT_EQ(waves.size(), 2u);
    // The counter's own centre (320, 25) plus the panel's offset (500, 300).
    EXPECT_EQ(waves[0]->GetPosition(), vect2f(820, 325));
    EXPECT_EQ(waves[1]->GetPosition(), vect2f(55, 120));
    // The world's event wave rises from a ring of 1.2 times the indicator's
    // diagonal (30 by 40: 50) and spreads as the counters' waves do; the
    // script's own wave (MakeEventInfoWave) spreads by that much instead.
    EXPECT_FLOAT_EQ(waves[1]->GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(waves[1]->GetInnerRadius(), 1.2f * 50.0f);
    m_world->GetHudLink().MakeEventInfoWave();
    ASSERT_EQ(Waves().size(), 3u);
    EXPECT_EQ(Waves()[2]->GetPosition(), vect2f(55, 120));
    EXPECT_FLOAT_EQ(Waves()[2]->GetScale(), 1.2f * 50.0f);
    EXPECT_FLOAT_EQ(Waves()[2]->GetInnerRadius(), 0.0f);
}

TEST_F(WorldFeedbackTest, AnAmmunitionShortagePointsTheGuideArrowAtTheMeter)
{
    // The arrow is named after the path to its target, group first and then element, so it can be
    // found again by that target.
    const std::string arrowName = "#UIHilight_Arrow:ResourceGroup:ammo_counter";
    // Without a shortage the gain makes its wave but no arrow.
    m_world->GetHudLink().ShowAmmoGain(false);
    EXPECT_EQ(m_hud.GetChild(arrowName)->ToCUIArrowGuide(), nullptr);
    m_world->GetHudLink().ShowAmmoGain(true);
    CUIArrowGuide* arrow = m_hud.GetChild(arrowName)->ToCUIArrowGuide();
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->IsVisible());
    EXPECT_EQ(arrow->GetLinkedElement(), m_ammo);
    EXPECT_EQ(arrow->GetRemaining(), 5500) << "five seconds and the fade";
    EXPECT_EQ(Waves().size(), 2u) << "each gain still makes its wave";
}

TEST_F(WorldFeedbackTest, PickupsNearTheViewsEdgeShowNoWave)
{
    const rectf view = m_world->GetCamera().GetViewRect();
    // Halfway down the view, so that only the distance to the left or right edge decides.
    const float y = (view.minY + view.maxY) / 2.0f;
    // Inside the view but only 4 units from its edge, which is still too near; the last case, 6
    // units in, does get its wave.
    m_world->GetHudLink().ShowAmmoGainIfVisible(vect2f(view.minX + 4.0f, y), false);
    EXPECT_TRUE(Waves().empty());
    m_world->GetHudLink().ShowAmmoGainIfVisible(vect2f(view.maxX + 1.0f, y), false);
    EXPECT_TRUE(Waves().empty());
    m_world->GetHudLink().ShowAmmoGainIfVisible(vect2f(view.minX + 6.0f, y), false);
    EXPECT_EQ(Waves().size(), 1u);
}

TEST_F(WorldFeedbackTest, AHeldOrMovedPressBecomesABoxSelection)
{
    auto* box = new CUIRectangle(&m_hud, rectf());
    box->SetVisible(false);
    m_hud.AddChild(box, "selection_box");
    struct Case
    {
        const char* name;
        int heldMs;
        uint16_t movedPixels;
        // 1 while the press may still be a click, 2 once it has become a box.
        int dragState;
    };
    // The time limit itself does not count: 1000 ms is still a click and 1001 ms a box, even with
    // no movement. Movement alone is enough too, at 4 pixels but not at 2.
    const Case cases[] = {
        {"held still past a second", 1001, 0, 2},
        {"held still a second", 1000, 0, 1},
        {"moved 2 pixels quickly", 100, 2, 1},
        {"moved 4 pixels quickly", 100, 4, 2},
    };
    for (const Case& c : cases)
    {
        // Puts the pointer at the starting point before the press, since the last case may have
        // left it a few pixels off.
        m_world->OnMouseMotion(600, 300);
        m_world->OnSelectPress(true);
        EXPECT_EQ(m_world->GetDragState(), 1) << c.name;
        // The hold is made by moving the game clock, so no real time passes. The motion event that
        // follows is sent even when the pointer stays where it was.
        m_world->SetGameTime(m_world->GetGameTime() + c.heldMs);
        m_world->OnMouseMotion(static_cast<uint16_t>(600 + c.movedPixels), 300);
        EXPECT_EQ(m_world->GetDragState(), c.dragState) << c.name;
        EXPECT_EQ(box->IsVisible(), c.dragState == 2) << c.name;
        m_world->OnSelectPress(false);
        // Hidden by hand, so a box shown in one case cannot pass for the next case's result.
        box->SetVisible(false);
    }
}

TEST_F(WorldFeedbackTest, TheGameMenuLocksThePointer)
{
    EXPECT_FALSE(m_world->GetHudLink().GetIsMenuLocked());
    // A new element is visible, so adding the menu is enough to lock the pointer.
    auto* menu = new CUIRectangle(&m_hud, rectf(0, 10, 0, 10));
    m_hud.AddChild(menu, "GameMenu");
    EXPECT_TRUE(m_world->GetHudLink().GetIsGameMenuVisible());
    EXPECT_TRUE(m_world->GetHudLink().GetIsMenuLocked());
    menu->SetVisible(false);
    EXPECT_FALSE(m_world->GetHudLink().GetIsMenuLocked());
    // The explicit lock holds by itself: the menu is still hidden here.
    m_world->GetHudLink().SetMenuLocked(true);
    EXPECT_TRUE(m_world->GetHudLink().GetIsMenuLocked());
}

TEST_F(WorldFeedbackTest, ThePointerOverTheHudHidesNoTips)
{
    auto* tips = new CUIGroup(&m_hud);
    m_hud.AddChild(tips, "leftTipGroup");
    m_world->OnMouseMotion(150, 20); // over the resource counters
    EXPECT_TRUE(m_world->GetDrawing().GetPointerOverUI());
    EXPECT_TRUE(tips->IsVisible());
    // Away from the HUD elements, over the level itself, the tips do give way to the pointer.
    m_world->OnMouseMotion(600, 400);
    EXPECT_FALSE(m_world->GetDrawing().GetPointerOverUI());
    EXPECT_FALSE(tips->IsVisible());
}

// Builds its own HUD because the style applies to a counter display, while the fixture's
// ammunition meter is a plain rectangle.
TEST(AmmoCounterStyle, LargePointsUpToTenAmmunition)
{
    auto world = MakeHeadlessWorld();
    CUIParent hud(nullptr);
    world->GetHudLink().SetRoot(&hud);
    auto* resources = new CUIGroup(&hud);
    hud.AddChild(resources, "ResourceGroup");
    auto* meter = new CUICounterDisplay(resources, rectf(0, 100, 0, 10), "AmmoPt", 0.4f);
    resources->AddChild(meter, "ammo_counter");
    // 10 and 11 stand on either side of the limit. Going back down to 3 shows that the wide
    // spacing returns and the change is not one-way.
    for (const auto& c : {std::make_pair(10, 0.55f), std::make_pair(11, 0.4f), std::make_pair(3, 0.55f)})
    {
        world->GetCounters().SetMaxResources(c.first);
        world->GetHudLink().RefreshAmmoCounterStyle();
        EXPECT_EQ(meter->GetSpacing(), c.second) << c.first;
    }
    // The local HUD is destroyed before the world, which was declared first, so the link has to
    // let go of it here.
    world->GetHudLink().SetRoot(nullptr);
}
