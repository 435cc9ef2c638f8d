/*
 * Tests the squad's slots, its spawn panel, the check for building sites and the notice for
 * missing build points, all against a headless world with fake forces, mutations and HUD. A shared
 * fixture wires the fakes and a bare UI root into the world; tests then add marines or UI groups,
 * call the squad or the HUD link, and read the results from the fakes and the UI tree. Several
 * tests depend on the gap between killing an entity and the next simulated step: until that step
 * removes it, a killed marine still belongs to its slot. Slots copy a marine's state when
 * refreshed, so changes made directly on a marine are followed by a refresh where the slot's copy
 * matters.
 */
#include "engine/ConstantManager.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"
#include "support/HeadlessWorld.h"
#include "ui/UIArrowGuide.h"
#include "ui/UIGroup.h"
#include "ui/UIImageWave.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIParent.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/GameWorld.h"
#include "world/squad/WorldSquad.h"

#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeWorldHud.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Member order matters: the fakes are declared before the world that is given their addresses, so
// they are built first and destroyed last. The root is built from the world and goes before it.
class SquadSlotsTest : public ::testing::Test
{
protected:
    SquadSlotsTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IHumanForces>(&forces), Attach<IMutationManager>(&mutations)}))),
          root(world.get())
    {
        world->SetHud(&hud);
        world->GetHudLink().SetRoot(&root);
    }
    // Detaches the root while it still exists. Members are destroyed after this body, root first,
    // so the world would otherwise be left holding a pointer to a dead root during its own
    // teardown.
    ~SquadSlotsTest() override { world->GetHudLink().SetRoot(nullptr); }

    // The marine joins the world first and the squad second. The downcast relies on the fake
    // factory making nothing but CFakeMarine here.
    CFakeMarine* AddSquadMarine(const vect2f& pos, int weapon = WT_AUTORIFLE)
    {
        auto* marine = static_cast<CFakeMarine*>(forces.CreateMarine(pos, weapon, false));
        world->AddEntity(marine, true);
        world->GetSquad().AddMarineToSquad(marine);
        return marine;
    }
    // The root's waves, oldest first.
    std::vector<CUIImageWave*> Waves()
    {
        std::vector<CUIImageWave*> waves;
        // Other elements convert to null and are skipped, so only waves count, in child order.
        for (CUIElement* child : root.GetChildren())
            if (CUIImageWave* wave = child->ToCUIImageWave())
                waves.push_back(wave);
        return waves;
    }
    CUIGroup* AddGroup(CUIParent& parent, const std::string& name)
    {
        auto* group = new CUIGroup(&parent);
        parent.AddChild(group, name);
        return group;
    }

    CFakeHumanForces forces;
    CFakeMutationManager mutations;
    CFakeHud hud;
    HeadlessWorld world;
    CUIParent root;
};

// --- the slots ---------------------------------------------------------------------------------------

TEST_F(SquadSlotsTest, ASlotFollowsItsMarineAndKeepsWhatItKnewWhenTheMarineIsGone)
{
    CFakeMarine* marine = AddSquadMarine(vect2f(50.0f, 50.0f), WT_SNIPERRIFLE);
    // A reference into the slot list, held for the whole test. That works because no second marine
    // joins, and the respawn at the end reuses this slot instead of adding one.
    SquadSlot& slot = world->GetSquad().GetSlots()[0];
    EXPECT_EQ(slot.marineKey, marine->GetHandleKey());
    EXPECT_EQ(slot.weaponType, WT_SNIPERRIFLE);
    EXPECT_FALSE(slot.crateWeapon);
    EXPECT_EQ(slot.respawnCountdown, 25000);
    EXPECT_EQ(world->GetSquad().GetSquadMarine(slot), marine);

    // The marine is changed behind the squad's back, so the values checked next can only have
    // reached the slot through the refresh.
    marine->SetPos(vect2f(70.0f, 60.0f));
    marine->weapon = WT_MINIGUN;
    marine->crateWeapon = true;
    world->GetSquad().RefreshSquadSlots();
    EXPECT_EQ(slot.lastPos, vect2f(70.0f, 60.0f));
    EXPECT_EQ(slot.weaponType, WT_MINIGUN);
    EXPECT_TRUE(slot.crateWeapon);

    // Killed, it is the slot's marine until the step removes the dead, though
    // no longer its live one.
    marine->Kill();
    // The two lookups differ for a killed marine: GetMarine still finds it by its key, while
    // GetSquadMarine accepts only a living one.
    EXPECT_EQ(slot.GetMarine(*world), marine);
    EXPECT_EQ(world->GetSquad().GetSquadMarine(slot), nullptr);
    SimulateWorld(*world, 16);
    EXPECT_EQ(slot.GetMarine(*world), nullptr);
    world->GetSquad().RefreshSquadSlots();
    EXPECT_EQ(slot.lastPos, vect2f(70.0f, 60.0f)) << "a gone marine's slot is left alone";

    // It comes back as it left, carrying its crate weapon.
    slot.respawnPending = 1;
    // Respawning builds a new marine from the slot's remembered weapon and crate flag, points the
    // slot at it and clears respawnPending. The caller still has to add it to the world.
    CEntity* back = slot.RespawnMarine(vect2f(90.0f, 90.0f), *world);
    ASSERT_NE(back, nullptr);
    world->AddEntity(back, true);
    EXPECT_EQ(slot.marineKey, back->GetHandleKey());
    EXPECT_EQ(slot.respawnPending, 0);
    EXPECT_EQ(forces.marines.back()->weapon, WT_MINIGUN);
    EXPECT_TRUE(forces.marines.back()->crateWeapon);
    // Still one slot: the returning marine took its old place and was not counted as a newcomer.
    EXPECT_EQ(world->GetSquad().GetSize(), 1);
}

TEST_F(SquadSlotsTest, RevokingAWeaponRefundsEverySlotThatRecordedIt)
{
    // Prices are 10 per weapon type in the fake: minigun 70, auto-rifle 10.
    CFakeMarine* gunner = AddSquadMarine(vect2f(50.0f, 50.0f), WT_MINIGUN);
    CFakeMarine* crateGunner = AddSquadMarine(vect2f(60.0f, 50.0f), WT_MINIGUN);
    crateGunner->crateWeapon = true;
    AddSquadMarine(vect2f(70.0f, 50.0f), WT_SNIPERRIFLE);
    // Copies the crate flag, set on the marine after it joined, into its slot.
    world->GetSquad().RefreshSquadSlots();
    crateGunner->Kill(); // killed this step: still the slot's marine
    // Read before the revocation so that only the difference counts, whatever build points the
    // world starts with.
    const int before = world->GetCounters().GetBuildPoints();

    world->GetSquad().RevokeWeaponType(WT_MINIGUN);
    // Each of the two minigun slots gives back the price difference to the auto-rifle, 60, so 120
    // in all. Neither the crate weapon nor the killed marine is left out.
    EXPECT_EQ(world->GetCounters().GetBuildPoints() - before, 2 * (70 - 10));
    EXPECT_EQ(gunner->weapon, WT_AUTORIFLE);
    EXPECT_EQ(crateGunner->weapon, WT_AUTORIFLE);
    std::vector<int> weapons;
    world->GetSquad().CollectSquadWeaponTypes(weapons);
    // The list follows slot order and repeats a type for each slot holding it, the killed marine's
    // included. The sniper rifle was not revoked and stays.
    EXPECT_EQ(weapons, (std::vector<int>{WT_AUTORIFLE, WT_AUTORIFLE, WT_SNIPERRIFLE}));
}

TEST_F(SquadSlotsTest, SquadDamageIsSharedAmongTheLiving)
{
    std::vector<CFakeMarine*> marines;
    for (int i = 0; i < 8; ++i)
        marines.push_back(AddSquadMarine(vect2f(40.0f + 5.0f * i, 50.0f)));
    // Chosen so that the head count shows: 14 over eight marines rounds down to 1 each, while 14
    // over the seven living would give 2.
    marines[7]->Kill();
    // Killed this step, the eighth still takes its share: 14 / 8.
    world->GetSquad().DamageSquadEvenly(14);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(marines[i]->GetPoisonPool(), 1) << i;
    // Once the step has removed it, 20 / 7 live marines; it wears them down as poison.
    SimulateWorld(*world, 16);
    // The step has removed the eighth marine, so its pointer must leave the list before the loops
    // below use it.
    marines.pop_back();
    for (CFakeMarine* marine : marines)
        marine->ReduceDamageTally(marine->GetPoisonPool());
    world->GetSquad().DamageSquadEvenly(20);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(marines[i]->GetPoisonPool(), 2) << i;

    // With nobody alive nothing happens (and nothing divides by zero).
    for (CFakeMarine* marine : marines)
        marine->Kill();
    world->GetSquad().DamageSquadEvenly(20);
}

TEST_F(SquadSlotsTest, AmmunitionReachesMarinesInsideTheRadiusInPlainSight)
{
    // A wall block across 90 .. 110 on the world's floor.
    const float m = CVectorMap::kFitMargin;
    // The margin m is taken off the block's coordinates so that it ends up at 90 .. 110 in world
    // units.
    ASSERT_TRUE(world->GetVectorMap().ImportPolygons(
        {SolidBox(0, 0, 140, 140), SolidBox(90 - m, 90 - m, 110 - m, 110 - m)}, {}));
    world->RebuildSpatialGrid();

    const vect2f centre(80.0f, 100.0f);
    CFakeMarine* near = AddSquadMarine(vect2f(80.0f, 115.0f));
    // The offset 12, 16 gives a distance of exactly 20. The straight line to this marine is
    // already at y 110 when x is 87.5, so it misses the block's corner, and only the distance
    // keeps the refill away.
    CFakeMarine* onTheEdge = AddSquadMarine(centre + vect2f(12.0f, 16.0f)); // exactly 20 away
    CFakeMarine* behindWall = AddSquadMarine(vect2f(112.0f, 100.0f));       // 32 away, past the block
    // 25 away, so outside the first radius of 20 and inside the second of 40.
    CFakeMarine* outside = AddSquadMarine(vect2f(80.0f, 125.0f));
    CFakeMarine* killed = AddSquadMarine(vect2f(80.0f, 105.0f));
    killed->Kill();

    world->GetSquad().RefillAmmoInRadius(centre, 20.0f);
    EXPECT_EQ(near->ammoRefills, 1);
    EXPECT_EQ(onTheEdge->ammoRefills, 0) << "only strictly inside the radius";
    EXPECT_EQ(outside->ammoRefills, 0);
    EXPECT_EQ(killed->ammoRefills, 1) << "killed this step, still the slot's marine";

    // The wider radius takes in the marine 32 away, so now only the wall can keep it from being
    // refilled. In the first call distance alone would have ruled it out.
    world->GetSquad().RefillAmmoInRadius(centre, 40.0f);
    EXPECT_EQ(behindWall->ammoRefills, 0) << "the wall block stands between";
    EXPECT_EQ(outside->ammoRefills, 1);
}

// --- the marine spawn panel -------------------------------------------------------------------------

class SpawnPanelTest : public SquadSlotsTest
{
protected:
    // RefreshMarineSpawnPanel takes no arguments, so the names given here are what connects these
    // elements to it. Panel and tips each get a normal and a shifted position, 60 and 30 lower
    // respectively, which the tests use to tell where the squad has put them.
    SpawnPanelTest()
    {
        panel = AddGroup(root, "MarineSpawnGroup");
        spawn = new CUIInplaceButton(panel, "");
        panel->AddChild(spawn, "MarineSpawnButton");
        despawn = new CUIInplaceButton(panel, "");
        panel->AddChild(despawn, "MarineDespawnButton");
        // Starts at x 0, left of the frame at 100, and so sets the panel's left edge that the tabs
        // are measured against.
        cost = new CUITextRect(panel, rectf(0.0f, 40.0f, 0.0f, 20.0f), "", "");
        panel->AddChild(cost, "SpawnCost");
        panel->AddChild(new CUIRectangle(panel, rectf(100.0f, 200.0f, 0.0f, 50.0f)), "frame");
        panel->SetNamedPosition("normal", vect2f(0.0f, 0.0f));
        panel->SetNamedPosition("shifted", vect2f(0.0f, 60.0f));
        tips = AddGroup(root, "topTipGroup");
        tips->SetNamedPosition("normal", vect2f(0.0f, 0.0f));
        tips->SetNamedPosition("shifted", vect2f(0.0f, 30.0f));
    }
    // Tabs reaching right to the edge given; the panel's left edge is at 0.
    void AddTabs(float right)
    {
        CUIGroup* tabs = AddGroup(root, "MarineTabGroup");
        tabs->AddChild(new CUIRectangle(tabs, rectf(right - 50.0f, right, 0.0f, 50.0f)), "marineTab1");
    }

    CUIGroup* panel;
    CUIGroup* tips;
    CUIInplaceButton* spawn;
    CUIInplaceButton* despawn;
    CUITextRect* cost;
};

// A selected button stands for an unavailable one. Spawning needs build points of at least the
// price; calling back needs more than one slot and a price above 1.
TEST_F(SpawnPanelTest, TheButtonsShowWhatThePlayerCanAffordAndCallBack)
{
    struct Case
    {
        const char* name;
        int buildPoints;
        int price;
        int squad;
        bool spawnUnavailable;
        bool despawnUnavailable;
    };
    const Case cases[] = {
        {"affordable, two to call back", 6, 6, 2, false, false},
        {"one BP short", 5, 6, 2, true, false},
        {"a squad of one", 20, 6, 1, false, true},
        {"price down to the increment", 20, 1, 3, false, true},
        {"price one above the increment", 20, 2, 3, false, false},
    };
    for (const Case& c : cases)
    {
        // Empty slots are enough, since the panel goes by the number of slots and not by living
        // marines.
        world->GetSquad().GetSlots().assign(static_cast<size_t>(c.squad), SquadSlot());
        // The counter only takes changes, so the difference to the wanted total is passed: going
        // from 5 in the second case to 20 in the third adds 15.
        world->GetCounters().ChangeBuildPoints(c.buildPoints - world->GetCounters().GetBuildPoints());
        world->GetSquad().SetMarinePrice(c.price);
        world->GetSquad().RefreshMarineSpawnPanel();
        EXPECT_EQ(spawn->IsSelected(), c.spawnUnavailable) << c.name;
        EXPECT_EQ(despawn->IsSelected(), c.despawnUnavailable) << c.name;
        EXPECT_EQ(cost->GetText(), std::to_string(c.price)) << c.name;
    }
}

TEST_F(SpawnPanelTest, ThePanelMakesRoomForTheMarineTabs)
{
    // No tabs: it stays where it is.
    world->GetSquad().RefreshMarineSpawnPanel();
    // Runs any slide to its end, so the check reads the resting place. Without it, a slide wrongly
    // started would still show the old offset.
    panel->FinishTween();
    EXPECT_EQ(panel->GetOffset(), vect2f(0.0f, 0.0f));

    AddTabs(150.0f); // over the panel's left edge
    // The tabs' right edge at 150 lies beyond the panel's left edge at 0, so both groups go to
    // their shifted positions, the panel by a tween and the tips directly.
    world->GetSquad().RefreshMarineSpawnPanel();
    EXPECT_TRUE(panel->IsTweening()) << "the panel slides";
    EXPECT_EQ(tips->GetOffset(), vect2f(0.0f, 30.0f)) << "the tips jump at once";
    panel->FinishTween();
    EXPECT_EQ(panel->GetOffset(), vect2f(0.0f, 60.0f));

    AddTabs(-10.0f); // replaces the lookup: short of the panel
    // The new tabs end at -10, left of the panel, so both groups return to normal.
    world->GetSquad().RefreshMarineSpawnPanel();
    panel->FinishTween();
    EXPECT_EQ(panel->GetOffset(), vect2f(0.0f, 0.0f));
    EXPECT_EQ(tips->GetOffset(), vect2f(0.0f, 0.0f));
}

// Covers both ways the panel can be absent: a root without the group, then no root at all. The
// empty child list shows that the refresh creates nothing to fill the gap.
TEST_F(SquadSlotsTest, WithoutThePanelNothingIsRefreshed)
{
    world->GetSquad().RefreshMarineSpawnPanel();
    world->GetHudLink().SetRoot(nullptr);
    world->GetSquad().RefreshMarineSpawnPanel();
    EXPECT_TRUE(root.GetChildren().empty());
}

// --- building sites -------------------------------------------------------------------------------------

TEST_F(SquadSlotsTest, ABuildingNeedsOpenFloorAndRoomFromLiveBuildings)
{
    auto* building = new CTestEntity(world.get(), vect2f(100.0f, 100.0f), 3.0f);
    building->SetBuildingForTest(true);
    world->AddEntity(building, true);
    auto* ruin = new CTestEntity(world.get(), vect2f(60.0f, 100.0f), 3.0f);
    ruin->SetBuildingForTest(true);
    world->AddEntity(ruin, true);
    // No step runs after this, so the ruin is still in the world during the checks and is passed
    // over for being dead, not for being gone.
    ruin->Kill();
    auto* crate = new CTestEntity(world.get(), vect2f(140.0f, 100.0f), 3.0f);
    world->AddEntity(crate, true);

    struct Case
    {
        const char* name;
        vect2f position;
        float radius;
        bool free;
        CEntity* blocker;
    };
    // The building's radius 3 and the site's radius 2 add up to 5. At x 105 the two just touch,
    // which already blocks; at 105.5 there is half a unit to spare. A wall blocks without naming
    // an entity, so a null blocker does not by itself mean the site is free.
    const Case cases[] = {
        {"open floor", vect2f(100.0f, 130.0f), 2.0f, true, nullptr},
        {"touching the building", vect2f(105.0f, 100.0f), 2.0f, false, building},
        {"just clear of it", vect2f(105.5f, 100.0f), 2.0f, true, nullptr},
        {"on a dead building", vect2f(60.0f, 100.0f), 2.0f, true, nullptr},
        {"on something not a building", vect2f(140.0f, 100.0f), 2.0f, true, nullptr},
        {"touching the wall", vect2f(100.0f, 31.5f), 2.0f, false, nullptr},
        {"inside the wall", vect2f(100.0f, 10.0f), 2.0f, false, nullptr},
    };
    for (const Case& c : cases)
    {
        // Starts out as the crate, which no case expects, so the check also proves that the call
        // resets the pointer when no building blocks.
        CEntity* blocker = crate;
        EXPECT_EQ(world->GetIsBuildSiteFree(c.position, c.radius, &blocker), c.free) << c.name;
        EXPECT_EQ(blocker, c.blocker) << c.name;
    }
    // The blocker argument is optional: null is accepted and the site, 4 away where 5 is needed,
    // is still refused.
    EXPECT_FALSE(world->GetIsBuildSiteFree(vect2f(104.0f, 100.0f), 2.0f, nullptr));
}

// The grid is asked for the site's own square, which meets both buildings
// first in the cell at its corner, in the order they entered the grid; a
// wider square would meet the second one first, in a cell below.
TEST_F(SquadSlotsTest, TheBlockerIsTheFirstBuildingTheSitesSquareMeets)
{
    // Both buildings overlap the site, so either could be named. The first is about 2.92 away with
    // radii adding up to 3.4, the second about 3.54 away with 3.8.
    auto* first = new CTestEntity(world.get(), vect2f(97.5f, 131.5f), 2.4f);
    auto* second = new CTestEntity(world.get(), vect2f(102.5f, 127.5f), 2.8f);
    for (CTestEntity* building : {first, second})
    {
        building->SetBuildingForTest(true);
        world->AddEntity(building, true);
    }
    CEntity* blocker = nullptr;
    EXPECT_FALSE(world->GetIsBuildSiteFree(vect2f(100.0f, 130.0f), 1.0f, &blocker));
    EXPECT_EQ(blocker, first);
}

// --- build-point shortage -------------------------------------------------------------------------------

TEST_F(SquadSlotsTest, AShortageSaysHowManyBPAreMissingAndPulsesTheCounter)
{
    CUIGroup* resources = AddGroup(root, "ResourceGroup");
    resources->SetOffset(vect2f(10.0f, 20.0f));
    auto* counter = new CUIRectangle(resources, rectf(0.0f, 30.0f, 0.0f, 40.0f));
    resources->AddChild(counter, "bp_counter");

    struct Case
    {
        int missing;
        bool arrow;
        const char* notice;
    };
    // The number appears only when it is positive; 0 and -3 fall back to the general wording. The
    // arrow case has to come last, because its arrow stays under the root and a later case without
    // one would find it.
    const Case cases[] = {{0, false, "Insufficient Build Points"},
                          {-3, false, "Insufficient Build Points"},
                          {5, true, "Need 5 BP"}};
    for (const Case& c : cases)
    {
        mutations.notices.clear();
        // Waves from earlier cases are still there, since no time passes between cases, so the
        // check compares counts instead of expecting a single wave.
        const std::vector<CUIImageWave*> before = Waves();
        world->GetHudLink().ShowInsufficientBuildPoints(c.arrow, c.missing);
        ASSERT_EQ(mutations.notices.size(), 1u) << c.missing;
        EXPECT_EQ(mutations.notices[0].text, c.notice);
        EXPECT_TRUE(mutations.notices[0].urgent);
        root.Update(0); // the new wave joins the root's list
        const std::vector<CUIImageWave*> after = Waves();
        ASSERT_EQ(after.size(), before.size() + 1) << "one more wave per failed purchase";
        CUIImageWave* wave = after.back();
        EXPECT_EQ(wave->GetName(), "");
        // Counter 30 x 40 (diagonal 50) at the group's offset: centre (25,
        // 40); the wave spreads from there by 1.2 x the diagonal.
        EXPECT_NEAR(wave->GetScale(), 60.0f, 0.1f);
        EXPECT_EQ(wave->GetInnerRadius(), 0.0f);
        // The centre is the group's offset plus half the counter's size: 10 + 15 and 20 + 20.
        EXPECT_EQ(wave->GetPosition(), vect2f(25.0f, 40.0f));
        EXPECT_TRUE(wave->IsTargetShown());
        // It shows with the counter, whatever the counter's group shows.
        resources->SetVisible(false);
        EXPECT_TRUE(wave->IsTargetShown());
        resources->SetVisible(true);
        counter->SetVisible(false);
        EXPECT_FALSE(wave->IsTargetShown());
        // Shown again so that the next case starts from a visible counter.
        counter->SetVisible(true);
        // The guide arrow at the counter, the one the scripts' hints use,
        // for five seconds.
        CUIArrowGuide* arrow = root.GetChild("#UIHilight_Arrow:ResourceGroup:bp_counter")->ToCUIArrowGuide();
        if (c.arrow)
        {
            ASSERT_NE(arrow, nullptr);
            EXPECT_TRUE(arrow->IsVisible());
            EXPECT_EQ(arrow->GetLinkedElement(), counter);
            // In milliseconds: 5000 for the display and 500 for the fade.
            EXPECT_EQ(arrow->GetRemaining(), 5500) << "five seconds and the fade";
        }
        else
            EXPECT_EQ(arrow, nullptr);
    }

    // Without the counter the notice still tells the player.
    world->GetHudLink().SetRoot(nullptr);
    mutations.notices.clear();
    world->GetHudLink().ShowInsufficientBuildPoints(false, 2);
    ASSERT_EQ(mutations.notices.size(), 1u);
    EXPECT_EQ(mutations.notices[0].text, "Need 2 BP");
}
} // namespace
