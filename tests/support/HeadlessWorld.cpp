/*
 * Builds game worlds for tests without a window and reaches their parts through free functions, so
 * a test can work with CGameWorld merely declared. A maker constructs the world first; where it
 * brings its own floor, it then imports that floor, rebuilds the spatial grid and centres the
 * camera, in that order, because the later steps depend on the finished map. The accessors keep no
 * state and forward to the world they are given. The handle owns the world until ReleaseAsState
 * passes it on.
 */
#include "support/HeadlessWorld.h"

#include "engine/ParamMap.h"
#include "map/Polygon.h"
#include "map/VectorMap.h"
#include "support/GameClasses.h"
#include "world/draw/WorldCamera.h"
#include "world/level/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

void HeadlessWorldDeleter::operator()(CGameWorld* world) const
{
    delete world;
}

HeadlessWorld MakeHeadlessWorld(float mapWidth, float mapHeight, IGameStateHost* host,
                                const CParamMap& params, const WorldServicesSetUp& setUp)
{
    UseGameClasses();
    HeadlessWorld world(new CGameWorld(host, params, nullptr, setUp));
    const float margin = CVectorMap::kFitMargin;
    // Import adds the margin on both sides, so the box is made smaller by two margins: with a
    // margin of m, a map 200 wide gets a floor 200 - 2m wide. EXPECT records a refusal and goes
    // on, as ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(world->GetVectorMap().ImportPolygons(
        {SolidBox(0.0f, 0.0f, mapWidth - 2.0f * margin, mapHeight - 2.0f * margin)}, {}));
    EXPECT_FLOAT_EQ(world->GetVectorMap().GetWidth(), mapWidth);
    world->RebuildSpatialGrid();
    world->GetCamera().Reset(vect2f(mapWidth / 2.0f, mapHeight / 2.0f));
    return world;
}

HeadlessWorld MakeLevelWorld(const std::string& levelFile, IGameStateHost* host)
{
    // Must come before the constructor, which already loads the level, as the HasFailed check
    // right after it shows.
    UseGameClasses();
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", levelFile);
    params.SetParam("LevelSeed", "7");
    HeadlessWorld world(new CGameWorld(host, params));
    EXPECT_FALSE(world->HasFailed()) << levelFile;
    // EXPECT_FALSE only records the failure, so leaving takes a second check. The failed world is
    // destroyed on return, and the caller must test the handle for null.
    if (world->HasFailed())
        return nullptr;
    const CVectorMap& map = world->GetVectorMap();
    world->GetCamera().Reset(vect2f(map.GetWidth(), map.GetHeight()) / 2.0f);
    return world;
}

HeadlessWorld MakeLaunchedWorld(IGameStateHost* host, const CParamMap& params, const WorldServicesSetUp& setUp)
{
    UseGameClasses();
    // Load failure is not checked here: a failed world comes back as a non-null handle, and the
    // caller has to ask it.
    return HeadlessWorld(new CGameWorld(host, params, nullptr, setUp));
}

HeadlessWorld MakeBareWorldOn(const std::vector<CPolygon>& floor)
{
    HeadlessWorld world(new CGameWorld(nullptr, CParamMap()));
    // Unlike in MakeHeadlessWorld, a refused floor records no test failure; null is the only sign
    // of it.
    if (!world->GetVectorMap().ImportPolygons(floor, {}))
        return nullptr;
    world->RebuildSpatialGrid();
    const CVectorMap& map = world->GetVectorMap();
    world->GetCamera().Reset(vect2f(map.GetWidth(), map.GetHeight()) / 2.0f);
    return world;
}

void StepWorld(CGameWorld& world, int dt)
{
    world.Update(dt);
}

void SimulateWorld(CGameWorld& world, int dt)
{
    world.UpdateSimulation(dt);
}

void DrawWorld(CGameWorld& world, int elapsedMs)
{
    world.Draw(elapsedMs);
}

void MergePendingEntitiesOf(CGameWorld& world)
{
    world.MergePendingEntities();
}

IEntityWorld& EntitiesOf(CGameWorld& world)
{
    return world;
}

CWorldCamera& CameraOf(CGameWorld& world)
{
    return world.GetCamera();
}

bool IsInWorld(CGameWorld& world, const CEntity* entity)
{
    const auto& all = world.GetEntities();
    // The pointer is compared, not followed, so the question may be asked after the world has
    // removed the entity. Entities still pending are not found until they are merged.
    return std::find(all.begin(), all.end(), entity) != all.end();
}

CWorldHudLink& HudLinkOf(CGameWorld& world)
{
    return world.GetHudLink();
}

CWorldCounters& CountersOf(CGameWorld& world)
{
    return world.GetCounters();
}

CWorldSquad& SquadOf(CGameWorld& world)
{
    return world.GetSquad();
}

LevelScriptManager& LevelScriptOf(CGameWorld& world)
{
    return world.GetLevelScriptManager();
}

CGameHud& GameHudOf(CGameWorld& world)
{
    return world.GetGameHud();
}

CWorldDrawing& DrawingOf(CGameWorld& world)
{
    return world.GetDrawing();
}

CGameWorldInput& PlayerInputOf(CGameWorld& world)
{
    return world.GetPlayerInput();
}

std::vector<EHandle<>>& SelectionOf(CGameWorld& world)
{
    return world.GetSelection();
}

CWorldReplay& ReplayOf(CGameWorld& world)
{
    return world.GetReplay();
}

CUIProxy* UIOwnerOf(CGameWorld& world)
{
    return &world;
}

void SetHudOf(CGameWorld& world, IWorldHud* hud)
{
    world.SetHud(hud);
}

void SetMaxHiveLevelOf(CGameWorld& world, int level)
{
    world.SetMaxHiveLevel(level);
}

void SetStartingTeamSizeBaseOf(CGameWorld& world, int size)
{
    world.SetStartingTeamSizeBase(size);
}

void SetGamePhaseOf(CGameWorld& world, GameState phase)
{
    world.SetGamePhase(phase);
}

bool IsPausedOf(const CGameWorld& world)
{
    return world.GetIsPaused();
}

void SetPausedOf(CGameWorld& world, bool paused)
{
    world.SetPaused(paused);
}

void RebuildSpatialGridOf(CGameWorld& world)
{
    world.RebuildSpatialGrid();
}

CGameState& StateOf(CGameWorld& world)
{
    return world;
}

std::string LevelParamOf(CGameWorld& world, const std::string& name)
{
    // A parameter that is missing and one set to an empty string look the same to the caller.
    return world.GetLevelParams().GetString(name, "");
}

std::string LevelFileOf(CGameWorld& world)
{
    return world.GetLevelFile();
}

CGameWorld* GameWorldOf(CGameState* state)
{
    return dynamic_cast<CGameWorld*>(state);
}

std::unique_ptr<CGameState> ReleaseAsState(HeadlessWorld world)
{
    // After release() the custom deleter no longer applies: the new owner deletes the world
    // through CGameState, which needs a virtual destructor there.
    return std::unique_ptr<CGameState>(world.release());
}

CWorkerPool& WorkersOf(CGameWorld& world)
{
    return world.GetWorkers();
}

void SetEntityFactoryOf(CGameWorld& world, CEntityFactory& factory)
{
    world.SetEntityFactory(&factory);
}

const std::vector<CEntity*>& EntityListOf(const CGameWorld& world)
{
    return world.GetEntities();
}

const std::vector<CEntity*>& PendingEntitiesOf(const CGameWorld& world)
{
    return world.GetPendingEntities();
}

CPolygon SolidBox(float x0, float y0, float x1, float y1)
{
    CPolygon polygon;
    // The corners go round the outline in turn; listing them in another order could make the edges
    // cross. Swapping x0 with x1 alone reverses the winding.
    for (const vect2f& p : {vect2f(x0, y0), vect2f(x1, y0), vect2f(x1, y1), vect2f(x0, y1)})
        polygon.AddPoint(p);
    polygon.SetFlag(PF_SOLID, true);
    return polygon;
}
