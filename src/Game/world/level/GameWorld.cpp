/*
 * Wires a running level together and forwards small requests to the parts that do the work. The
 * constructor makes each owned part, hands it references to earlier parts and callbacks into the
 * world, and builds the level last, when everything is in place. Requests about statistics,
 * upgrades and notices look their manager up in the services at each call, so a world without that
 * manager still runs. The free functions at the end let code that sees only a forward declaration
 * or a base class make a level, continue its texture or convert it to a base.
 */
#include "world/level/GameWorld.h"

#include "engine/ScriptBudget.h"

#include "engine/GameStateHost.h"
#include "engine/KeyBindings.h"
#include "engine/Log.h"
#include "engine/Mutex.h"
#include "engine/Thread.h"
#include "map/VectorMap.h"
#include "render/DecalLayer.h"
#include "render/DecalPlacementSite.h"
#include "render/LightMap.h"
#include "render/TextureCache.h"
#include "script/LevelScriptManager.h"
#include "script/LevelSkinManager.h"
#include "world/input/ControlGroups.h"
#include "world/core/DebugPositionTrace.h"
#include "world/core/Entity.h"
#include "world/arranger/EntityArranger.h"
#include "world/level/EntityWorldOf.h"
#include "world/level/GameWorldMaker.h"
#include "world/core/EntityFactory.h"
#include "world/hud/GameHud.h"
#include "world/input/GameWorldInput.h"
#include "world/arranger/LevelObjectLoader.h"
#include "world/script/LuaEventSubscriber.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/replay/MissionRunRecord.h"
#include "world/contracts/MutationManager.h"
#include "world/core/NotificationCenter.h"
#include "world/level/PlayerInputParts.h"
#include "world/replay/ReplayReader.h"
#include "world/replay/ReplayWriter.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityMover.h"
#include "world/core/WorkerPool.h"
#include "world/draw/WorldCamera.h"
#include "world/core/WorldCounters.h"
#include "world/draw/WorldDrawing.h"
#include "world/hud/WorldHudLink.h"
#include "world/contracts/WorldInputHandler.h"
#include "world/replay/WorldReplay.h"
#include "world/core/WorldServices.h"
#include "world/squad/WorldSquad.h"

namespace
{
// Lights per chunk of the light map's update on the worker threads.
constexpr size_t kLightChunk = 256;
} // namespace

// Parts are joined by references and by lambdas that capture this. A part passed as a dereferenced
// pointer must already exist, while one named inside a lambda may be made later, provided nothing
// calls the lambda before then. Check both when moving a line: dereferencing a part that is not
// yet made is undefined behaviour, and the compiler does not report it.
CGameWorld::CGameWorld(IGameStateHost* host, const CParamMap& params, std::atomic<float>* loadProgress,
                       const ServicesSetUp& setUp)
    : CGameState(host, params), m_entityFactory(&CEntityFactory::GetInstance())
{
    // The owned parts first, in the order later parts rely on: the bus before
    // anything that subscribes, the skin before the map that reads it, the
    // map before the script that builds it.
    m_notificationCenter = std::make_unique<CNotificationCenter>();
    // Empty until BuildLevel runs its makers; what is built before finds no service.
    m_services = std::make_unique<CWorldServices>();
    // The counters record spending in the statistics of whichever stat
    // manager the services hold when it happens.
    CWorldCounters::StatHooks stats;
    // Until BuildLevel has run the makers, a change or a set through these hooks is dropped and a
    // read gives 0.
    stats.change = [this](int statistic, float delta) { ChangeStat(statistic, delta); };
    stats.get = [this](int statistic) { return GetStat(statistic); };
    stats.set = [this](int statistic, float value) { SetStat(statistic, value); };
    m_counters = std::make_unique<CWorldCounters>(std::move(stats), loadProgress);
    m_roles = std::make_unique<CRoleIndex>(m_handleTable);
    m_skinScript = std::make_unique<LevelSkinManager>();
    m_keyBindings = std::make_unique<CKeyBindings>(this);
    m_controlGroups = std::make_unique<CControlGroups>();
    m_vectorMap = std::make_unique<CVectorMap>(this);
    m_vectorMap->SetLevelSkin(m_skinScript.get());
    CWorldCamera::Hooks cameraHooks;
    // The camera's hook carries one text, so the bus's second text goes out empty.
    cameraHooks.post = [this](NotificationType type, const std::string& text, const vect2f* position)
    { PostNotification(type, text, position, ""); };
    cameraHooks.pointerMoved = [this] { ResendMousePosition(); };
    m_camera = std::make_unique<CWorldCamera>(*m_vectorMap, std::move(cameraHooks));
    m_workers = std::make_unique<CWorkerPool>(m_entities);
    // The mover takes the pool by dereference, so the pool has to be made first.
    m_mover = std::make_unique<CEntityMover>(m_entities, *m_workers);
    m_replay = std::make_unique<CWorldReplay>(
        CWorldReplay::Level{*this, *this, *m_counters, m_entities, [this] { SetPaused(true); }});
    // The script's API hands it out as "MapEntities".
    m_entityArranger = std::make_unique<CEntityArranger>(CEntityArranger::Level{
        *this, [this]() -> const CEntityFactory& { return *m_entityFactory; }, [this] { return m_levelFile; },
        [this](const std::string& path) { return LoadObjectsSVG(path); }, [this] { ReportInitFailure(); }});
    m_scriptBudget = std::make_shared<CScriptBudgetShare>();
    m_levelScript = std::make_unique<LevelScriptManager>(this);
    // Joined before BuildLevel runs any script, so the level's first script work already falls
    // under the shared budget.
    m_levelScript->JoinBudgetShare(m_scriptBudget);
    m_missionRecord = std::make_unique<CMissionRunRecord>();

    if (host)
    {
        // The camera's present size is the starting value. Without a host this block is skipped
        // and the camera keeps the size it was made with.
        int width = m_camera->GetScreenWidth();
        int height = m_camera->GetScreenHeight();
        host->GetWindowSize(width, height);
        m_camera->SetScreenSize(width, height);
    }
    // The sprite scale, tunable through the constants table.
    m_baseSpriteScale =
        CConstantManager::GetInstance().GetFloat("BaseSpriteScale", 1.0f / m_camera->GetMaxScale());
    // The squad is made further down, so this must not be called before then. It collects the
    // marines afresh at each call and leaves out slots that have none, so the result can be
    // shorter than the slot list.
    auto squadMarines = [this]
    {
        std::vector<CEntity*> marines;
        for (const SquadSlot& slot : m_squad->GetSlots())
            if (CEntity* marine = m_squad->GetSquadMarine(slot))
                marines.push_back(marine);
        return marines;
    };
    // The HUD root and the input handler are passed as callbacks because neither is there yet: the
    // HUD link is made after the drawing, and the handler is attached near the end of the
    // constructor.
    m_drawing = std::make_unique<CWorldDrawing>(CWorldDrawing::Level{
        *this, *this, *m_camera, *m_counters, m_entities, m_selection, [this] { return GetUIRoot(); },
        [this]() -> const IWorldInputHandler* { return m_inputHandler; }, std::move(squadMarines)});
    // In a hail of fire nearly every bullet glows: the lights follow their
    // entities on the worker threads, which only read the handle table and
    // the entities while the step waits for them.
    m_drawing->GetLightMap().SetParallelFor(
        [this](size_t count, const CLightMap::RangeWork& work)
        {
            // Adapts the pool's three-argument callback to the light map's two-argument one by
            // dropping the last argument. It holds work by reference, which is sound only because
            // the call returns after the chunks are done.
            auto range = [&work](size_t begin, size_t end, int) { work(begin, end); };
            m_workers->ForEachChunk(count, kLightChunk, range);
        });
    m_hudLink = std::make_unique<CWorldHudLink>(*this, *this, *m_counters, *m_camera);
    // The squad finds its anchors through the world's point queries and
    // reads the HUD seam as it stands at each call.
    CWorldSquad::Hooks squadHooks;
    // Gives null until SetHud runs below, so the squad has to cope with having no HUD.
    squadHooks.hud = [this] { return m_hud; };
    squadHooks.isBuffOn = [this](const char* buff) { return IsBuffOn(buff); };
    squadHooks.nearestBunker = [this](const vect2f& p) { return FindNearestBunker(p); };
    squadHooks.nearestRespawnSource = [this](const vect2f& p)
    { return GetNearestRespawnSource(*m_roles, p); };
    squadHooks.marinePointByProgress = [this](const vect2f& p)
    { return GetMarinePointByProgress(*m_roles, p); };
    squadHooks.nearestTeleBeacon = [this](const vect2f& p, int kind)
    { return FindNearestTeleBeacon(p, kind); };
    // Takes the counters, the HUD link and the camera by dereference, so it comes after all three.
    m_squad = std::make_unique<CWorldSquad>(*this, *m_counters, *m_hudLink, *m_camera, std::move(squadHooks));
    m_levelObjects = std::make_unique<CLevelObjectLoader>(CLevelObjectLoader::Level{
        *this, *m_camera, [this]() -> const CEntityFactory& { return *m_entityFactory; },
        [this] { ClearEntities(); }, [this] { MergePendingEntities(); }, [this] { ReportInitFailure(); },
        [this](const vect2f& p) { m_squad->AddMarines(p, GetStartingTeamSize()); },
        [this](CEntity* marine) { m_squad->AddMarineToSquad(marine); }});
    // PlayerInputPartsOf dereferences the camera, counters, squad, drawing, HUD link, key
    // bindings, control groups and level objects, so this line must stay below the making of each.
    m_playerInput = std::make_unique<CGameWorldInput>(PlayerInputPartsOf(*this));
    // The link and the input need each other. The link is made first and learns of the input here.
    m_hudLink->SetPlayerInput(m_playerInput.get());
    m_gameHud = std::make_unique<CGameHud>(
        CGameHud::WorldParts{*this, this, *m_hudLink, *m_camera, *m_counters,
                             [this](int weaponType) { m_squad->RevokeWeaponType(weaponType); },
                             [this](const std::string& buildingKey) { RecycleAllOfClass(buildingKey); },
                             m_entities, [this] { return m_debugMode; },
                             [this](const CEntity* entity)
                             {
                                 // A linear search through the selection, comparing the entity
                                 // each handle resolves to now.
                                 for (const EHandle<>& handle : m_selection)
                                     if (handle.GetPtr() == entity)
                                         return true;
                                 return false;
                             },
                             [this] { return m_paused; }},
        *m_playerInput);
    // Both seams are attached before BuildLevel, so code that runs while the level is built
    // already finds the input handler and the HUD.
    SetInputHandler(m_playerInput.get());
    SetHud(m_gameHud.get());
    BuildLevel(setUp);
}

// The values are matched to the fields by position, so a new field needs its value at the same
// place here. Owned parts are passed directly, since they stay the same objects, while things that
// can change, such as the HUD, the factory or the pause, are asked for through callbacks.
CGameWorldInput::WorldParts PlayerInputPartsOf(CGameWorld& world)
{
    // The lambdas copy this pointer, so they outlast this function but must not be called once the
    // world is gone.
    CGameWorld* w = &world;
    return CGameWorldInput::WorldParts{
        world,
        world,
        world.GetCamera(),
        world.GetCounters(),
        world.GetSquad(),
        world.GetDrawing(),
        world.GetHudLink(),
        world.GetKeyBindings(),
        world.GetControlGroups(),
        world.GetLevelObjects(),
        world.GetSelection(),
        world.GetEntities(),
        world.GetPendingEntities(),
        [w] { return w->GetHud(); },
        [w]() -> const CEntityFactory& { return w->GetEntityFactory(); },
        [w] { return w->GetDebugMode(); },
        [w](const std::string& name, const vect2f& p) { return w->CallLevelFunctionAt(name, p); },
        [w](const std::string& name) { return w->CallLevelFunction(name); },
        [w] { return w->GetIsPaused(); },
        [w](bool paused) { w->SetPaused(paused); },
        [w] { return w->GetSlowMotion(); },
        [w](bool on) { w->SetSlowMotion(on); },
        [w](GameState phase) { w->SetGamePhase(phase); },
        [w](int state) { w->SetDragState(state); },
        [w](const vect2f& p, float radius) { return w->GetIsBuildSiteFree(p, radius, nullptr); }};
}

void CGameWorld::Shutdown()
{
    // Entities go while the grid is still laid out, because clearing them also empties its cells.
    ClearEntities();
    // The grid keeps no cells for a level that is gone.
    m_spatialGrid.Reset();
    UnsubscribeAll();
}

void CGameWorld::OnVideoModeChanged(bool)
{
    // The light target is sized to the screen: the next entry makes it anew.
    m_drawing->GetLightMap().Release();
    // A headless world has no window to measure and keeps its screen size. The new size must reach
    // the camera before the HUD is rebuilt below.
    if (IGameStateHost* host = GetApplication())
    {
        int width = 0;
        int height = 0;
        host->GetWindowSize(width, height);
        m_camera->SetScreenSize(width, height);
    }
    // The HUD is laid out for the window: built anew, with the game menu as it was.
    if (m_gameHud->IsBuilt())
        m_gameHud->Rebuild();
}

void CGameWorld::OnUIEvent(std::string text, CUIElement* sender)
{
    if (m_inputHandler)
        m_inputHandler->OnUIEvent(text, sender);
}

void CGameWorld::VisitParam(const std::string& key, const std::string& value)
{
    // The match is exact and case-sensitive: "UnlockUpgrade:Armour" with "Yes" unlocks "Armour",
    // the rest of the key after the 14 characters of the prefix, while "yes" does nothing. A key
    // shorter than the prefix simply fails to match. No value locks an upgrade again.
    static const std::string kUnlockPrefix = "UnlockUpgrade:";
    if (key.compare(0, kUnlockPrefix.size(), kUnlockPrefix) != 0 || value != "Yes")
        return;
    if (IMarineUpgradeManager* upgrades = m_services->Find<IMarineUpgradeManager>())
        upgrades->SetUpgradeUnlockedByName(key.substr(kUnlockPrefix.size()), true);
}

std::string CGameWorld::GetStateParam(const std::string& key) const
{
    return GetParams().GetParam(key);
}

// --- services of the neighbouring subsystems ------------------------------------------

void CGameWorld::PostNotification(NotificationType type, const std::string& text, const vect2f* position,
                                  const std::string& text2)
{
    m_notificationCenter->PostNotification(type, text, position, text2);
}

void CGameWorld::AddNotice(const std::string& text, bool urgent)
{
    // Without the manager an urgent notice "Low ammo" is logged as "Notice (urgent): Low ammo".
    if (IMutationManager* mutations = m_services->Find<IMutationManager>())
        mutations->AddNotice(text, urgent);
    else
        CLog::GetInstance().Printf("Notice%s: %s", urgent ? " (urgent)" : "", text.c_str());
}

void CGameWorld::ChangeStat(int statistic, float delta)
{
    if (IStatManager* stats = m_services->Find<IStatManager>())
        stats->ChangeStat(statistic, delta);
}

float CGameWorld::GetStat(int statistic) const
{
    const IStatManager* stats = m_services->Find<IStatManager>();
    // A caller cannot tell a statistic that is 0 from a missing manager.
    return stats ? stats->GetStat(statistic) : 0.0f;
}

void CGameWorld::SetStat(int statistic, float value)
{
    if (IStatManager* stats = m_services->Find<IStatManager>())
        stats->SetStat(statistic, value);
}

bool CGameWorld::GetIsUpgradeActive(int upgrade) const
{
    const IMarineUpgradeManager* upgrades = m_services->Find<IMarineUpgradeManager>();
    return upgrades && upgrades->GetIsUpgradeActive(upgrade);
}

// --- what the front end and the other folders reach by name ---------------------------------

std::unique_ptr<CGameState> MakeGameWorld(IGameStateHost* host, const CParamMap& params,
                                          std::atomic<float>* loadProgress)
{
    // No service set-up is passed, so it stays null. A level that could not be built still comes
    // back as a world, so the caller has to ask whether it failed.
    return std::make_unique<CGameWorld>(host, params, loadProgress);
}

bool ContinueLevelTexture(CGameState& level)
{
    // Only MakeGameWorld makes the levels handed back here.
    CGameWorld* world = dynamic_cast<CGameWorld*>(&level);
    // False means no work is left, and also that the state is no game world, so a loop that calls
    // until false ends in both cases.
    return world && world->PrepareLevelTexture();
}

CGameState& GameStateOf(CGameWorld& world)
{
    // The conversion to the base needs the full class definition, which callers holding only the
    // forward declaration lack.
    return world;
}

IEntityWorld& EntityWorldOf(CGameWorld& world)
{
    // The world has several bases, so this one may sit at another address than the world itself.
    // The implicit conversion adjusts for that, and a reinterpret_cast would not.
    return world;
}
