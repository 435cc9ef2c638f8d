/*
 * Exercises a game world's squad code: placing the first marines, choosing a landing spot, calling
 * marines back, respawning them, sending choppers and showing floating texts. Tests build a
 * headless world wired to fakes, put slots, anchors and counters into a known state, then run
 * whole world steps or the respawn update alone. Results are read from the slots, the counters and
 * what the fakes recorded. A slot outlives its marine: one without a living marine stands for a
 * fallen soldier, and its countdown decides when a replacement is due. The fake forces list
 * marines in creation order, so newcomers are found by index.
 */
#include "engine/MathUtil.h"
#include "support/HeadlessWorld.h"
#include "support/LogCapture.h"
#include "world/core/PointerTypes.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldCamera.h"
#include "world/hud/WorldHudLink.h"
#include "world/level/GameWorld.h"
#include "world/squad/WorldSquad.h"

#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakePointerPane.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeTeleBeacon.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Milliseconds in one world step. Countdowns below are chosen around it, such as kStep + 1, to
// land just before or just after a limit.
constexpr int kStep = 16;

// The test framework builds a new fixture for each test, so slots, prices and fake records start
// fresh. The world works through the attached fakes; tests steer it by setting their fields, such
// as upgrades.active or forces.arrivalDelay, and read back what the squad asked of them.
class WorldSquadTest : public ::testing::Test
{
protected:
    // Parameters must arrive through the constructor because the world is built in the initialiser
    // list, before the body of a derived fixture could set anything.
    explicit WorldSquadTest(const CParamMap& params = CParamMap())
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, params,
              AllOf({Attach<IHumanForces>(&forces), Attach<IMutationManager>(&mutations),
                     Attach<IMarineUpgradeManager>(&upgrades), Attach<IEffectSpawner>(&effects)})))
    {
        world->SetHud(&hud);
        // Listening starts before a test acts, so CountPosts covers everything the test itself
        // causes.
        posts.Listen(*world);
        world->GetCamera().SetMousePosition(640, 360);
    }

    // A marine added to the world and the squad.
    CFakeMarine* AddSquadMarine(const vect2f& pos, int weapon = WT_AUTORIFLE)
    {
        // CreateMarine also enters the marine in forces.marines. A marine made here first has
        // index 0, and the one that replaces it after a respawn has index 1.
        auto* marine = static_cast<CFakeMarine*>(forces.CreateMarine(pos, weapon, false));
        world->AddEntity(marine, true);
        world->GetSquad().AddMarineToSquad(marine);
        return marine;
    }
    // A complete bunker of the player's side, listed by its role.
    CFakeHumanBuilding* AddBunker(const vect2f& pos)
    {
        auto* bunker = new CFakeHumanBuilding(world.get(), pos, "Bunker");
        bunker->status = CFakeHumanBuilding::COMPLETE;
        world->AddEntity(bunker, true);
        // Being in the world and being listed by role are separate steps; a test that wants the
        // bunker as an anchor needs both.
        world->GetRoles().Register(ER_BUNKER, bunker);
        return bunker;
    }
    // A ready teleport beacon of the player's side, listed by its role.
    CFakeTeleBeacon* AddBeacon(const vect2f& pos)
    {
        auto* beacon = new CFakeTeleBeacon(world.get(), pos);
        world->AddEntity(beacon, true);
        world->GetRoles().Register(ER_TELE_BEACON, beacon);
        return beacon;
    }
    // An anchor building of the player's side.
    CTestEntity* AddBuilding(const vect2f& pos)
    {
        // No role is registered here. The respawn test turns such a building into an anchor
        // itself, with RegisterRespawnSource.
        auto* building = new CTestEntity(world.get(), pos);
        building->SetTeam(TEAM_BLUE);
        world->AddEntity(building, true);
        return building;
    }
    // The entity as the grid's area queries find it: empty until it is entered.
    std::vector<CEntity*> InGrid(const CEntity* entity)
    {
        std::vector<CEntity*> found;
        // A circle of radius 1 can also catch neighbours, so they are filtered out below and the
        // result speaks for this entity alone. Respawn tests use it to show that a marine has been
        // created but has not yet joined the grid.
        world->GetSpatialGrid().QueryCircle(entity->GetPos(), 1.0f, found);
        found.erase(
            std::remove_if(found.begin(), found.end(), [entity](const CEntity* e) { return e != entity; }),
            found.end());
        return found;
    }
    int CountPosts(NotificationType type) const
    {
        int count = 0;
        for (const Notice& notice : posts.notices)
            count += notice.type == type ? 1 : 0;
        return count;
    }
    // Ammunition level = resources + 1 - countdown / period, with a 6000 ms period.
    void SetAmmunitionLevel(int resources, int countdown)
    {
        // ChangeResources is relative, so the full maximum is taken off first. This relies on the
        // count stopping at zero, after which adding the wanted number gives exactly that number.
        world->GetCounters().ChangeResources(-world->GetCounters().GetMaxResources());
        world->GetCounters().ChangeResources(resources);
        // A countdown of 0 is worth a whole extra point: 5 resources then give a level of 6.0,
        // while 3000 ms left would give 5.5.
        world->GetCounters().GetResourceCharge().SetValue(countdown);
    }

    // Declaration order matters from here to posts. The fakes are built before the world because
    // its initialiser takes their addresses, and members are destroyed in reverse, so the world
    // goes before the fakes it points to.
    CFakeHumanForces forces;
    CFakeMutationManager mutations;
    CFakeMarineUpgradeManager upgrades;
    CFakeEffectSpawner effects;
    CFakeHud hud;
    HeadlessWorld world;
    // Declared after the world it listens to, so it is destroyed while that world still exists.
    CRecordingNotifications posts;
};

// Builds the map within one expression, which lets a derived fixture pass it straight to the base
// constructor. Values are passed on unchanged, including letter case and trailing spaces, and the
// buff tests depend on that.
CParamMap Buffs(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    CParamMap params;
    for (const auto& pair : pairs)
        params.SetParam(pair.first, pair.second);
    return params;
}

// Gives the world start buffs in three spellings. Only the exact text "Yes" switches one on, so
// the officer and flamethrower entries must have no effect. The order of the weapons counts too:
// sniper comes before minigun, and the tests check which end of that list is used first.
class BuffedSquadTest : public WorldSquadTest
{
protected:
    BuffedSquadTest()
        : WorldSquadTest(Buffs({{"CampaignBuff:BUFF_START_SNIPER", "Yes"},
                                {"CampaignBuff:BUFF_START_MINIGUN", "Yes"},
                                {"CampaignBuff:BUFF_START_OFFICER", "yes"},
                                {"CampaignBuff:BUFF_START_FLAMETHROWER", "Yes "},
                                {"CampaignBuff:BUFF_START_MEDIPOD", "Yes"}}))
    {
    }
};
} // namespace

// Four marines are spread evenly, 360 / 4 = 90 degrees apart, on a circle of radius 5. Marine 1,
// at 90 degrees, stands at (100, 105). Slots must follow the same order as the marines.
TEST_F(WorldSquadTest, AddMarinesStandsTheSquadOnACircle)
{
    world->GetSquad().AddMarines(vect2f(100.0f, 100.0f), 4);
    ASSERT_EQ(world->GetSquad().GetSlots().size(), 4u);
    const float degrees[] = {0.0f, 90.0f, 180.0f, 270.0f};
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        const CFakeMarine* marine = forces.marines[i];
        EXPECT_NEAR(marine->GetPos().x, 100.0f + 5.0f * std::cos(degrees[i] * PI / 180.0f), 1e-4f);
        EXPECT_NEAR(marine->GetPos().y, 100.0f + 5.0f * std::sin(degrees[i] * PI / 180.0f), 1e-4f);
        // The facing equals the angle of the marine's place on the circle, so the squad looks
        // outward.
        EXPECT_NEAR(marine->GetAngle(), degrees[i], 1e-3f);
        EXPECT_EQ(marine->weapon, WT_AUTORIFLE);
        EXPECT_EQ(world->GetSquad().GetSlots()[i].marineKey, marine->GetHandleKey());
        EXPECT_EQ(world->GetSquad().GetSlots()[i].lastPos, marine->GetPos());
        // The delay a new slot starts with. A fallen marine's slot gets a newly worked out one, as
        // the respawn tests show.
        EXPECT_EQ(world->GetSquad().GetSlots()[i].respawnDelay, 25000);
    }
    // No step has run, so the marines are still waiting in the pending list. Without start buffs
    // there are no crates and no pod.
    EXPECT_EQ(world->GetPendingEntities().size(), 4u);
    EXPECT_TRUE(forces.crates.empty());
    EXPECT_TRUE(forces.pods.empty());
}

// Zero and a negative count must both leave no slot and nothing waiting to enter the world.
TEST_F(WorldSquadTest, AddMarinesWithNoMarinesDoesNothing)
{
    for (int count : {0, -3})
    {
        CLogCapture log;
        world->GetSquad().AddMarines(vect2f(100.0f, 100.0f), count);
        EXPECT_TRUE(world->GetSquad().GetSlots().empty());
        EXPECT_TRUE(world->GetPendingEntities().empty());
    }
}

TEST_F(BuffedSquadTest, StartBuffsArmTheRiflemenFromTheBackAndCrateTheRest)
{
    // "yes" and "Yes " are off: sniper and minigun remain, and the pod.
    world->GetSquad().AddMarines(vect2f(100.0f, 100.0f), 1);
    // The usable weapons are sniper then minigun. The single rifleman takes the last one, the
    // minigun, and the sniper rifle is left over for a crate.
    ASSERT_EQ(forces.marines.size(), 1u);
    EXPECT_EQ(forces.marines[0]->weapon, WT_MINIGUN);
    EXPECT_TRUE(forces.marines[0]->crateWeapon);
    EXPECT_EQ(world->GetSquad().GetSlots()[0].weaponType, WT_MINIGUN) << "the slots follow the marines";
    EXPECT_TRUE(world->GetSquad().GetSlots()[0].crateWeapon);
    ASSERT_EQ(forces.crates.size(), 1u);
    EXPECT_EQ(forces.crates[0]->value, WT_SNIPERRIFLE);
    // Crates lie on a wider circle than the marines, 7.5 against 5. The first is at angle 0, hence
    // x = 100 + 7.5.
    EXPECT_NEAR(forces.crates[0]->GetPos().x, 107.5f, 1e-4f);
    EXPECT_NEAR(forces.crates[0]->GetPos().y, 100.0f, 1e-4f);
    ASSERT_EQ(forces.pods.size(), 1u);
    EXPECT_EQ(forces.pods[0]->GetPos(), vect2f(100.0f, 100.0f));
    // The pod is placed at the centre of the squad and hitched to the first marine.
    EXPECT_EQ(forces.pods[0]->linked, forces.marines[0]);
    EXPECT_TRUE(forces.pods[0]->linkedInWorld) << "the pod is in the world before the marine hitches it";
}

// Start buffs still apply when the squad is empty: both weapons become crates and the pod stands
// unhitched.
TEST_F(BuffedSquadTest, NoMarinesStillCrateTheStartWeaponsAndPlaceThePod)
{
    world->GetSquad().AddMarines(vect2f(100.0f, 100.0f), 0);
    EXPECT_TRUE(forces.marines.empty());
    ASSERT_EQ(forces.crates.size(), 2u);
    // Taken from the back of the list by riflemen, so crated from the front.
    EXPECT_EQ(forces.crates[0]->value, WT_SNIPERRIFLE);
    EXPECT_EQ(forces.crates[1]->value, WT_MINIGUN);
    for (const auto* crate : forces.crates)
    {
        // Spacing worked out by dividing by a count of 0 would not be finite. These checks catch
        // that, and the next one confirms that the crates lie on the 7.5 circle.
        EXPECT_TRUE(std::isfinite(crate->GetPos().x) && std::isfinite(crate->GetPos().y));
        EXPECT_NEAR((crate->GetPos() - vect2f(100.0f, 100.0f)).Length(), 7.5f, 1e-4f);
    }
    // With two crates, each needs its own place on the circle.
    EXPECT_FALSE(forces.crates[0]->GetPos() == forces.crates[1]->GetPos());
    ASSERT_EQ(forces.pods.size(), 1u);
    EXPECT_EQ(forces.pods[0]->linked, nullptr) << "no marine to hitch it";
}

// A group is formed by marines within the given radius of each other. Size decides first, then
// closeness to the fallback, and the fallback itself is returned when nobody is alive.
TEST_F(WorldSquadTest, TheLandingSpotIsTheCentreOfTheLargestGroup)
{
    EXPECT_EQ(world->GetSquad().FindLandingSpot(10.0f, vect2f(9.0f, 9.0f)), vect2f(9.0f, 9.0f))
        << "no marine lives";
    AddSquadMarine(vect2f(40.0f, 40.0f));
    AddSquadMarine(vect2f(43.0f, 40.0f));
    AddSquadMarine(vect2f(90.0f, 40.0f));
    // Size beats closeness here. The lone marine at (90, 40) is about 61 from the fallback and the
    // pair's centre about 84, yet the pair wins, with its centre at (40 + 43) / 2 = 41.5.
    EXPECT_EQ(world->GetSquad().FindLandingSpot(10.0f, vect2f(100.0f, 100.0f)), vect2f(41.5f, 40.0f));
    // Groups of one each: the one nearest the fallback wins.
    EXPECT_EQ(world->GetSquad().FindLandingSpot(1.0f, vect2f(100.0f, 40.0f)), vect2f(90.0f, 40.0f));
    // Moving the fallback to the left edge turns the choice round: the distances are now 40, 43
    // and 90, so the first marine is picked.
    EXPECT_EQ(world->GetSquad().FindLandingSpot(1.0f, vect2f(0.0f, 40.0f)), vect2f(40.0f, 40.0f));
}

TEST_F(WorldSquadTest, SelectingAUnitMakesItTheWholeSelection)
{
    CFakeMarine* marine = AddSquadMarine(vect2f(50.0f, 50.0f));
    CTestEntity* crate = AddBuilding(vect2f(60.0f, 60.0f));
    CFakeInputHandler input;
    world->SetInputHandler(&input);
    // The selection starts filled, so a refused selection that cleared it would be noticed.
    world->GetSelection() = {EHandle<>(crate)};
    // A building cannot be commanded: the call returns null and must neither change the selection
    // nor post a notification.
    EXPECT_EQ(world->SelectEntity(crate), nullptr);
    EXPECT_EQ(world->GetSelection(), std::vector<EHandle<>>{EHandle<>(crate)}) << "unchanged";
    EXPECT_EQ(world->SelectEntity(marine), static_cast<ICommandable*>(marine));
    EXPECT_EQ(world->GetSelection(), std::vector<EHandle<>>{EHandle<>(marine)});
    EXPECT_EQ(marine->selected, 1);
    EXPECT_EQ(input.commandMenuRefreshes, 1);
    // Two calls but one post, since the refused one stays silent.
    EXPECT_EQ(CountPosts(NT_ENTITY_SELECTION), 1);
}

// Calling back takes the last slot, lowers the marine price by one and refunds the lowered price.
// It is refused when one slot is left or when the price is down to 1.
TEST_F(WorldSquadTest, CallingBackTheLastMarineRefundsItsPrice)
{
    AddSquadMarine(vect2f(50.0f, 50.0f));
    CFakeMarine* last = AddSquadMarine(vect2f(60.0f, 50.0f), WT_SNIPERRIFLE);
    // The price starts at "StartingMarineCostBP" (4): one step down, 3 BP back.
    EXPECT_EQ(world->GetSquad().GetMarinePrice(), 4);
    const int buildPoints = world->GetCounters().GetBuildPoints();
    world->GetSquad().DespawnMarine();
    EXPECT_EQ(world->GetSquad().GetMarinePrice(), 3);
    // The refund follows the new price of 3, not the 4 that applied before the call.
    EXPECT_EQ(world->GetCounters().GetBuildPoints(), buildPoints + 3);
    EXPECT_TRUE(last->recycled);
    EXPECT_TRUE(last->GetIsDead());
    EXPECT_EQ(world->GetSquad().GetSlots().size(), 1u);
    // The marine sat in slot index 1, yet the tab removed is number 2.
    EXPECT_EQ(hud.removedTabs, std::vector<int>{2});
    EXPECT_EQ(CountPosts(NT_MARINE_DESPAWNED), 1);

    // The last marine, or a price at the decrement, stays.
    world->GetSquad().DespawnMarine();
    // The call just before was refused because one slot was left. A second marine removes that
    // obstacle, so the next refusal can come from the price of 1 alone.
    AddSquadMarine(vect2f(70.0f, 50.0f));
    world->GetSquad().SetMarinePrice(1);
    world->GetSquad().DespawnMarine();
    EXPECT_EQ(world->GetSquad().GetSlots().size(), 2u);
    // One notice for each of the two refusals; the successful call gave none.
    ASSERT_EQ(mutations.notices.size(), 2u);
    EXPECT_EQ(mutations.notices[0].text, "Cannot call back any more soldiers.");
    EXPECT_TRUE(mutations.notices[0].urgent);
}

// A slot without a living marine can be called back too. What happens to its weapon depends on
// crateWeapon: a weapon that came from a crate is dropped as a crate again, another is paid back
// in build points.
TEST_F(WorldSquadTest, CallingBackADeadMarineDropsItsCrateOrRefundsItsWeapon)
{
    AddSquadMarine(vect2f(50.0f, 50.0f));
    // A default slot has no marine, which is enough to represent a fallen one.
    world->GetSquad().GetSlots().push_back(SquadSlot());
    // The reference is good only until the slot list changes. DespawnMarine removes this slot, so
    // all fields are filled in before the call and none is read after it.
    SquadSlot& dead = world->GetSquad().GetSlots().back();
    dead.weaponType = WT_FLAMETHROWER;
    dead.crateWeapon = true;
    dead.lastPos = vect2f(150.0f, 150.0f);
    dead.respawnCountdown = 7000;
    AddBunker(vect2f(100.0f, 100.0f));
    world->GetSquad().SetMarinePrice(5);
    CFakePointerPane pane{PPI_BY_KIND};
    // The pane is local to this test, so it is attached just for the call and detached again
    // before it goes out of scope.
    world->GetHudLink().SetPointerPane(&pane);
    world->GetSquad().DespawnMarine();
    world->GetHudLink().SetPointerPane(nullptr);
    ASSERT_EQ(forces.crates.size(), 1u);
    const CFakeThing* crate = forces.crates[0];
    EXPECT_EQ(crate->value, WT_FLAMETHROWER);
    // The crate appears beside the bunker, not where the marine fell: lastPos at (150, 150) is
    // about 71 away from it.
    EXPECT_NEAR((crate->GetPos() - vect2f(100.0f, 100.0f)).Length(), 4.5f, 1e-3f)
        << "by the bunker, on open floor all round";
    EXPECT_NEAR(crate->GetVel().Length(), 10.0f, 1e-3f);
    ASSERT_EQ(pane.notices.size(), 1u);
    EXPECT_EQ(pane.notices[0].entityKey, crate->GetHandleKey());
    EXPECT_EQ(pane.notices[0].kind, PNT_ATTENTION_TEMP);
    // The 7000 ms the slot still had to wait are not lost by calling it back; they carry over into
    // the squad's reinforcement cooldown.
    EXPECT_EQ(world->GetSquad().GetReinforcementCooldown(), 7000);

    // A bought weapon is refunded instead.
    world->GetSquad().GetSlots().push_back(SquadSlot());
    world->GetSquad().GetSlots().back().weaponType = WT_MINIGUN;
    const int buildPoints = world->GetCounters().GetBuildPoints();
    world->GetSquad().DespawnMarine();
    // The first call lowered the price from 5 to 4 and this one lowers it to 3, which is refunded
    // along with 10 build points times the weapon's number.
    EXPECT_EQ(world->GetCounters().GetBuildPoints(), buildPoints + 3 + 10 * WT_MINIGUN);
    EXPECT_EQ(forces.crates.size(), 1u);
}

// Follows one slot from death to replacement: the delay is chosen, the countdown runs out, and a
// new marine steps out at the closer of two anchors. The registered source is 20 from where the
// marine fell, the bunker about 127.
TEST_F(WorldSquadTest, ADeadMarineReturnsAtTheNearestAnchorAfterItsDelay)
{
    CFakeMarine* marine = AddSquadMarine(vect2f(60.0f, 60.0f));
    AddBunker(vect2f(150.0f, 150.0f));
    CTestEntity* source = AddBuilding(vect2f(80.0f, 60.0f));
    world->RegisterRespawnSource(source);
    world->Update(kStep);
    marine->Kill();
    world->Update(kStep);
    // The reference stays usable to the end because the replacement refills this same slot and
    // nothing is added to the list.
    const SquadSlot& slot = world->GetSquad().GetSlots()[0];
    EXPECT_EQ(slot.respawnPending, 1);
    EXPECT_GE(slot.respawnDelay, 15000);
    EXPECT_LE(slot.respawnDelay, 25000);
    EXPECT_EQ(slot.respawnCountdown, slot.respawnDelay - kStep) << "the countdown starts in the same step";

    // One step leaves 17 - 16 = 1, which is not yet due. The next takes it below 1.
    world->GetSquad().GetSlots()[0].respawnCountdown = kStep + 1;
    world->Update(kStep);
    EXPECT_EQ(forces.marines.size(), 1u) << "due only once the countdown is below 1";
    // Runs the respawn part alone. A full step would also move the new marine into the grid, and
    // the empty grid result below could not be seen.
    world->GetSquad().UpdateRespawns(kStep);
    ASSERT_EQ(forces.marines.size(), 2u);
    CFakeMarine* back = forces.marines[1];
    EXPECT_NEAR((back->GetPos() - source->GetPos()).Length(), 1.0f, 1e-4f) << "the nearer anchor";
    ASSERT_EQ(back->assaults.size(), 1u);
    // Its idle arrow shows at once, and it waits for the step's movement to
    // join the grid.
    EXPECT_EQ(back->idlePosts, 1);
    EXPECT_TRUE(InGrid(back).empty());
    EXPECT_EQ(slot.marineKey, back->GetHandleKey());
    EXPECT_EQ(slot.respawnPending, 0);
    // The countdown is reloaded with the full delay, ready for the next death.
    EXPECT_EQ(slot.respawnCountdown, slot.respawnDelay);
    EXPECT_EQ(CountPosts(NT_MARINE_RESPAWNED), 1);
}

TEST_F(WorldSquadTest, RespawnDelaysAreNeverBelowOneSecond)
{
    // A large negative arrival delay pushes the worked out delay under the floor, so all five
    // slots must end at exactly 1000 ms.
    forces.arrivalDelay = -20000;
    for (int i = 0; i < 5; ++i)
        world->GetSquad().GetSlots().push_back(SquadSlot());
    world->Update(kStep);
    for (const SquadSlot& slot : world->GetSquad().GetSlots())
        EXPECT_EQ(slot.respawnDelay, 1000);
}

// A due slot is kept, not dropped, while there is nowhere to arrive. As soon as an anchor exists,
// the next step brings the marine.
TEST_F(WorldSquadTest, WithoutAnAnchorADueMarineWaitsForOne)
{
    world->GetSquad().GetSlots().push_back(SquadSlot());
    world->Update(kStep);
    world->GetSquad().GetSlots()[0].respawnCountdown = 1;
    for (int i = 0; i < 3; ++i)
        world->Update(kStep);
    EXPECT_TRUE(forces.marines.empty());
    // 1 - 16 would be -15. The countdown is held at 0 through all three steps, however long the
    // wait lasts.
    EXPECT_EQ(world->GetSquad().GetSlots()[0].respawnCountdown, 0);
    AddCapturePoint(*world, vect2f(100.0f, 100.0f), 0);
    world->Update(kStep);
    EXPECT_EQ(forces.marines.size(), 1u) << "a locked capture point is the last resort";
}

// A beacon close to the fallen marine sends an extra, self-acting marine to the place of death.
// This does not use up the slot, whose own replacement still comes after its delay. The beacon
// here is 129 - 60 = 69 away, just inside the range of 70.
TEST_F(WorldSquadTest, ANearbyTeleportBeaconSendsAStandInAtOnce)
{
    CFakeMarine* marine = AddSquadMarine(vect2f(60.0f, 60.0f), WT_MINIGUN);
    CFakeTeleBeacon* beacon = AddBeacon(vect2f(60.0f, 129.0f));
    world->Update(kStep);
    marine->Kill();
    world->GetSquad().UpdateRespawns(kStep);
    // The beacon is asked whether it can send a marine of the fallen one's class.
    EXPECT_EQ(beacon->kindsAsked, std::vector<int>{WT_MINIGUN});
    ASSERT_EQ(forces.marines.size(), 2u);
    CFakeMarine* standIn = forces.marines[1];
    EXPECT_TRUE(standIn->autoMarine);
    EXPECT_EQ(standIn->spawnState, 2000);
    EXPECT_EQ(standIn->huntDelay, -1) << "it goes where its marine fell, and no hunting of its own";
    EXPECT_TRUE(InGrid(standIn).empty());
    // Its one order leads to the spot where the marine fell.
    EXPECT_EQ(standIn->assaults, std::vector<vect2f>{vect2f(60.0f, 60.0f)});
    ASSERT_EQ(beacon->teleports.size(), 1u);
    EXPECT_EQ(beacon->teleports[0].marine, standIn);
    EXPECT_NEAR((beacon->teleports[0].position - beacon->GetPos()).Length(), 1.0f, 1e-4f);
    EXPECT_EQ(world->GetSquad().GetSlots()[0].respawnPending, 1) << "the slot still waits for its own marine";
    EXPECT_NE(world->GetSquad().GetSlots()[0].marineKey, standIn->GetHandleKey());

    // 70 units or more away, or unaffordable: none.
    CFakeMarine* second = AddSquadMarine(vect2f(60.0f, 59.0f));
    world->Update(kStep);
    second->Kill();
    world->Update(kStep);
    EXPECT_EQ(forces.marines.size(), 3u);
}

TEST_F(WorldSquadTest, ExtraMarinesComeByChopperWhenTheAmmunitionLevelAllows)
{
    upgrades.active.insert(MU_EXTRAMARINE);
    // The anchor that the second case falls back on.
    AddBunker(vect2f(150.0f, 150.0f));
    struct Case
    {
        int resources;
        int countdown;
        bool chopper;
    };
    // 1 + 1 - 3300 / 6000 = 1.45; 1 + 1 - 3360 / 6000 = 1.44.
    for (const Case& c : {Case{1, 3300, true}, Case{1, 3360, false}})
    {
        SCOPED_TRACE(c.countdown);
        // Each case gets a single slot that is already pending and falls due in the coming update.
        world->GetSquad().GetSlots().clear();
        world->GetSquad().GetSlots().push_back(SquadSlot());
        world->GetSquad().GetSlots().back().respawnPending = 1;
        world->GetSquad().GetSlots().back().respawnCountdown = 1;
        SetAmmunitionLevel(c.resources, c.countdown);
        const size_t marines = forces.marines.size();
        const size_t choppers = forces.choppers.size();
        world->GetSquad().UpdateRespawns(kStep);
        // The slot is served in one way or the other, so exactly one of the two lists grows.
        EXPECT_EQ(forces.choppers.size(), choppers + (c.chopper ? 1 : 0));
        EXPECT_EQ(forces.marines.size(), marines + (c.chopper ? 0 : 1));
    }
    ASSERT_EQ(forces.choppers.size(), 1u);
    EXPECT_EQ(forces.choppers[0]->value, CO_REINFORCE);
    // The map is 200 by 200, so its corners are about 141 from the centre and 250 is outside in
    // every direction.
    EXPECT_NEAR((forces.choppers[0]->GetPos() - vect2f(100.0f, 100.0f)).Length(), 250.0f, 1e-3f)
        << "it comes from well off the map";
}

// Two slots fall due together, and there is no anchor, so the chopper is their only way in.
// Sending it charges the ammunition once; the slots stay pending until it arrives.
TEST_F(WorldSquadTest, OneChopperBringsEveryDueMarine)
{
    upgrades.active.insert(MU_EXTRAMARINE);
    for (int i = 0; i < 2; ++i)
    {
        world->GetSquad().GetSlots().push_back(SquadSlot());
        world->GetSquad().GetSlots().back().respawnPending = 1;
        world->GetSquad().GetSlots().back().respawnCountdown = 1;
        world->GetSquad().GetSlots().back().respawnDelay = 9000;
    }
    SetAmmunitionLevel(5, 0);
    world->GetSquad().UpdateRespawns(kStep);
    ASSERT_EQ(forces.choppers.size(), 1u);
    EXPECT_EQ(world->GetSquad().GetReinforcementChopper(), forces.choppers[0]);
    // Five charged points are a level of 6.0; less 1.45 leaves 4 whole points.
    EXPECT_EQ(world->GetSquad().GetLastReinforcementCost(), -1);
    // Five whole points have become four, which is the -1 reported as the cost and later shown as
    // text.
    EXPECT_EQ(world->GetCounters().GetResources(), 4);
    world->GetSquad().UpdateRespawns(kStep);
    EXPECT_EQ(forces.choppers.size(), 1u) << "the first is still on its way";

    // The arrival is reported by hand instead of flying the chopper in. Both pending slots are
    // then filled around the given spot.
    world->GetSquad().OnReinforcementChopperArrived(vect2f(100.0f, 100.0f));
    ASSERT_EQ(forces.marines.size(), 2u);
    for (const CFakeMarine* marine : forces.marines)
    {
        EXPECT_EQ(marine->inspiration, 6000);
        EXPECT_TRUE(InGrid(marine).empty());
        EXPECT_LT((marine->GetPos() - vect2f(100.0f, 100.0f)).Length(), 11.0f);
    }
    for (const SquadSlot& slot : world->GetSquad().GetSlots())
    {
        EXPECT_EQ(slot.respawnPending, 0);
        // Each countdown returns to the slot's own delay of 9000 ms.
        EXPECT_EQ(slot.respawnCountdown, 9000);
    }
    // Clearing the chopper ends the hold that kept a second one from being sent.
    EXPECT_EQ(world->GetSquad().GetReinforcementChopper(), nullptr);
    ASSERT_FALSE(hud.texts.empty());
    EXPECT_EQ(hud.texts.back().text, "-1 AMMO");
    EXPECT_EQ(CountPosts(NT_MARINE_RESPAWNED), 2);
}

// Kinds 5, 6 and 7 are held back when the same kind was shown less than 15 units away within the
// last 5000 ms. Another kind, a distance of exactly 15 or enough elapsed time lets the text
// through.
TEST_F(WorldSquadTest, RepeatingFloatingTextsAreHeldBackNearby)
{
    struct Case
    {
        const char* name;
        int firstKind;
        int secondKind;
        float distance;
        int waitMs;
        bool shown;
    };
    // The waits are whole steps on either side of 5000 ms: 312 * 16 = 4992 and 313 * 16 = 5008.
    const Case cases[] = {
        {"the same kind 14.9 apart", 5, 5, 14.9f, 0, false}, {"15 apart", 5, 5, 15.0f, 0, true},
        {"after 5000 ms", 5, 5, 0.0f, 5008, true},           {"before that", 5, 5, 0.0f, 4992, false},
        {"another repeating kind", 5, 6, 0.0f, 0, true},     {"kind 7 holds kind 7", 7, 7, 1.0f, 0, false},
        {"other kinds never repeat", 0, 0, 0.0f, 0, true},   {"kind 8 neither", 8, 8, 0.0f, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that texts remembered from an earlier case cannot hold
        // back this one.
        auto w = MakeHeadlessWorld();
        CFakeHud texts;
        w->SetHud(&texts);
        w->GetCamera().SetMousePosition(640, 360);
        w->AddFloatingText(vect2f(100.0f, 100.0f), "REFLECT", c.firstKind);
        for (int t = 0; t < c.waitMs; t += kStep)
            w->Update(kStep);
        w->AddFloatingText(vect2f(100.0f + c.distance, 100.0f), "AGAIN", c.secondKind);
        // The first text must have appeared, otherwise there would be no last entry to compare.
        ASSERT_FALSE(texts.texts.empty());
        EXPECT_EQ(texts.texts.back().text == "AGAIN", c.shown);
    }
}

TEST_F(WorldSquadTest, FloatingTextsAreColouredByKind)
{
    // Indexed by kind: 0 to 2 have colours of their own and the rest share one.
    const char* colours[] = {"AmmoNotice", "BuildPointNotice", "WeaponNotice", "InfoNotice", "InfoNotice",
                             "InfoNotice", "InfoNotice",       "InfoNotice",   "InfoNotice", "InfoNotice"};
    for (int kind = 0; kind < 10; ++kind)
        world->AddFloatingText(vect2f(10.0f * kind, 0.0f), "T", kind);
    // Neighbouring texts are only 10 apart, but their kinds differ, so none is held back and the
    // index equals the kind.
    ASSERT_EQ(hud.texts.size(), 10u);
    for (int kind = 0; kind < 10; ++kind)
        EXPECT_EQ(hud.texts[kind].colour, colours[kind]) << kind;
}

// A strike costs what the chopper cost stands at, and ordering one raises that cost to 10. The
// cost then falls a point at a time to 0. A refused strike spends nothing and leaves the cost
// alone.
TEST_F(WorldSquadTest, ChopperStrikesCostAmmunitionThatDecaysBackToFree)
{
    world->GetSquad().ChopperStrike(vect2f(100.0f, 100.0f));
    EXPECT_TRUE(forces.choppers.empty()) << "not without the chopper upgrade";
    EXPECT_TRUE(hud.texts.empty());

    upgrades.active.insert(MU_CHOPPER);
    world->GetSquad().ChopperStrike(vect2f(100.0f, 100.0f));
    ASSERT_EQ(forces.choppers.size(), 1u);
    EXPECT_EQ(forces.choppers[0]->value, CO_AIRSTRIKE_MISSILE);
    EXPECT_EQ(forces.choppers[0]->target, vect2f(100.0f, 100.0f));
    EXPECT_EQ(world->GetCounters().GetResources(), 10) << "the first strike is free";
    EXPECT_EQ(hud.texts.back().text, "-0 AMMO");
    EXPECT_EQ(world->GetSquad().GetChopperCost(), 10);
    EXPECT_EQ(CountPosts(NT_CHOPPER_STRIKE_ORDER), 1);

    // Leaves 9 points against a cost of 10, one too few.
    world->GetCounters().ChangeResources(-1);
    world->GetSquad().ChopperStrike(vect2f(100.0f, 100.0f));
    EXPECT_EQ(forces.choppers.size(), 1u);
    EXPECT_EQ(hud.texts.back().text, "LOW AMMO");
    EXPECT_EQ(hud.ammoGains, std::vector<bool>{true});
    EXPECT_EQ(mutations.notices.back().text, "Insufficient Ammo Points");
    EXPECT_EQ(CountPosts(NT_CHOPPER_STRIKE_ORDER), 1);

    // One point every 4500 ms, counted in whole 16 ms steps: 282 steps a point.
    for (int step = 0; step < 2819; ++step)
        world->Update(kStep);
    // 281 steps are 4496 ms, so a point takes 282. Ten points need 2820 steps, and after 2819 one
    // is left. The 12 ms overshoot is not carried over; if it were, the cost would reach 0 about
    // seven steps sooner.
    EXPECT_EQ(world->GetSquad().GetChopperCost(), 1);
    world->Update(kStep);
    EXPECT_EQ(world->GetSquad().GetChopperCost(), 0);
    for (int step = 0; step < 300; ++step)
        world->Update(kStep);
    // 300 further steps are more than the 282 of one point, so a cost that could go negative would
    // show here.
    EXPECT_EQ(world->GetSquad().GetChopperCost(), 0) << "never below 0";
}
