#pragma once

#include "engine/ParamMap.h"
#include "map/Polygon.h"
#include "world/core/EHandle.h"
#include "world/core/WorldServices.h"
#include "world/level/MissionHost.h"
#include "world/level/WorldServicesSetUp.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CEntity;
class CEntityFactory;
class CGameHud;
class CGameState;
class CEntity;
class CGameWorld;
class IEntityWorld;
class CUIProxy;
class CWorkerPool;
class CWorldCamera;
class CWorldCounters;
class CWorldDrawing;
class CGameWorldInput;
class CWorldHudLink;
class CWorldReplay;
class CWorldSquad;
class IGameStateHost;
class IWorldHud;
class LevelScriptManager;

// Deletes a headless world where the world's type is whole, so that a test
// may hold one with only a declaration of CGameWorld in sight.
struct HeadlessWorldDeleter
{
    void operator()(CGameWorld* world) const;
};
using HeadlessWorld = std::unique_ptr<CGameWorld, HeadlessWorldDeleter>;

// A level without a window or GL context, for the tests of everything that
// lives in the world: no application, a fixed 1280 x 720 screen, a map of
// exactly mapWidth x mapHeight units (a plain rectangular floor inset by the
// map's fit margin, no walls inside) and the spatial grid laid over it. The
// camera is reset onto the map's centre. The map sides must exceed twice the
// fit margin (60 units). A host (options, a state stack) and launch
// parameters may be given for the tests of recording and playback, and a
// set-up that hands the world's services their fakes (Attach, AllOf). The
// world knows the game's classes (UseGameClasses).
HeadlessWorld MakeHeadlessWorld(float mapWidth = 200.0f, float mapHeight = 200.0f,
                                IGameStateHost* host = nullptr, const CParamMap& params = CParamMap(),
                                const WorldServicesSetUp& setUp = nullptr);

// The level its parameters name, built as the game's loader builds it (the
// skirmish menu's: GameType "Random" with its difficulty script), with the
// game's classes and the set-up's services. The host gives the window size.
HeadlessWorld MakeLaunchedWorld(IGameStateHost* host, const CParamMap& params,
                             const WorldServicesSetUp& setUp = nullptr);

// A headless world on a floor of the caller's (solid polygons in the map's
// import coordinates) with the grid laid over it and the camera on the map's
// centre, for the benchmarks that measure a given floor. Unlike
// MakeHeadlessWorld it registers no game classes: the world has only the
// services the program registered itself. Null when the map refuses the floor.
HeadlessWorld MakeBareWorldOn(const std::vector<CPolygon>& floor);

// A shipped level (its file, e.g. "DATA:levels/testyard/testyard.lua",
// under a fixed seed) loaded into a world of the game's classes, without a
// window, for the tests that need a real level's floor. Null (a test
// failure recorded) when the level does not load.
HeadlessWorld MakeLevelWorld(const std::string& levelFile, IGameStateHost* host = nullptr);

// One step of the whole world (input, camera, simulation, end of mission),
// for the tests that drive time through the world and look only at a part.
void StepWorld(CGameWorld& world, int dt);
// The simulation alone for dt ms (clocks, entity passes, removal of the
// dead, the per-level managers), as a step runs it.
void SimulateWorld(CGameWorld& world, int dt);
// The whole in-level picture; needs a GL context.
void DrawWorld(CGameWorld& world, int elapsedMs);
// Moves the entities added since the last step into the world's main list,
// as a step does, for the parts that walk that list.
void MergePendingEntitiesOf(CGameWorld& world);

// The world as its entities see it, and the world's parts, for the tests
// that need no more of the world than that.
IEntityWorld& EntitiesOf(CGameWorld& world);
CWorldCamera& CameraOf(CGameWorld& world);
CWorldHudLink& HudLinkOf(CGameWorld& world);
// Whether an entity is still among the world's entities (not yet removed
// after its death).
bool IsInWorld(CGameWorld& world, const CEntity* entity);
CWorldCounters& CountersOf(CGameWorld& world);
// The squad's slots, respawns and chopper strikes.
CWorldSquad& SquadOf(CGameWorld& world);
LevelScriptManager& LevelScriptOf(CGameWorld& world);
CGameHud& GameHudOf(CGameWorld& world);
CWorldDrawing& DrawingOf(CGameWorld& world);
// The player's input (orders, selection by mouse) and the units it has selected.
CGameWorldInput& PlayerInputOf(CGameWorld& world);
std::vector<EHandle<>>& SelectionOf(CGameWorld& world);
CWorldReplay& ReplayOf(CGameWorld& world);
CWorkerPool& WorkersOf(CGameWorld& world);
// The world as the owner of HUD widgets: it hears their UI events.
CUIProxy* UIOwnerOf(CGameWorld& world);
// The HUD the world reports floating texts, notices and the like to (not
// owned; null for none).
void SetHudOf(CGameWorld& world, IWorldHud* hud);
// Where the level stands: not started, running, won or lost.
void SetGamePhaseOf(CGameWorld& world, GameState phase);
// The level's highest hive level and its squad size before campaign buffs,
// as a level's mission information sets them.
void SetMaxHiveLevelOf(CGameWorld& world, int level);
void SetStartingTeamSizeBaseOf(CGameWorld& world, int size);
// Whether the world stands still (the player's pause or a stopped replay).
bool IsPausedOf(const CGameWorld& world);
// The player's pause, on or off.
void SetPausedOf(CGameWorld& world, bool paused);
// Lays the spatial grid out anew over the map, empty, after a test changed
// the map.
void RebuildSpatialGridOf(CGameWorld& world);
// The world as a game state of the stack (its host, launch parameters and
// failure), and the level a state of the stack is, or null.
CGameState& StateOf(CGameWorld& world);
CGameWorld* GameWorldOf(CGameState* state);
// A level parameter as the level script left it (GameWorld:SetParam, or its
// Level.Parameters); empty when it has none.
std::string LevelParamOf(CGameWorld& world, const std::string& name);
// The aliased path of the level script the world loaded ("DATA:levels/...").
std::string LevelFileOf(CGameWorld& world);
// The world handed over as a game state, for a test's stack to own.
std::unique_ptr<CGameState> ReleaseAsState(HeadlessWorld world);
// Lets the world build entities by class name through the test's own
// factory (which must outlive the world) instead of the process's.
void SetEntityFactoryOf(CGameWorld& world, CEntityFactory& factory);
// The world's main list of entities, in draw order.
const std::vector<CEntity*>& EntityListOf(const CGameWorld& world);
// The living entities of class T, the pending ones merged in first.
template <class T> std::vector<T*> LiveEntitiesOf(CGameWorld& world)
{
    MergePendingEntitiesOf(world);
    std::vector<T*> found;
    for (CEntity* e : EntityListOf(world))
        if (auto* t = dynamic_cast<T*>(e))
            if (!t->GetIsDead())
                found.push_back(t);
    return found;
}
// The entities added since the last merge, in the order they came.
const std::vector<CEntity*>& PendingEntitiesOf(const CGameWorld& world);

// A solid axis-aligned rectangle for a test's floor or wall block, in the
// map's import coordinates (before the fit margin is added).
CPolygon SolidBox(float x0, float y0, float x1, float y1);

namespace detail
{
// A fake that makes entities keeps the world it makes them in.
template <class Fake>
auto TellWorld(Fake* fake, IEntityWorld& world, int) -> decltype(fake->world = &world, void())
{
    fake->world = &world;
}
template <class Fake> void TellWorld(Fake*, IEntityWorld&, long) {}
} // namespace detail

// The set-up that hands a fake (owned by the test, alive as long as the
// world) to the world as its service of interface I:
//   MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IStatManager>(&stats));
template <class I, class Fake> WorldServicesSetUp Attach(Fake* fake)
{
    return [fake](CGameWorld& world, CWorldServices& services)
    {
        detail::TellWorld(fake, EntitiesOf(world), 0);
        services.Attach<I>(fake);
    };
}

// Several set-ups, in order.
inline WorldServicesSetUp AllOf(std::initializer_list<WorldServicesSetUp> setUps)
{
    std::vector<WorldServicesSetUp> all(setUps);
    return [all](CGameWorld& world, CWorldServices& services)
    {
        for (const WorldServicesSetUp& setUp : all)
            if (setUp)
                setUp(world, services);
    };
}
