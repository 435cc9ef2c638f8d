#include "engine/KeyBindings.h"
#include "engine/ParamMap.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "support/EntityFactoryScope.h"
#include "support/GameAtlases.h"
#include "support/LogCapture.h"
#include "world/contracts/Commandable.h"
#include "world/core/WorldServices.h"
#include "world/input/ControlGroups.h"
#include "world/core/EntityFactory.h"
#include "world/level/GameWorld.h"
#include "world/core/WeaponType.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/replay/WorldReplay.h"
#include "world/draw/WorldDrawing.h"
#include "world/squad/WorldSquad.h"

#include "support/fakes/FakeGameStateHost.h"
#include "ReplaySteps.h"
#include "ShippedData.h"
#include "support/fakes/FakeHumanForces.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The shipped test yard played as a whole level: its objects placed from its
// drawing through the level script, and a run of it recorded from the
// player's input and played back.

namespace
{
const char* const kTestYard = "DATA:levels/testyard/testyard.lua";
constexpr int kStep = 16;

// A marine that walks: towards the goal the player's orders give it, apart
// from its neighbours on the worker threads, and with a small wander drawn
// from the simulation generator now and then, so that a playback has the
// generator's draws, the threads and the input to get right. It takes the
// move orders of the world's own input handler and keeps each one.
class CYardMarine : public CFakeMarine
{
public:
    CYardMarine(IEntityWorld* world, const vect2f& pos)
        : CFakeMarine(world, pos, WT_AUTORIFLE, false), goal(pos)
    {
        SetFlag(true, EF_WALL_COLLIDE | EF_PUSH_SAME_TEAM | EF_IN_GRID);
        SetNotable(true);
        SetCullRadius(1.0f);
    }
    void GetCommandTypes(std::set<ECommandType>& out) const override { out.insert(CT_MOVE); }
    void IssueCommand(ECommandType type, const vect2f& point, const std::vector<EHandle<>>&, bool) override
    {
        orders.push_back(std::to_string(type) + " " + std::to_string(point.x) + "," +
                         std::to_string(point.y));
        if (type == ICommandable::CT_MOVE)
            goal = point;
    }
    void ThreadedUpdate(int, int workerIndex) override
    {
        vect2f toGoal = goal - m_pos;
        vect2f steer = toGoal.LengthSq() > 1.0f ? toGoal.Normalize() : vect2f();
        m_world->GetSpatialGrid().VisitCircle(m_pos, kNeighbourRadius, workerIndex,
                                              [&](CEntity* other)
                                              {
                                                  const vect2f d = m_pos - other->GetPos();
                                                  if (other != this && d.LengthSq() > 0.0f)
                                                      steer += d / d.LengthSq();
                                                  return true;
                                              });
        m_vel = steer * kSpeed;
    }
    void Update(int dt) override
    {
        CEntity::Update(dt);
        m_wander -= dt;
        if (m_wander <= 0)
        {
            m_wander = 700;
            CRandomGenerator& random = CRandomGenerator::GetInstance();
            goal += vect2f(random.GetRange(-4.0f, 4.0f), random.GetRange(-4.0f, 4.0f));
        }
    }

    static constexpr float kSpeed = 40.0f;
    static constexpr float kNeighbourRadius = 3.0f;
    vect2f goal;
    std::vector<std::string> orders;

private:
    int m_wander = 0;
};

class CYardForces : public CFakeHumanForces
{
public:
    explicit CYardForces(CGameWorld& world) : CFakeHumanForces(&world), m_world(world) {}
    CEntity* CreateMarine(const vect2f& pos, int, bool) override
    {
        auto* marine = new CYardMarine(&m_world, pos);
        marines.push_back(marine);
        return marine;
    }

private:
    CGameWorld& m_world;
};

// A placed object of the yard: what class and variant its maker was asked for.
class CYardObject : public CTestEntity
{
public:
    CYardObject(const EntitySpawn& spawn, std::string className)
        : CTestEntity(spawn.world, spawn.position), className(std::move(className)), variant(spawn.variant)
    {
    }
    std::string className;
    int variant;
};

CParamMap TestYard()
{
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", kTestYard);
    params.SetParam("LevelSeed", "1207");
    return params;
}

// The game's data under its real aliases, a save folder of the test's own,
// and the yard's entity classes registered with the process's factory
// (which the world's level construction uses) for the test's length, in
// place of the game's own where an earlier test of the process registered
// those; each world gets a human side of its own.
class TestYardTest : public ::testing::Test
{
protected:
    TestYardTest()
    {
        CEntityFactory& factory = CEntityFactory::GetInstance();
        for (const char* name : {"CTechStation", "CTowerHardpoint"})
        {
            const std::string className = name;
            factory.Unregister(className);
            factory.Register(className,
                             [className](const EntitySpawn& spawn) -> CEntity*
                             { return new CYardObject(spawn, className); });
        }
    }

    std::unique_ptr<CGameWorld> Build(const CParamMap& params, std::set<std::string> options = {})
    {
        m_hosts.push_back(std::make_unique<CFakeGameStateHost>(std::move(options)));
        auto world = std::make_unique<CGameWorld>(
            m_hosts.back().get(), params, nullptr,
            [](CGameWorld& built, CWorldServices& services)
            { services.Emplace<IHumanForces>(std::make_unique<CYardForces>(built)); });
        world->GetCamera().SetMousePosition(640, 360);
        return world;
    }

    // Each entity's key and place, in the world's order.
    static std::vector<std::string> Layout(const CGameWorld& world)
    {
        std::vector<std::string> out;
        for (int i = 0; i < world.GetEntityCount(); ++i)
        {
            const CEntity* entity = world.GetEntityByIndex(i);
            out.push_back(std::to_string(entity->GetHandleKey()) + " " + std::to_string(entity->GetPos().x) +
                          "," + std::to_string(entity->GetPos().y));
        }
        return out;
    }

    CEntityFactoryScope m_factoryScope;
    CShippedData m_shipped;
    std::vector<std::unique_ptr<CFakeGameStateHost>> m_hosts;
};

const CYardObject* FindObject(const CGameWorld& world, const std::string& name)
{
    for (int i = 0; i < world.GetEntityCount(); ++i)
        if (world.GetEntityByIndex(i)->GetId() == name)
            return dynamic_cast<const CYardObject*>(world.GetEntityByIndex(i));
    return nullptr;
}
} // namespace

TEST_F(TestYardTest, ItsObjectsComeFromItsDrawingThroughTheLevelScript)
{
    auto world = Build(TestYard());
    ASSERT_FALSE(world->HasFailed());
    const CVectorMap& map = world->GetVectorMap();
    const matrix3f toWorld = map.GetSvgToWorldTransform();

    // The start camera, at twice the zoom of a clone of its own size.
    EXPECT_EQ(world->GetCamera().GetPos(), toWorld.TransformPoint(vect2f(200, 150)));
    EXPECT_FLOAT_EQ(world->GetCamera().GetScale(), 2.0f);

    // The level's team of four around the spawn, in the squad and its groups.
    const vect2f spawn = toWorld.TransformPoint(vect2f(70, 225));
    ASSERT_EQ(world->GetSquad().GetSlots().size(), 4u);
    for (const SquadSlot& slot : world->GetSquad().GetSlots())
    {
        const CEntity* marine = world->GetSquad().GetSquadMarine(slot);
        ASSERT_NE(marine, nullptr);
        EXPECT_LT((marine->GetPos() - spawn).Length(), 20.0f);
        EXPECT_FALSE(map.IsInsideWall(marine->GetPos()));
    }
    std::vector<int> wholeSquad;
    world->GetControlGroups().GetSlots(0, wholeSquad);
    EXPECT_EQ(wholeSquad, (std::vector<int>{0, 1, 2, 3, 4}));

    // The workshop researches engineering; both pads are tower pads.
    struct Expected
    {
        const char* name;
        const char* className;
        int variant;
        vect2f drawnAt;
    };
    const Expected objects[] = {
        {"Workshop", "CTechStation", 2, {330, 60}},
        {"NorthPad", "CTowerHardpoint", 0, {200, 60}},
        {"SouthPad", "CTowerHardpoint", 0, {200, 240}},
    };
    for (const Expected& expected : objects)
    {
        const CYardObject* object = FindObject(*world, expected.name);
        ASSERT_NE(object, nullptr) << expected.name;
        EXPECT_EQ(object->className, expected.className) << expected.name;
        EXPECT_EQ(object->variant, expected.variant) << expected.name;
        const vect2f at = toWorld.TransformPoint(expected.drawnAt);
        EXPECT_LT((object->GetPos() - at).Length(), 1e-3f) << expected.name;
    }
    EXPECT_EQ(world->GetEntityCount(), 4 + 3);
}

namespace
{
// The player's hand on a world: the pointer moved onto a point of the
// yard's drawing, where it is on the screen at that moment.
void PointAt(CGameWorld& world, const vect2f& drawnAt)
{
    const vect2f screen = world.GetCamera().WorldToScreen(
        world.GetVectorMap().GetSvgToWorldTransform().TransformPoint(drawnAt));
    world.OnMouseMove(static_cast<uint16_t>(std::lround(screen.x)),
                      static_cast<uint16_t>(std::lround(screen.y)));
}

void Button(CGameWorld& world, int button, bool pressed)
{
    const vect2f screen = world.GetCamera().GetMouseScreenPos();
    world.OnMouseButton(button, pressed, static_cast<uint16_t>(screen.x), static_cast<uint16_t>(screen.y));
}

// What each marine of the squad was ordered, in slot order.
std::vector<std::vector<std::string>> SquadOrders(CGameWorld& world)
{
    std::vector<std::vector<std::string>> out;
    for (const SquadSlot& slot : world.GetSquad().GetSlots())
        if (const auto* marine = dynamic_cast<const CYardMarine*>(world.GetSquad().GetSquadMarine(slot)))
            out.push_back(marine->orders);
    return out;
}

// Picks the second marine of the squad alone, as the number keys do.
constexpr int32_t kSecondMarineKey = SDLK_2;
// The player's zoom key: its record replays the zoom, which a wheel's (stored
// without its notches) does not.
constexpr int32_t kZoomOutKey = SDLK_MINUS;

} // namespace

// Recorded on one worker thread, played back on one and on four, with the
// world's own input handler taking the player's hand both times: every frame
// hash of the playback is the recording's, and every marine is given the
// orders it was given.
TEST_F(TestYardTest, ARecordedRunPlaysBackStepForStepOnOneAndFourThreads)
{
    constexpr int kSteps = 240;
    std::vector<uint32_t> recorded;
    std::vector<std::vector<std::string>> recordedOrders;
    std::vector<std::string> recordedEnd;
    float recordedZoom = 0.0f;
    {
        auto recorder = Build(TestYard(), {"record", "debugtrace"});
        ASSERT_FALSE(recorder->HasFailed());
        ASSERT_EQ(recorder->GetReplay().GetMode(), RM_RECORDING);
        recorder->GetKeyBindings().AddBinding(kSecondMarineKey, "", "MarineSelect:2", "", false);
        recorder->GetKeyBindings().AddBinding(kZoomOutKey, "", "ZoomOut", "", false);
        recorder->GetWorkers().SetupWorkerPool(1);
        for (int step = 0; step < kSteps; ++step)
        {
            // The script: box the squad at its spawn, send it across the
            // yard, then back past the west rock, zoom out a step, pick the
            // second marine alone and send it on.
            switch (step)
            {
            case 4:
                PointAt(*recorder, vect2f(50, 205));
                break;
            case 5:
                Button(*recorder, 1, true);
                break;
            case 6:
                PointAt(*recorder, vect2f(90, 245));
                break;
            case 7:
                Button(*recorder, 1, false);
                break;
            case 60:
                recorder->OnKey(kZoomOutKey, 0, true, false);
                recorder->OnKey(kZoomOutKey, 0, false, false);
                break;
            case 140:
                recorder->OnKey(kSecondMarineKey, 0, true, false);
                recorder->OnKey(kSecondMarineKey, 0, false, false);
                break;
            case 10:
            case 90:
            case 170:
                PointAt(*recorder, step == 10   ? vect2f(340, 250)
                                   : step == 90 ? vect2f(90, 80)
                                                : vect2f(330, 110));
                Button(*recorder, 3, true);
                Button(*recorder, 3, false);
                break;
            default:
                break;
            }
            recorded.push_back(StepAndHash(*recorder, step, kStep));
        }
        recordedOrders = SquadOrders(*recorder);
        recordedEnd = Layout(*recorder);
        recordedZoom = recorder->GetCamera().GetScale();
        EXPECT_NE(recordedZoom, 2.0f) << "the key zoomed the camera";
        // The whole squad was boxed and moved twice, then the second
        // marine alone once more; a run that stands still proves little.
        ASSERT_EQ(recordedOrders.size(), 4u);
        for (size_t i = 0; i < recordedOrders.size(); ++i)
            EXPECT_EQ(recordedOrders[i].size(), i == 1 ? 3u : 2u)
                << ::testing::PrintToString(recordedOrders[i]);
        const CEntity* first = recorder->GetSquad().GetSquadMarine(recorder->GetSquad().GetSlots().front());
        EXPECT_GT((first->GetPos() -
                   recorder->GetVectorMap().GetSvgToWorldTransform().TransformPoint(vect2f(70, 225)))
                      .Length(),
                  30.0f);
    }

    for (const int threads : {1, 4})
    {
        SCOPED_TRACE(std::to_string(threads) + " worker threads");
        // Another level in between leaves the generator elsewhere; the replay
        // brings its own seed back.
        CRandomGenerator::GetInstance().Seed(0xbad5eed);
        CParamMap replay;
        replay.SetParam("Replay", "replay.dat");
        CLogCapture log;
        auto player = Build(replay, {"debugtrace"});
        ASSERT_FALSE(player->HasFailed());
        ASSERT_EQ(player->GetReplay().GetMode(), RM_PLAYING);
        ASSERT_EQ(player->GetLevelFile(), kTestYard);
        player->GetKeyBindings().AddBinding(kSecondMarineKey, "", "MarineSelect:2", "", false);
        player->GetKeyBindings().AddBinding(kZoomOutKey, "", "ZoomOut", "", false);
        player->GetWorkers().SetupWorkerPool(threads);
        // Live pointer input is not the recording's and is ignored (a press
        // would hand the game back to the player).
        PointAt(*player, vect2f(300, 60));
        Button(*player, 3, false);
        for (int step = 0; step < kSteps; ++step)
        {
            ASSERT_TRUE(PlaysBackStep(*player, step, kStep, recorded[step]));
        }
        EXPECT_EQ(SquadOrders(*player), recordedOrders);
        EXPECT_EQ(Layout(*player), recordedEnd);
        EXPECT_FLOAT_EQ(player->GetCamera().GetScale(), recordedZoom) << "the zoom replays";
    }
}

// The finished map takes its skin's decal layers as the level is built,
// except when loading fast, which leaves the floor bare.
TEST_F(TestYardTest, TheSkinDressesTheBuiltYardUnlessLoadingFast)
{
    ASSERT_TRUE(LoadGameAtlases());
    struct Case
    {
        std::set<std::string> options;
        bool dressed;
    };
    for (const Case& c : {Case{{}, true}, Case{{"fastload"}, false}})
    {
        SCOPED_TRACE(c.dressed ? "normal load" : "fast load");
        auto world = Build(TestYard(), c.options);
        ASSERT_FALSE(world->HasFailed());
        for (const auto id :
             {CWorldDrawing::DL_BG_NOISE, CWorldDrawing::DL_WALL_SHADOWS, CWorldDrawing::DL_WALL_NOISE})
            EXPECT_EQ(world->GetDrawing().GetDecalLayer(id).GetQuadCount() > 0, c.dressed) << id;
        // Loading fast still gives the floor its texture.
        ASSERT_NE(world->GetDrawing().GetFloorTexture(), nullptr);
        EXPECT_GT(world->GetDrawing().GetFloorTexture()->GetWidth(), 0);
    }
    CTextureManager::GetInstance().Clear();
}
