/*
 * Runs headless worlds in fixed 16 ms steps and checks what a step leaves behind: clocks, input,
 * camera, ammunition, entity moves, the spatial grid, the mission end and the HUD. Most tests
 * share a fixture that owns fakes and one world wired to them. They set up state, call Update a
 * counted number of times, then read the world or what the fakes recorded. An added entity joins
 * the world only when a simulated step merges it, so many tests spend one step on that first. The
 * determinism and early-move tests instead build a fresh world for each run and compare whole runs
 * bit for bit.
 */
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "support/AttackDirectorOf.h"
#include "support/HeadlessWorld.h"
#include "support/StandInAlien.h"
#include "ui/AnnouncementList.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "world/core/EntityConstants.h"
#include "world/replay/FrameHashRecorder.h"
#include "world/level/GameWorld.h"
#include "online/EventReporter.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/replay/WorldReplay.h"
#include "world/squad/WorldSquad.h"

#include "support/fakes/FakeAnnouncementList.h"
#include "support/fakes/FakeWorldHud.h"
#include "support/fakes/FakeWorldInputHandler.h"
#include "support/fakes/FakeEventReporter.h"
#include "support/fakes/FakeMissionRules.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"
#include "support/fakes/FakeTriggerManager.h"
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace
{
// Milliseconds per step. Velocities are in units per second, so expected moves below carry a
// factor of 0.016: a speed of 10 gives 0.16 units a step.
constexpr int kStep = 16;
// Pixels per unit at which the 1280 x 720 screen sees 128 x 72 units of the
// 200 x 200 map, with room to scroll every way.
constexpr float kCloseScale = 10.0f;

// A world with the step's neighbours faked, and the pointer resting mid-screen
// so the camera does not scroll by itself.
class WorldStepTest : public ::testing::Test
{
protected:
    // The world receives the addresses of the fakes, so a test can change a fake between steps and
    // the next step sees it.
    WorldStepTest()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMissionRules>(&rules), Attach<IStatManager>(&stats),
                     Attach<IMutationManager>(&mutations), Attach<ITriggerManager>(&triggers),
                     Attach<IEventReporter>(&reports)})))
    {
        world->SetHud(&hud);
        world->SetInputHandler(&input);
        world->GetCamera().SetMousePosition(640, 360);
    }

    // The entity waits until the next simulated step merges it. The returned pointer is for setup
    // and checks; the step deletes a killed entity, after which the pointer must not be followed.
    CTestEntity* AddEntity(const vect2f& pos, float radius = 1.0f)
    {
        auto* entity = new CTestEntity(world.get(), pos, radius);
        world->AddEntity(entity, false);
        return entity;
    }

    CFakeHud hud;
    CFakeInputHandler input;
    CFakeMissionRules rules;
    CFakeStatManager stats;
    CFakeMutationManager mutations;
    CFakeTriggerManager triggers;
    CFakeEventReporter reports;
    // Declared last on purpose: members are built in declaration order and destroyed in reverse,
    // so the fakes exist before the world gets their addresses and outlive it.
    HeadlessWorld world;
};

// A wall-colliding entity that counts its collisions.
class CBumper : public CTestEntity
{
public:
    // The 0.8 radius matters to the wall tests: a centre at 30.52 is still right of the wall at x
    // = 30, but the body would reach to 29.72.
    CBumper(IEntityWorld* world, const vect2f& pos, const vect2f& vel) : CTestEntity(world, pos, 0.8f)
    {
        SetVel(vel);
        SetFlag(true, EF_WALL_COLLIDE);
    }
    // Subclasses that override this call it first, so the count stays right whatever else their
    // handler does.
    void OnWallCollision() override { ++collisions; }
    int collisions = 0;
};

// Frame hashes of a busy world: 900 stand-in aliens, a third of them dying and
// being replaced by new ones at random, over 300 steps.
// minimumShared: the shortest pass the workers share (the pool's default
// unless given).
std::vector<uint32_t> RunBusyWorld(int threads, int& keysSeen,
                                   size_t minimumShared = CWorkerPool::kMinSharedItems)
{
    // Each call builds its own world, so nothing but the process-wide singletons carries over from
    // one run to the next.
    auto world = MakeHeadlessWorld(300.0f, 300.0f);
    world->GetCamera().SetMousePosition(640, 360);
    world->GetWorkers().SetupWorkerPool(threads);
    world->GetWorkers().SetMinimumShared(minimumShared);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    // The generator is shared by the whole process. Without the same seed at the start of each
    // run, a second run would carry on the sequence of the first and the hashes could not match.
    random.Seed(20261213u);
    for (int i = 0; i < 900; ++i)
    {
        const vect2f pos(random.GetRange(35.0f, 265.0f), random.GetRange(35.0f, 265.0f));
        // Every third alien, 300 of the 900, gets a lifetime of 500 to about 4500 ms. The run
        // lasts 300 x 16 = 4800 ms, so there is time for these to run out; the others get 0.
        const int lifetime = i % 3 == 0 ? 500 + random.GetRangeInt(0, 4000) : 0;
        world->AddEntity(new CStandInAlien(world.get(), pos, lifetime), false);
    }
    // Another process-wide object, so the history of the previous run is cleared before this one
    // is recorded.
    FrameHashRecorder& recorder = FrameHashRecorder::GetInstance();
    recorder.Reset();
    std::vector<uint32_t> hashes;
    std::set<int> keys;
    for (int step = 0; step < 300; ++step)
    {
        world->Update(kStep);
        world->GetReplay().HashFrameState(static_cast<uint32_t>(step));
        // HashFrameState has just added its entry at the back of the history, so the last one
        // belongs to this step.
        hashes.push_back(recorder.GetHistory().back()->hash);
        // A set keeps each key once, so its size is the number of different entities seen over the
        // run, not the number alive at the end.
        for (const CEntity* entity : world->GetEntities())
            keys.insert(entity->GetHandleKey());
    }
    keysSeen = static_cast<int>(keys.size());
    return hashes;
}
} // namespace

// One thread gives the reference; the runs with 2, 3 and 4 threads must repeat its hashes step by
// step. A result that depended on which worker finished first would show up here.
TEST(WorldStepDeterminism, TheSameWorldStepsBitForBitWithOneToFourThreads)
{
    int keysWithOne = 0;
    const std::vector<uint32_t> one = RunBusyWorld(1, keysWithOne);
    // The run must be busy: entities die and new ones are merged in, and the
    // state changes from step to step.
    EXPECT_GT(keysWithOne, 1000);
    // Nearly all of the 300 hashes must differ from each other. A frozen world would match across
    // thread counts as well and prove nothing.
    EXPECT_GT(std::set<uint32_t>(one.begin(), one.end()).size(), 290u);
    for (int threads = 2; threads <= 4; ++threads)
    {
        int keys = 0;
        const std::vector<uint32_t> other = RunBusyWorld(threads, keys);
        // Checked with ASSERT because the loop below indexes both lists by the length of the
        // first.
        ASSERT_EQ(other.size(), one.size());
        // Stops at the first step that differs. Each state follows from the one before, so later
        // differences would only be consequences and bury the useful step number.
        for (size_t step = 0; step < one.size(); ++step)
            ASSERT_EQ(other[step], one[step]) << threads << " threads part from one thread at step " << step;
        EXPECT_EQ(keys, keysWithOne);
    }
}

// The same busy world with every pass shared however short, so that the
// threaded update, the planned wall moves and the grid refill all run on the
// workers at this size too, the chunks cut at every length on the way.
TEST(WorldStepDeterminism, SharingEveryPassStillStepsBitForBitLikeOneThread)
{
    int keysWithOne = 0;
    // The reference run gets the same minimum of 0, so the thread count is the only thing that
    // differs between the compared runs.
    const std::vector<uint32_t> one = RunBusyWorld(1, keysWithOne, 0);
    for (int threads = 2; threads <= 4; ++threads)
    {
        int keys = 0;
        const std::vector<uint32_t> other = RunBusyWorld(threads, keys, 0);
        ASSERT_EQ(other.size(), one.size());
        for (size_t step = 0; step < one.size(); ++step)
            ASSERT_EQ(other[step], one[step]) << threads << " threads part from one thread at step " << step;
        EXPECT_EQ(keys, keysWithOne);
    }
}

// The game clock advances by the full step in every case, while the simulation clock slows down or
// stands still. Both are read after two steps, hence 32 for the game clock.
TEST_F(WorldStepTest, TheGameClockAndTheSimulationClockRunApart)
{
    struct Case
    {
        const char* name;
        bool slowMotion;
        bool paused;
        bool menuOpen;
        bool overlay;
        int gameTime;
        int simTime;
    };
    // Slow motion rounds down per step: 16 / 10 is 1 whole ms, so two steps give 2, where a tenth
    // of the 32 ms total would give 3.
    const Case cases[] = {
        {"plain", false, false, false, false, 32, 32},
        {"slow motion: a tenth, in whole ms", true, false, false, false, 32, 2},
        {"paused", false, true, false, false, 32, 0},
        {"game menu open", false, false, true, false, 32, 0},
        {"platform overlay open", false, false, false, true, 32, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto w = MakeHeadlessWorld();
        CFakeHud menu;
        menu.menuOpen = c.menuOpen;
        w->SetHud(&menu);
        w->GetCamera().SetMousePosition(640, 360);
        w->SetSlowMotion(c.slowMotion);
        w->SetPaused(c.paused);
        w->SetOverlayActive(c.overlay);
        w->Update(kStep);
        w->Update(kStep);
        EXPECT_EQ(w->GetGameTime(), c.gameTime);
        EXPECT_EQ(w->GetSimTime(), c.simTime);
        // The fake adds up the milliseconds it is given, so 32 also shows that the HUD gets real
        // time and not the slowed or halted simulation time.
        EXPECT_EQ(menu.updated, 32) << "the HUD steps in every case";
    }
}

TEST_F(WorldStepTest, GameTimeStatisticsFollowTheSimulationClock)
{
    world->Update(kStep);
    EXPECT_FLOAT_EQ(stats.GetStat(ST_GAMETIME), 16.0f);
    EXPECT_FLOAT_EQ(stats.GetStat(ST_COMBAT_TIME), 0.0f) << "the mission has not started";
    world->SetGamePhase(GS_RUNNING);
    world->Update(kStep);
    // 32 and not 16: once the mission runs, combat time takes in the step made before it started,
    // as it follows the simulation clock and does not count from the phase change.
    EXPECT_FLOAT_EQ(stats.GetStat(ST_COMBAT_TIME), 32.0f);
}

TEST_F(WorldStepTest, InputIsDrainedEvenWithTheMenuOpenButOnlyWhenDue)
{
    hud.menuOpen = true;
    world->OnKey(97, 0, true, false);
    world->OnMouseButton(1, true, 100, 200);
    world->OnMouseMove(300, 400);
    // A record stamped later than the game clock waits for its step.
    InputRecord later;
    // The record is built by hand and put straight into the queue so that it can carry a stamp in
    // the future. The game clock is at 16 after the step, far short of 1000.
    later.time = 1000;
    later.kind = IK_KEY;
    later.code = 98;
    later.pressed = 1;
    world->GetReplay().GetInputQueue().push_back(later);
    const vect2f camera = world->GetCamera().GetPos();
    // A moving entity is left waiting, so that the count of 0 below shows the simulation did not
    // run at all.
    AddEntity(vect2f(100.0f, 100.0f))->SetVel(vect2f(10.0f, 0.0f));

    world->Update(kStep);
    // The calls come in the order the events arrived, and the key stamped 1000 is not among them.
    EXPECT_EQ(input.calls,
              (std::vector<std::string>{"key 97 down", "button 1 down 100,200", "move 300,400"}));
    // The camera learns the pointer position as the input is drained, so this is up to date
    // although the camera itself does not move.
    EXPECT_EQ(world->GetCamera().GetMouseScreenPos(), vect2f(300.0f, 400.0f));
    EXPECT_EQ(world->GetReplay().GetInputQueue().size(), 1u);
    EXPECT_EQ(world->GetCamera().GetPos(), camera) << "the camera stands still with the menu open";
    EXPECT_EQ(world->GetEntityCount(), 0) << "nor is anything merged or moved";
    EXPECT_EQ(input.pointerTargetUpdates, 0);
}

// The first motion of a step wins: 310,410 is dropped, not merged in or put off. The step then
// clears the way for the next one, so 320,420 gets through.
TEST_F(WorldStepTest, OneMotionRecordPerStep)
{
    world->OnMouseMove(300, 400);
    world->OnMouseMove(310, 410);
    world->Update(kStep);
    world->OnMouseMove(320, 420);
    world->Update(kStep);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"move 300,400", "move 320,420"}));
}

TEST_F(WorldStepTest, TheMouseAtAnEdgeScrollsTheCamera)
{
    // The values dx and dy are the signs of the expected scroll on each axis, scaled by the step
    // length below; directions lists the notices in the order they must be posted.
    struct Case
    {
        int x;
        int y;
        float dx;
        float dy;
        std::vector<std::string> directions;
    };
    // The cases sit on both sides of each limit: x = 4 scrolls and 5 does not, 1276 does and 1275
    // does not, y = 14 does and 15 does not. A small y scrolls towards smaller world y and is
    // called down. The last case is near a corner and scrolls on both axes in one step.
    const Case cases[] = {
        {4, 360, -1.0f, 0.0f, {"left"}},    {5, 360, 0.0f, 0.0f, {}},
        {1276, 360, 1.0f, 0.0f, {"right"}}, {1275, 360, 0.0f, 0.0f, {}},
        {640, 14, 0.0f, -1.0f, {"down"}},   {640, 15, 0.0f, 0.0f, {}},
        {640, 716, 0.0f, 1.0f, {"up"}},     {2, 3, -1.0f, -1.0f, {"left", "down"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto w = MakeHeadlessWorld();
        CRecordingNotifications posts;
        posts.Listen(*w);
        // Close enough that the view (128 x 72 units) leaves room to scroll
        // every way on the 200 x 200 map, with a target elsewhere: scrolling
        // ends the glide.
        w->GetCamera().Set(vect2f(100.0f, 100.0f), kCloseScale);
        w->GetCamera().MoveTo(vect2f(120.0f, 110.0f), kCloseScale, 1.0f, false);
        w->GetCamera().SetMousePosition(static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
        const vect2f before = w->GetCamera().GetPos();
        // One pixel per millisecond turned into units: 16 / 10 = 1.6 units at this scale. Zoomed
        // further in, the same step covers less of the map.
        const float step = kStep / w->GetCamera().GetScale();
        w->Update(kStep);
        std::vector<std::string> directions;
        for (const Notice& n : posts.notices)
            if (n.type == NT_MAP_SCROLL)
                directions.push_back(n.text);
        EXPECT_EQ(directions, c.directions);
        if (!c.directions.empty())
        {
            EXPECT_FLOAT_EQ(w->GetCamera().GetPos().x, before.x + c.dx * step);
            EXPECT_FLOAT_EQ(w->GetCamera().GetPos().y, before.y + c.dy * step);
            // The target is pulled along with the camera. Otherwise the next step would glide back
            // towards the old target and undo the scroll.
            EXPECT_EQ(w->GetCamera().GetTargetPos(), w->GetCamera().GetPos());
        }
        else
            EXPECT_NE(w->GetCamera().GetPos(), before) << "the glide goes on";
    }
}

// The parts build on each other: each starts where the one before left the camera, so their order
// matters.
TEST_F(WorldStepTest, TheCameraGlidesSnapsAndShakes)
{
    // Close enough that the view leaves room to move on the map.
    const float scale = kCloseScale;
    const vect2f start(80.0f, 100.0f);
    world->GetCamera().Set(start, scale);
    // Exponential: a share of the way each step.
    world->GetCamera().MoveTo(start + vect2f(50.0f, 0.0f), scale, 5.0f, false);
    world->Update(kStep);
    // The share is speed times seconds, 5 x 0.016 = 0.08, so 4 of the 50 units are covered and x
    // goes from 80 to 84.
    EXPECT_FLOAT_EQ(world->GetCamera().GetPos().x, start.x + 50.0f * 5.0f * 0.016f);
    // Linear: a fixed distance each step, then onto the target.
    world->GetCamera().MoveTo(world->GetCamera().GetPos() + vect2f(0.0f, 1.0f), scale, 100.0f, true);
    const vect2f before = world->GetCamera().GetPos();
    world->Update(kStep);
    // At 100 units a second a step would be 1.6 units, but only 1 is left, so the camera stops
    // exactly on the target.
    EXPECT_FLOAT_EQ(world->GetCamera().GetPos().y, before.y + 1.0f) << "1.6 units a step would overshoot";
    // Closer than two pixels snaps.
    const vect2f near = world->GetCamera().GetPos() + vect2f(1.0f / scale, 0.0f);
    // The target is one pixel away, 0.1 units at this scale. At a speed of 0.001 the glide would
    // barely move, so only the snap can bring the camera there in one step.
    world->GetCamera().MoveTo(near, scale, 0.001f, false);
    world->Update(kStep);
    EXPECT_EQ(world->GetCamera().GetPos(), near);
    // Shakes come off the back of the list, one per step.
    world->GetCamera().AddShake(vect2f(1.0f, 0.0f));
    world->GetCamera().AddShake(vect2f(0.0f, 2.0f));
    world->Update(kStep);
    // The shake added last is used first: y moves by 2 while x stays, which leaves the (1, 0)
    // shake for a later step.
    EXPECT_FLOAT_EQ(world->GetCamera().GetPos().y, near.y + 2.0f);
    EXPECT_FLOAT_EQ(world->GetCamera().GetPos().x, near.x);
}

TEST_F(WorldStepTest, AmmunitionRegenerates)
{
    struct Case
    {
        const char* name;
        int resources;
        int maximum;
        int countdown;
        bool frozen;
        int expectResources;
        int expectCountdown;
    };
    // A fast rearm far off, so the period stays at 6000.
    const Case cases[] = {
        {"a charged point is added and the next one starts", 3, 10, 0, false, 4, 6000},
        {"a full counter keeps its charge", 10, 10, 0, false, 10, 0},
        {"counting down", 3, 10, 1000, false, 3, 1000 - kStep},
        {"never below 0", 3, 10, 10, false, 3, 0},
        {"a frozen recharge", 3, 10, 1000, true, 3, 1000},
        {"above the maximum is cut back", 12, 10, 0, false, 10, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto w = MakeHeadlessWorld();
        w->GetCamera().SetMousePosition(640, 360);
        w->GetCounters().ChangeResources(-10); // the period becomes 6000 and the fast rearm starts
        // The maximum is raised first to make room for the wanted amount, then lowered to the
        // case's own. That is how 12 points come to stand above a maximum of 10 before the step.
        w->GetCounters().SetMaxResources(std::max(c.resources, c.maximum));
        w->GetCounters().ChangeResources(c.resources);
        w->GetCounters().SetMaxResources(c.maximum);
        // Set after the resource changes, which can restart the charge and would overwrite the
        // case's countdown.
        w->GetCounters().GetResourceCharge().SetValue(c.countdown);
        w->GetCounters().FreezeAmmoRecharge(c.frozen);
        w->Update(kStep);
        EXPECT_EQ(w->GetCounters().GetResources(), c.expectResources);
        EXPECT_EQ(w->GetCounters().GetResourceCharge().GetValue(), c.expectCountdown);
        EXPECT_EQ(w->GetCounters().GetResourceCharge().GetMaximum(), 6000);
    }
}

// Follows the whole rearm: the delay runs out, the charge period drops from 6000 to 100 ms, and
// the first point arrives at the fast rate.
TEST_F(WorldStepTest, FastRearmCutsTheChargeToATenthOfASecond)
{
    world->GetCounters().ChangeResources(-4);
    ASSERT_EQ(world->GetCounters().GetResourceCharge().GetMaximum(), 6000);
    // Chosen so that the delay outlasts one step but not two: 20 - 16 = 4 is left after the first,
    // and the second ends it.
    world->GetCounters().SetResourceCooldown(20);
    world->GetCounters().GetResourceCharge().SetValue(3000);
    world->Update(kStep);
    EXPECT_TRUE(hud.ammoGains.empty()) << "4 ms of the rearm delay are left";
    world->Update(kStep);
    EXPECT_EQ(world->GetCounters().GetResourceCooldown(), 0);
    EXPECT_EQ(hud.ammoGains, std::vector<bool>{false}) << "the rearm is announced once";
    EXPECT_EQ(world->GetCounters().GetResourceCharge().GetMaximum(), 100);
    EXPECT_EQ(world->GetCounters().GetResourceCharge().GetValue(), 100 - kStep)
        << "and the charge runs in the same step";
    // The charge goes from 84 to 68, 52, 36, 20, 4 and 0 in six steps, and the seventh pays the
    // point out: 10 - 4 + 1 = 7.
    for (int i = 0; i < 7; ++i)
        world->Update(kStep);
    EXPECT_EQ(world->GetCounters().GetResources(), 7);
    // Still one entry, so the regained point itself is not announced this way.
    EXPECT_EQ(hud.ammoGains.size(), 1u);
}

TEST_F(WorldStepTest, TheResupplyBuffRearmsWhileTheMarinesHoldAtMostOnePoint)
{
    CParamMap params;
    params.SetParam("CampaignBuff:BUFF_RESUPPLY", "Yes");
    // Built directly from the parameters that carry the buff. The test drives UpdateSimulation
    // itself, so no HUD, input handler or camera setup is needed.
    CGameWorld buffed(nullptr, params, nullptr, Attach<IMutationManager>(&mutations));
    buffed.GetCounters().ChangeResources(-4);
    // Two points held is the first count at which the buff does nothing, so the delay started by
    // spending ammunition is still running; one point held ends it within a single step.
    mutations.pointsHeld = 2;
    buffed.UpdateSimulation(kStep);
    EXPECT_GT(buffed.GetCounters().GetResourceCooldown(), 0);
    mutations.pointsHeld = 1;
    buffed.UpdateSimulation(kStep);
    EXPECT_EQ(buffed.GetCounters().GetResourceCooldown(), 0);
    EXPECT_EQ(buffed.GetCounters().GetResourceCharge().GetMaximum(), 100);
}

TEST_F(WorldStepTest, EntitiesMoveByTheirVelocityAndPushAndArePutInTheGrid)
{
    CTestEntity* mover = AddEntity(vect2f(100.0f, 100.0f));
    mover->SetVel(vect2f(10.0f, -5.0f));
    mover->SetMass(1.0f);
    mover->ApplyImpulse(vect2f(20.0f, 0.0f)); // a push of (10, 0)
    // Placed close to 0 because floats are finer there. Near 100 neighbouring floats are about
    // 0.0000076 apart, which would hide the last-bit difference checked below.
    CTestEntity* near = AddEntity(vect2f(0.5f, 0.5f));
    near->SetVel(vect2f(10.0f, -5.0f));
    const vect2f push = mover->GetKnockBack();
    ASSERT_FLOAT_EQ(push.x, 10.0f);
    world->Update(kStep);
    // Velocity and push add up for the move: (10 + 10) x 0.016 = 0.32 along x. The push acts only
    // along x, so y moves by the velocity alone.
    EXPECT_FLOAT_EQ(mover->GetPos().x, 100.0f + 20.0f * 0.016f);
    EXPECT_FLOAT_EQ(mover->GetPos().y, 100.0f - 5.0f * 0.016f);
    // The push loses 70 units a second, 1.12 in this step, which leaves 8.88.
    EXPECT_NEAR(mover->GetKnockBack().x, 10.0f - 70.0f * 0.016f, 0.01f);
    EXPECT_EQ(mover->GetVel(), vect2f(10.0f, -5.0f)) << "wall bounces never change the velocity itself";
    // The step is v x dt / 1000 in that order: v x (dt / 1000) would end at
    // (0.660000026, 0.419999987) here.
    EXPECT_EQ(near->GetPos(), vect2f(0.659999967f, 0.420000017f));
    // Queried at the place the entity moved to. The other entity is near the map corner, so
    // exactly one hit is expected.
    std::vector<CEntity*> found;
    world->GetSpatialGrid().QueryCircle(mover->GetPos(), 0.5f, found);
    EXPECT_EQ(found, std::vector<CEntity*>{mover});
    // A push shorter than a step's decay stops at once.
    for (int i = 0; i < 10; ++i)
        world->Update(kStep);
    EXPECT_EQ(mover->GetKnockBack(), vect2f());
}

TEST_F(WorldStepTest, EntitiesInTheGridAreKeptOnTheMap)
{
    CTestEntity* runner = AddEntity(vect2f(1.0f, 199.0f));
    runner->SetVel(vect2f(-500.0f, 500.0f));
    world->Update(kStep);
    // Each axis is cut to the map by itself: x would be 1 - 8 = -7 and becomes 0, y would be 199 +
    // 8 = 207 and becomes 200.
    EXPECT_EQ(runner->GetPos(), vect2f(0.0f, 200.0f));
}

TEST_F(WorldStepTest, WallsStopEntities)
{
    // The map's floor ends in a wall at x = 30.
    struct Case
    {
        const char* name;
        float startX;
        float speed;
        float expectX;
        int collisions;
    };
    // At -1000 the move is 16 units, to 19, and half of it still ends at 27, past the wall, so the
    // entity stays put. At -400 the full 6.4 would end at 28.6 but half ends at 31.8, clear of the
    // wall. At -30 the move is only 0.48 and is turned round, from 31 to 31.48. A shortened move
    // counts as a collision too.
    const Case cases[] = {
        {"a long move through the wall is traced; half speed still crosses: stays", 35.0f, -1000.0f, 35.0f,
         1},
        {"a long move is halved and then fits", 35.0f, -400.0f, 35.0f - 3.2f, 1},
        {"a short move into the wall bounces off it", 31.0f, -30.0f, 31.0f + 0.48f, 1},
        {"a free move", 40.0f, -30.0f, 40.0f - 0.48f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* bumper = new CBumper(world.get(), vect2f(c.startX, 100.0f), vect2f(c.speed, 0.0f));
        world->AddEntity(bumper, false);
        // One step is enough: a waiting entity is merged before the moves, so it moves and can hit
        // the wall in the same step.
        world->Update(kStep);
        EXPECT_NEAR(bumper->GetPos().x, c.expectX, 1e-4f);
        EXPECT_EQ(bumper->GetPos().y, 100.0f);
        EXPECT_EQ(bumper->collisions, c.collisions);
        // The fixture's world is shared by the cases, so the entity is removed before the next one
        // starts.
        bumper->Kill();
        world->Update(kStep);
    }
}

// The wall moves are worked out ahead for every entity; a wall handler that
// moves, speeds or kills an entity further down the list must still have
// that entity move from its new state, as a move one by one would.
TEST_F(WorldStepTest, AWallHandlerChangingALaterEntityIsHonouredByItsMove)
{
    struct Case
    {
        const char* name;
        std::function<void(CEntity&)> change;
        vect2f expected;
        bool alive;
    };
    // The later entity moves 10 x 0.016 = 0.16 along x when left alone. Put elsewhere, it takes
    // that same 0.16 from its new place; sped up, it moves 100 x 0.016 = 1.6 along y instead. An
    // outcome starting from the old state would mean that a move worked out ahead was used
    // although it was out of date.
    const Case cases[] = {
        {"left alone", [](CEntity&) {}, vect2f(100.0f + 0.16f, 100.0f), true},
        {"put elsewhere", [](CEntity& e) { e.SetPos(vect2f(150.0f, 50.0f)); }, vect2f(150.0f + 0.16f, 50.0f),
         true},
        {"sped up", [](CEntity& e) { e.SetVel(vect2f(0.0f, 100.0f)); }, vect2f(100.0f, 100.0f + 1.6f), true},
        {"pushed against the wall", [](CEntity& e) { e.SetPos(vect2f(30.5f, 100.0f)); },
         vect2f(30.98f, 100.0f), true},
        {"killed", [](CEntity& e) { e.Kill(); }, vect2f(100.0f, 100.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        class CMeddler : public CBumper
        {
        public:
            using CBumper::CBumper;
            void OnWallCollision() override
            {
                CBumper::OnWallCollision();
                // The handle is empty during the first step, so the collision of that step changes
                // nothing. It also gives null once the other entity is gone.
                if (CEntity* victim = other.GetPtr())
                    change(*victim);
            }
            EHandle<> other;
            std::function<void(CEntity&)> change;
        };
        // Added before its victim and so moved before it, since entities move in list order. The
        // victim's own move is still to come when the handler runs.
        auto* meddler = new CMeddler(world.get(), vect2f(31.0f, 60.0f), vect2f(-30.0f, 0.0f));
        auto* later = new CBumper(world.get(), vect2f(100.0f, 100.0f), vect2f(10.0f, 0.0f));
        world->AddEntity(meddler, false);
        world->AddEntity(later, false);
        world->Update(kStep); // both merged and moved once
        const vect2f before = later->GetPos();
        // Puts the victim back to a round starting point, so that the expected positions do not
        // include the first step's move.
        later->SetPos(vect2f(100.0f, 100.0f));
        ASSERT_NE(before, vect2f());
        // Only the position is put back: the first bounce left the velocity pointing at the wall,
        // so the second step hits it again.
        meddler->SetPos(vect2f(31.0f, 60.0f));
        meddler->other = EHandle<>(later);
        meddler->change = c.change;
        // In the killed case the entity is deleted within the step, so its fate is asked of the
        // handle and never of the raw pointer.
        EHandle<> laterHandle(later);
        world->Update(kStep);
        EXPECT_EQ(meddler->collisions, 2);
        if (!c.alive)
        {
            EXPECT_EQ(laterHandle.GetPtr(), nullptr);
        }
        else
        {
            ASSERT_NE(laterHandle.GetPtr(), nullptr);
            EXPECT_NEAR(later->GetPos().x, c.expected.x, 1e-4f);
            EXPECT_NEAR(later->GetPos().y, c.expected.y, 1e-4f);
            // A small circle at the final position: an entity still filed under its old place
            // would not be found here.
            std::vector<CEntity*> found;
            world->GetSpatialGrid().QueryCircle(later->GetPos(), 0.1f, found);
            EXPECT_NE(std::find(found.begin(), found.end(), later), found.end())
                << "in the grid where it went";
            later->Kill();
        }
        meddler->Kill();
        world->Update(kStep);
    }
}

// A wall handler may kill an entity that has already moved and gone back
// into the grid (an explosive round bursting on a wall): the step deletes it,
// so the grid must not hand it out afterwards, whether or not a query filled
// cells early during the moves.
TEST_F(WorldStepTest, AnEntityKilledDuringTheMovesIsNotLeftInTheGrid)
{
    // Both ways are tried because a query in the middle of the moves makes the grid fill cells
    // before the step has finished with the entities.
    for (const bool queryFirst : {false, true})
    {
        SCOPED_TRACE(queryFirst ? "the handler looks around first" : "the handler only kills");
        class CKiller : public CBumper
        {
        public:
            using CBumper::CBumper;
            void OnWallCollision() override
            {
                CBumper::OnWallCollision();
                if (lookFirst)
                {
                    std::vector<CEntity*> around;
                    // The circle covers the victim at (100, 100) and the survivor at (101, 100),
                    // while the killer itself is far away near the wall.
                    GetWorld()->GetSpatialGrid().QueryCircle(vect2f(100.0f, 100.0f), 5.0f, around);
                    seen = around.size();
                }
                if (CEntity* target = victim.GetPtr())
                    target->Kill();
            }
            EHandle<> victim;
            bool lookFirst = false;
            size_t seen = 0;
        };
        CTestEntity* victim = AddEntity(vect2f(100.0f, 100.0f));
        CTestEntity* survivor = AddEntity(vect2f(101.0f, 100.0f));
        // Added last, so that the other two have made their moves by the time its handler runs.
        auto* killer = new CKiller(world.get(), vect2f(31.0f, 60.0f), vect2f(-30.0f, 0.0f));
        world->AddEntity(killer, false);
        world->Update(kStep); // merged in this order and moved
        killer->SetPos(vect2f(31.0f, 60.0f));
        // Set only after the first step, whose wall hit therefore neither kills nor looks around.
        killer->victim = EHandle<>(victim);
        killer->lookFirst = queryFirst;
        // Kept as a plain address for comparison. The entity behind it is deleted in the next step
        // and must not be read through it.
        const void* gone = victim;
        world->Update(kStep);
        ASSERT_EQ(killer->collisions, 2);
        if (queryFirst)
        {
            EXPECT_EQ(killer->seen, 2u) << "both had moved back in before the handler ran";
        }
        std::vector<CEntity*> found;
        world->GetSpatialGrid().QueryCircle(vect2f(100.0f, 100.0f), 5.0f, found);
        EXPECT_EQ(found, std::vector<CEntity*>{survivor});
        EXPECT_EQ(std::find(found.begin(), found.end(), gone), found.end());
        survivor->Kill();
        killer->Kill();
        world->Update(kStep);
    }
}

// The moves of entities that hit no wall are made early on the worker
// threads and taken back from the first entity whose wall handler reaches
// others. Whichever entities keep their collisions to themselves, the
// outcome must be the one-by-one move of a world where none does.
TEST(WorldStepMoves, EarlyMovesEndWhereTheListOrderMovesEnd)
{
    // A bumper that may say its collisions are its own affair, and one that
    // puts a later entity elsewhere when it hits the wall (never its own
    // affair).
    class CKeeper : public CBumper
    {
    public:
        CKeeper(IEntityWorld* world, const vect2f& pos, const vect2f& vel, bool keeps)
            : CBumper(world, pos, vel), keeps(keeps)
        {
        }
        bool GetKeepsWallCollisionToItself() const override { return keeps; }
        bool keeps;
    };
    class CShover : public CBumper
    {
    public:
        using CBumper::CBumper;
        void OnWallCollision() override
        {
            CBumper::OnWallCollision();
            // Only x is changed, so the victim stays on its own row and keeps clear of the bumpers
            // along the wall.
            if (CEntity* victim = other.GetPtr())
                victim->SetPos(vect2f(120.0f, victim->GetPos().y));
        }
        EHandle<> other;
    };
    struct State
    {
        std::vector<vect2f> positions;
        std::vector<vect2f> pushes;
        std::vector<int> collisions;
        std::vector<size_t> neighbours;
    };
    // keeps(i): whether the i-th bumper keeps to itself; shoverAt: where in
    // the list the shover goes (none past the end).
    auto run = [](const std::function<bool(int)>& keeps, int shoverAt)
    {
        auto world = MakeHeadlessWorld(200.0f, 200.0f);
        world->GetCamera().SetMousePosition(640, 360);
        // Four threads with a minimum of 1, so that a pass over just 60 entities is shared. Both
        // compared runs use this setup and differ only in which bumpers keep to themselves.
        world->GetWorkers().SetupWorkerPool(4);
        world->GetWorkers().SetMinimumShared(1);
        constexpr int kBumpers = 60;
        std::vector<CBumper*> bumpers;
        for (int i = 0; i < kBumpers; ++i)
        {
            // Bumpers start at x = 31.0 to 33.8 beside the wall at 30, one every 2 units of y.
            // Their x speeds run from -40 to 14, so some hit at once, some later and some walk
            // away, which mixes hits and free moves all through the list.
            vect2f pos(31.0f + static_cast<float>(i % 5) * 0.7f, 35.0f + static_cast<float>(i) * 2.0f);
            vect2f vel(-40.0f + static_cast<float>(i % 7) * 9.0f, static_cast<float>(i % 3 - 1) * 7.0f);
            if (i == shoverAt + 1)
            {
                // The shover's victim walks in the open, far from any wall.
                pos = vect2f(100.0f, pos.y);
                vel = vect2f(5.0f, 0.0f);
            }
            CBumper* bumper = nullptr;
            if (i == shoverAt)
                bumper = new CShover(world.get(), pos, vect2f(-30.0f, 0.0f));
            else
                bumper = new CKeeper(world.get(), pos, vel, keeps(i));
            bumper->SetMass(1.0f);
            // Every fourth bumper is also pushed at the wall, so that the pushes, which fade from
            // step to step, are part of what has to match.
            if (i % 4 == 0)
                bumper->ApplyImpulse(vect2f(-15.0f, 4.0f));
            world->AddEntity(bumper, false);
            bumpers.push_back(bumper);
        }
        world->Update(kStep); // merged: now they have handles
        // The cast holds because the element at this index was created as a shover. Without one
        // the index is 1000 and the branch is skipped.
        if (shoverAt < kBumpers)
            static_cast<CShover*>(bumpers[shoverAt])->other = EHandle<>(bumpers[shoverAt + 1]);
        for (int step = 0; step < 12; ++step)
            world->Update(kStep);
        State state;
        if (shoverAt < kBumpers)
        {
            // Exactly one step's move beyond 120: the shover hit the wall in the last step as
            // well, and its victim, next in the list, then moved from where it had been put.
            EXPECT_EQ(bumpers[shoverAt + 1]->GetPos().x, 120.0f + 5.0f * 0.016f)
                << "the shover reached its victim";
        }
        for (CBumper* bumper : bumpers)
        {
            state.positions.push_back(bumper->GetPos());
            state.pushes.push_back(bumper->GetKnockBack());
            state.collisions.push_back(bumper->collisions);
            std::vector<CEntity*> found;
            // The number of entities found around each bumper is compared too, since the grid
            // could hold a stale or missing entry while all positions are right.
            world->GetSpatialGrid().QueryCircle(bumper->GetPos(), 1.0f, found);
            state.neighbours.push_back(found.size());
        }
        return state;
    };
    const auto none = [](int) { return false; };
    const auto all = [](int) { return true; };
    // Bumpers 1, 4, 7 and so on do not keep to themselves, so the first handler that may reach
    // others comes at the second place in the list.
    const auto some = [](int i) { return i % 3 != 1; };
    // Past the end of the 60 bumpers, so neither the shover's index nor the one after it is ever
    // met.
    const int kNoShover = 1000;
    struct Case
    {
        const char* name;
        std::function<bool(int)> keeps;
        int shoverAt;
    };
    // A shover at 30 leaves a run of early moves before it that may stand, while one at 0 leaves
    // none.
    const Case cases[] = {
        {"all keep to themselves", all, kNoShover},
        {"some do", some, kNoShover},
        {"all keep, but one midway shoves the next", all, 30},
        {"all keep, but the first shoves the next", all, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The reference world differs only in that no bumper keeps its collisions to itself. It
        // has the same shover, so both runs must show the same shoves.
        const State ordered = run(none, c.shoverAt);
        const State early = run(c.keeps, c.shoverAt);
        // Makes sure that the comparison covers wall hits and not just free moves.
        EXPECT_GT(
            std::count_if(ordered.collisions.begin(), ordered.collisions.end(), [](int n) { return n > 0; }),
            10)
            << "many hit the wall";
        for (size_t i = 0; i < ordered.positions.size(); ++i)
        {
            SCOPED_TRACE(i);
            // Compares the bytes, so even the last bit or the sign of a zero has to agree.
            EXPECT_EQ(std::memcmp(&early.positions[i], &ordered.positions[i], sizeof(vect2f)), 0);
            EXPECT_EQ(std::memcmp(&early.pushes[i], &ordered.pushes[i], sizeof(vect2f)), 0);
            EXPECT_EQ(early.collisions[i], ordered.collisions[i]);
            EXPECT_EQ(early.neighbours[i], ordered.neighbours[i]);
        }
    }
}

TEST_F(WorldStepTest, TheDeadAreRemovedAndForgottenWhileTheLivingKeepTheirOrder)
{
    std::vector<CTestEntity*> entities;
    for (int i = 0; i < 5; ++i)
        entities.push_back(AddEntity(vect2f(50.0f + i, 100.0f)));
    world->Update(kStep);
    // Read while the entity still exists; the next step deletes it.
    const int deadKey = entities[1]->GetHandleKey();
    entities[1]->Kill();
    entities[3]->Kill();
    world->Update(kStep);
    // The order of the living is checked because moves and wall handlers run in list order, so a
    // removal that shuffled the list would change later steps.
    EXPECT_EQ(world->GetEntities(), (std::vector<CEntity*>{entities[0], entities[2], entities[4]}));
    EXPECT_EQ(world->GetEntityHandleTable().Find(deadKey), nullptr);
    std::vector<CEntity*> found;
    // The query spans the whole map, so a dead entity left in any cell would be counted.
    world->GetSpatialGrid().QueryRect(0.0f, 200.0f, 0.0f, 200.0f, found);
    EXPECT_EQ(found.size(), 3u) << "the dead are not in the refilled grid";
}

TEST_F(WorldStepTest, TheSimulationCallsTheMissionRulesInItsOrder)
{
    world->SetSpawnRate(2.0f);
    mutations.spawnRateScale = 1.5f;
    world->SetGamePhase(GS_RUNNING);
    // The attack director counts the capture alert down each time it runs.
    AttackDirectorOf(*world).StartCaptureAlert();
    // 312 steps make 4992 ms, the last whole step before 5000. The next one reaches 5008 and sends
    // the start report.
    for (int i = 0; i < 312; ++i)
        world->Update(kStep);
    // The base rate of 2 times the mutation scale of 1.5.
    EXPECT_FLOAT_EQ(world->GetAlienSpawnRate(), 3.0f);
    EXPECT_EQ(AttackDirectorOf(*world).GetCaptureAlertCountdown(), 30000 - 312 * kStep);
    // Each of them is called once per step and given the step's milliseconds.
    EXPECT_EQ(triggers.steps, std::vector<int>(312, kStep));
    EXPECT_EQ(mutations.steps, std::vector<int>(312, kStep));
    EXPECT_TRUE(reports.events.empty()) << "5000 ms are not yet over";
    world->Update(kStep);
    EXPECT_EQ(reports.Types(), std::vector<int>{MET_START});
    world->SetGamePhase(GS_WON);
    world->SetSpawnRateScalingOn(false);
    world->Update(kStep);
    // Unchanged since step 313, so the director did not run in the step after the win.
    EXPECT_EQ(AttackDirectorOf(*world).GetCaptureAlertCountdown(), 30000 - 313 * kStep)
        << "no attacks are planned once the mission is won";
    // Back to the base rate: with scaling switched off the mutation scale of 1.5 no longer counts.
    EXPECT_FLOAT_EQ(world->GetAlienSpawnRate(), 2.0f);
    // The extra step is past 5000 ms too, so this also shows that the start is reported only once.
    EXPECT_EQ(reports.Types(), std::vector<int>{MET_START});
}

TEST_F(WorldStepTest, AWonMissionFadesOutAfterTheAnnouncementsThenShowsTheScoreboard)
{
    CUIParent root(world.get());
    auto* banner = new CFakeAnnouncementList(&root);
    banner->pending = true;
    root.AddChild(banner, "AnnouncementList");
    world->GetHudLink().SetRoot(&root);
    world->SetGamePhase(GS_WON);
    // While an announcement is pending the fade waits at its full 1000 ms, even though the mission
    // is already won.
    world->Update(kStep);
    EXPECT_EQ(world->GetDrawing().GetFadeOutCounter(), 1000);
    banner->pending = false;
    for (int i = 0; i < 62; ++i)
        world->Update(kStep);
    // 62 steps take off 992 of the 1000 ms, so the fade is one step short of its end and the
    // scoreboard must not be up yet.
    EXPECT_EQ(world->GetDrawing().GetFadeOutCounter(), 8);
    EXPECT_TRUE(rules.scoreboards.empty());
    // The first of these two steps brings the counter from 8 to 0, not below; the second checks
    // that a finished fade does not show the scoreboard again.
    world->Update(kStep);
    world->Update(kStep);
    EXPECT_EQ(world->GetDrawing().GetFadeOutCounter(), 0);
    EXPECT_EQ(rules.scoreboards, std::vector<bool>{true}) << "once";
    // The root is local to this test and is destroyed before the fixture's world, so the world has
    // to let go of it first.
    world->GetHudLink().SetRoot(nullptr);
}

TEST_F(WorldStepTest, TheHudShowsTheCountersEveryStep)
{
    world->GetCounters().ChangeResources(-3);
    world->GetCounters().GetResourceCharge().SetValue(1500);
    // A cost of 8 lies between the 7 resources left and the 12 build points, and the HUD is
    // expected to show the chopper as out of reach.
    world->GetSquad().SetChopperCost(8);
    world->SetPaused(true);
    world->Update(kStep);
    EXPECT_EQ(hud.counters.resources, 7);
    EXPECT_EQ(hud.counters.maxResources, 10);
    // The fill is the part of the charge already done: 1500 of 6000 ms are left, so 1 - 0.25 =
    // 0.75.
    EXPECT_FLOAT_EQ(hud.counters.ammoFill, 0.75f) << "the paused simulation does not charge";
    EXPECT_EQ(hud.counters.buildPoints, 12);
    EXPECT_EQ(hud.counters.chopperCost, 8);
    EXPECT_FALSE(hud.counters.chopperAffordable);
    EXPECT_TRUE(hud.counters.paused);
    EXPECT_EQ(hud.selectionBoxHidden, 1);
    world->SetDragState(2);
    world->Update(kStep);
    // The count is a running total, so staying at 1 means that this step did not hide the box.
    EXPECT_EQ(hud.selectionBoxHidden, 1) << "not while a selection rectangle is dragged";
}

TEST_F(WorldStepTest, VanishedEntitiesLeaveTheSelection)
{
    CTestEntity* kept = AddEntity(vect2f(50.0f, 50.0f));
    CTestEntity* doomed = AddEntity(vect2f(60.0f, 50.0f));
    world->GetSelection() = {EHandle<>(kept), EHandle<>(doomed)};
    world->Update(kStep);
    // Nothing has left the selection yet, so the command menu is not rebuilt. It is refreshed on a
    // change and not on every step.
    EXPECT_EQ(input.commandMenuRefreshes, 0);
    doomed->Kill();
    world->Update(kStep);
    // The selection holds handles, so the dead entity's entry can be recognised and dropped
    // without touching the deleted entity.
    EXPECT_EQ(world->GetSelection(), std::vector<EHandle<>>{EHandle<>(kept)});
    EXPECT_EQ(input.commandMenuRefreshes, 1);
    // Unlike the menu refresh, this happens in each simulated step, whether or not the selection
    // changed.
    EXPECT_EQ(input.pointerTargetUpdates, 2);
}

TEST(WorldStepCamera, AWorldWhoseCameraHasNoScaleYetStillSteps)
{
    // Before the level start sets the camera, its scale is 0: the camera and
    // the listener wait rather than divide by it.
    CGameWorld world(nullptr, CParamMap());
    world.GetCamera().SetMousePosition(0, 0); // at the corner: would scroll left and down
    auto* entity = new CTestEntity(&world, vect2f(1.0f, 1.0f));
    entity->SetVel(vect2f(10.0f, 0.0f));
    world.AddEntity(entity, false);
    world.Update(kStep);
    // Scrolling moves by the step time divided by the scale, which would be infinite here, so an
    // untouched position shows that the camera was skipped.
    EXPECT_EQ(world.GetCamera().GetPos(), vect2f());
    EXPECT_EQ(world.GetCamera().GetScale(), 0.0f);
    // The rest of the step still runs: the simulation clock moves on and the waiting entity is
    // merged.
    EXPECT_EQ(world.GetSimTime(), kStep);
    EXPECT_EQ(world.GetEntityCount(), 1);
}
