#pragma once

#include "engine/ConstantManager.h"
#include "engine/GameState.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "map/MapOwner.h"
#include "ui/UIProxy.h"
#include "script/LevelScriptHost.h"
#include "world/draw/DebugView.h"
#include "world/core/EHandle.h"
#include "world/core/EntityHandleTable.h"
#include "world/core/EntityWorld.h"
#include "world/hud/FloatingTextRepeat.h"
#include "world/contracts/InputMode.h"
#include "world/level/MissionHost.h"
#include "world/core/NotificationSubscriber.h"
#include "script/NotificationType.h"
#include "world/core/PointerHandle.h"
#include "world/core/SpatialGrid.h"
#include "world/core/WorkerPool.h"
#include "world/level/WorldServicesSetUp.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IGameStateHost;
class CUIElement;
class CDamageListener;
class FrameHashRecorder;
class IDialogueManager;
class IMarineUpgradeManager;
class IMutationManager;
class IStatManager;
class ITriggerManager;
class CDeathListener;
class CEntity;
class CEntityArranger;
class CRoleIndex;
class CEntityFactory;
class CKeyBindings;
class CLevelObjectLoader;
class CNotificationCenter;
class CVectorMap;
class CEntityMover;
class CWorldCamera;
class CWorldCounters;
class CWorldDrawing;
class CWorldHudLink;
class CWorldReplay;
class CWorldSquad;
class ICommandable;
class IPointerPane;
class IWorldHud;
class IWorldInputHandler;
class CWorldServices;
class CUIParent;
class CControlGroups;
class CGameHud;
class CGameWorldInput;
class CLuaEventSubscriber;
class CMissionRunRecord;
class LevelScriptManager;
class CScriptBudgetShare;
class LevelSkinManager;

// The game state that runs a level (game-state kind 3): it owns every entity
// of the level, the level's geometry and managers, the camera and the AP and
// BP counters, and steps and draws the level.
//
// One class with one header; its definitions are split by concern, all in
// this folder (world/level):
//   GameWorld.cpp                construction, teardown, accessors, seams
//   GameWorldEntities.cpp        entity lists, registration, lookups, listeners
//   GameWorldEnter.cpp           entering the state
//   GameWorldLevel.cpp           building the level: scripts, skin, mission info,
//                                groups, the alien spawn rate
//   GameWorldTeardown.cpp        taking the level apart and its mission reports
//   GameWorldStep.cpp            the step: replay frame, input, camera, HUD
//   GameWorldStepSimulation.cpp  the simulation, ammunition, removing the dead
//   GameWorldFeedback.cpp        HUD notices, feedback waves, the pointer's drag
//   GameWorldCommandHelpers.cpp  grenade targets and safety, the selection index
//   GameWorldBuildSites.cpp      whether a building may stand somewhere
//   GameWorldForwards.cpp        the parts' operations under the world's names
//   GameWorldScriptApi*.cpp      the Lua objects a level script sees
// The player's input is its own class (world/input: GameWorldInput.h,
// GameWorldInput*.cpp) and so is the HUD (world/hud/GameHud.h). A new concern becomes a part the world owns,
// like those below, not another file of this class.
//
// Parts the world owns, each its own class:
//   draw/WorldCamera.h           the camera, the screen and the pointer on it, shake
//   core/WorkerPool.h            the "WORKER" threads of the parallel entity pass
//   replay/WorldReplay.h         the input queue, replays, the desync trace, frame hashes
//   core/WorldCounters.h         the AP and BP counters and the loading progress
//   draw/WorldDrawing.h          the drawing passes, decal layers, light map, level texture
//   hud/WorldHudLink.h           the HUD root, pointer pane, feedback waves, announcements,
//                                menus, and the scripts' hints (texts, highlights, guide arrows)
//   squad/WorldSquad.h           the player's marines, their slots, respawns and selection
//   arranger/LevelObjectLoader.h level objects from drawings, world files, export
// GameWorldForwards.cpp keeps their operations under the world's names where
// level scripts or other subsystems call them on the world.
//
// Entities see the world through IEntityWorld (core/EntityWorld.h), which the
// world implements under the same names; entity classes include that header,
// not this one.
//
// A world needs no window: built with a null application it is headless, with
// a fixed screen size (SetScreenSize), and every operation but Enter and the
// drawing runs without a GL context. Tests and CI build whole levels that way.
//
// Threads: everything runs on the main thread, except construction (on the
// "LOADWORLD" thread before the main thread sees the world) and the parallel
// entity pass, whose "WORKER" threads only call CEntity::ThreadedUpdate.
class CGameWorld : public CGameState,
                   public CUIProxy,
                   public CNotificationSubscriber,
                   public ILevelScriptHost,
                   public IEntityWorld,
                   public IMissionHost,
                   public IMapOwner
{
public:
    // Where the world's grid cells are this many units wide.
    static constexpr float kSpatialCellSize = 5.0f;

    // What a test hands the world's services (WorldServicesSetUp.h).
    using ServicesSetUp = WorldServicesSetUp;

    // Builds the whole level from the launch parameters (GameWorldLevel.cpp);
    // a level that cannot be built leaves the world built but failed
    // (HasFailed). application may be null (a headless world). loadProgress,
    // when given, receives the loading fraction (SetLoadProgress); it must
    // outlive the construction. The level loading screen reads it from the
    // main thread while the world is built on the loader's, hence the atomic.
    // No GL is used while the world is built. The services are made after
    // the world's own parts and before the level (see CWorldServices).
    CGameWorld(IGameStateHost* host, const CParamMap& params, std::atomic<float>* loadProgress = nullptr,
               const ServicesSetUp& setUp = nullptr);
    ~CGameWorld() override;
    CGameWorld(const CGameWorld&) = delete;
    CGameWorld& operator=(const CGameWorld&) = delete;

    // --- game-state slots -------------------------------------------------------------
    // Becoming the current state: GL state, the level texture, music, the
    // worker pool, the camera limit, the mouse and the entity draw switches.
    void Enter(int mode) override;
    // Deletes every entity (the destructor calls it).
    void Shutdown() override;
    void OnVideoModeChanged(bool fullscreen) override;
    // "UnlockUpgrade:<name>" = "Yes" unlocks that marine upgrade.
    void VisitParam(const std::string& key, const std::string& value) override;
    // HUD and key-binding events.
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // --- the camera (WorldCamera.h) -------------------------------------------------------
    // The camera, the screen it looks through and the pointer on it.
    CWorldCamera& GetCamera() { return *m_camera; }
    const CWorldCamera& GetCamera() const override { return *m_camera; }
    // The camera's operations under the names the entities and level
    // scripts call them by (GameWorldForwards.cpp).
    float GetInvCameraScale() const override;
    void ShakeCamera(float strength, int steps, const vect2f& position) override;
    // Centres on p with the whole map on screen around it; sets the target
    // (the step glides there); a glide to the entity at scale 10; targets
    // the rectangle's centre at a scale that fits it on screen.
    void ResetCamera(const vect2f& p);
    void MoveCameraTo(const vect2f& p, float scale, float speed, bool flag);
    void FocusCameraOn(const CEntity* entity);
    void FitCameraToRect(const rectf& rect);
    // The scale of every sprite drawn in the level ("BaseSpriteScale").
    float GetBaseSpriteScale() const override { return m_baseSpriteScale; }

    // --- entity lists (GameWorldEntities.cpp) ------------------------------------------
    // Takes ownership of a newly built entity: it waits in the pending list
    // (and is not stepped) until MergePendingEntities; OnAddedToWorld is called
    // at once; with insertIntoGrid it enters the spatial grid at once too.
    void AddEntity(CEntity* entity, bool insertIntoGrid) override;
    // Moves the pending entities into the main list, which stays in ascending
    // draw layer with older entities first among equal layers.
    void MergePendingEntities();
    int GetEntityCount() const { return static_cast<int>(m_entities.size()); }
    // Null outside 0 .. count - 1.
    CEntity* GetEntityByIndex(int index) const;
    const std::vector<CEntity*>& GetEntities() const override { return m_entities; }
    const std::vector<CEntity*>& GetPendingEntities() const override { return m_pendingEntities; }
    // The first entity of the main list, then of the pending list, with exactly that id.
    CEntity* GetEntityById(const std::string& id) const override;
    void KillEntity(const std::string& id) override;
    void NotifyMutationActivated(int mutation) override;
    void NotifyMutationDeactivated(int mutation) override;
    // Deletes every entity (main and pending), forgets their keys and roles,
    // empties the grid's cells, the selection and the death listeners (the
    // damage listeners stay).
    void ClearEntities();
    // Lays the spatial grid out anew over the map (cells of 5 units), empty.
    void RebuildSpatialGrid() override;

    // --- level objects (LevelObjectLoader.h) ---------------------------------------------------
    // Level drawings, world files, objects by class and the debug export.
    CLevelObjectLoader& GetLevelObjects() { return *m_levelObjects; }
    // The loader's, under the name the map arranger's "LoadSVG" calls it by.
    bool LoadObjectsSVG(const std::string& fileName);
    void DeleteAllEntities() { ClearEntities(); }
    // The makers of entity classes; the process-wide factory unless a test
    // sets its own (not owned; must outlive its use).
    void SetEntityFactory(CEntityFactory* factory) { m_entityFactory = factory; }
    CEntityFactory& GetEntityFactory() const override { return *m_entityFactory; }
    // The random map arranger, the scripts' "MapEntities".
    CEntityArranger& GetEntityArranger() { return *m_entityArranger; }

    // --- lookups by role (RoleIndex.h, GameWorldEntities.cpp) -----------------------------
    // Entities register their roles (capture points, bunkers, beacons, heal
    // bots, grenades ...) as they join the world; every role forgets an
    // entity as the world removes it.
    CRoleIndex& GetRoles() override { return *m_roles; }
    const CRoleIndex& GetRoles() const override { return *m_roles; }
    // The level scripts' registrations (Lua-bound): a null entity is
    // ignored; duplicates stay.
    void RegisterRaidTarget(CEntity* entity);
    void RegisterRespawnSource(CEntity* entity);
    // The capture points and the marines' grenades in flight, as they join
    // the world (a point the marines hold is listed as held too);
    // duplicates stay.
    void RegisterCapturePoint(CEntity* point) override;
    void RegisterGrenade(CEntity* grenade) override;
    // The entity of a key when it exists and is a T, else null.
    template <class T> T* FindEntityOfClass(int key) const
    {
        return dynamic_cast<T*>(m_handleTable.Find(key));
    }
    // The entity of a key when it exists and is a marine (IMarine), a
    // capture point (ICapturePoint) or a grenade (IGrenade), else null.
    CEntity* FindHuman(int key) const;
    CEntity* FindCapturePoint(int key) const;
    CEntity* FindGrenade(int key) const;
    // The role queries of RoleQueries.h under the world's names: every heal
    // bot of the owner killed; the nearest usable beacon (one that can serve
    // the kind, unless 0) and complete bunker of the player's team.
    void KillHealBotsOf(const CEntity* owner);
    CEntity* FindNearestTeleBeacon(const vect2f& point, int kind) const;
    CEntity* FindNearestBunker(const vect2f& point) const;
    // Recycles every building of the player's side of one class, named by
    // its building key ("Turret", "Mines", "ShieldProj" ...: one key per
    // class), in list order.
    void RecycleAllOfClass(const std::string& buildingKey);

    // --- listeners (GameWorldEntities.cpp) -------------------------------------------------
    void AddDeathListener(CDeathListener* listener) override;
    void RemoveDeathListener(CDeathListener* listener) override;
    void AddDamageListener(CDamageListener* listener) override;
    void RemoveDamageListener(CDamageListener* listener) override;
    // Every damage listener, in registration order. A listener that leaves
    // during the broadcast is not called again.
    void BroadcastDamage(CEntity* victim, int amount, int type, int attackerKey) override;
    void BroadcastDeath(int first, int second);
    int GetDamageListenerCount() const { return static_cast<int>(m_damageListeners.size()); }
    int GetDeathListenerCount() const { return static_cast<int>(m_deathListeners.size()); }

    // --- selection ---------------------------------------------------------------------------
    const std::vector<EHandle<>>& GetSelectedEntityHandles() const { return m_selection; }
    std::vector<EHandle<>>& GetSelection() { return m_selection; }
    // Removes the handles whose entity is gone, keeping the order of the rest;
    // true when any was removed.
    static bool PruneHandleList(std::vector<EHandle<>>& handles);

    // --- the worker threads (WorkerPool.h) ---------------------------------------------------
    // The pool of the parallel entity pass: set up on entry, run by the step.
    CWorkerPool& GetWorkers() { return *m_workers; }

    // --- AP and BP counters and the loading progress (WorldCounters.h) ----------------------------
    CWorldCounters& GetCounters() override { return *m_counters; }
    const CWorldCounters& GetCounters() const { return *m_counters; }
    // The counters' (IMissionHost), for the mission's managers that pay build points.
    void ChangeBuildPoints(int delta) override;

    // --- mission figures (GameWorldLevel.cpp) ------------------------------------------------------
    int GetStartingTeamSize() const;
    void SetStartingTeamSizeBase(int size) { m_startingTeamSizeBase = size; }
    int GetMaxHiveLevel() const override { return m_maxHiveLevel; }
    void SetMaxHiveLevel(int level) { m_maxHiveLevel = level; }
    float GetMaxSpawnRate() const override { return m_maxSpawnRate; }
    void SetSpawnRateScalingOn(bool on) { m_spawnRateScalingOn = on; }
    bool GetSpawnRateScalingOn() const { return m_spawnRateScalingOn; }
    // The world's own bus subscription: a berserk signal makes every current
    // BP count as in use.
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override;

    // --- level state -------------------------------------------------------------------------------
    int GetGameTime() const override { return m_gameTime; }
    // 0 before the start, 1 playing, 2 won, 3 lost.
    GameState GetGamePhase() const override { return m_gamePhase; }
    bool GetIsGameOver() const override { return m_gamePhase != GS_RUNNING; }
    std::string GetLevelFile() const override { return m_levelFile; }
    // The launch parameter's value; empty when missing.
    std::string GetStateParam(const std::string& key) const;
    // Marks the state failed, so that the level does not start; while it
    // plays, also ends it as lost: a failed level's scripts run no more, and
    // no other end would come.
    void ReportInitFailure() override;

    // --- what level scripts ask of the world -------------------------------------------------
    // Objectives, texts, statistics, research, mutations and the like are
    // bound to the services and parts that keep them (GameWorldScriptApiWorld.cpp);
    // a missing service makes its calls do nothing but log.

    // A line of the HUD's notice list, through the mutation manager that
    // keeps it; the log has it without one. Every notice of the game comes
    // this way.
    void AddNotice(const std::string& text, bool urgent) override;
    CLightMap& GetLightMap() override;
    CDecalLayer& GetSplatLayer() override;
    // Hands the message to the state below the world on the stack (the
    // state that opened it, also while the world is being taken apart);
    // nothing without a host or while the whole stack goes away.
    void SendMessageUp(const CParamMap& message) override;

    // --- owned parts ----------------------------------------------------------------------------------
    CVectorMap& GetVectorMap() override { return *m_vectorMap; }
    const CVectorMap& GetVectorMap() const override { return *m_vectorMap; }
    CSpatialGrid& GetSpatialGrid() override { return m_spatialGrid; }
    CEntityHandleTable& GetEntityHandleTable() override { return m_handleTable; }
    CKeyBindings& GetKeyBindings() { return *m_keyBindings; }
    CConstantManager& GetLevelParams() override { return m_levelParams; }
    CConstantManager& GetLevelRules() override { return m_levelRules; }

    // --- services of the neighbouring subsystems ------------------------------------------------------
    // The classes of higher folders the world reaches (WorldServices.h):
    // made with the world, destroyed with it, fixed in between.
    const CWorldServices& GetServices() const override { return *m_services; }
    // The level's notification bus, built with the world and destroyed with it.
    CNotificationCenter* GetNotificationCenter() const override { return m_notificationCenter.get(); }
    void PostNotification(NotificationType type, const std::string& text, const vect2f* position,
                          const std::string& text2) override;
    // The statistics manager's; nothing is recorded without one, and every
    // statistic reads 0.
    void ChangeStat(int statistic, float delta) override;
    float GetStat(int statistic) const override;
    void SetStat(int statistic, float value) override;
    // The marine upgrade manager's answer; false without one.
    bool GetIsUpgradeActive(int upgrade) const;
    // The level's managers among the services; each null without one.
    IDialogueManager* GetDialogueManager() const;
    IMutationManager* GetMutationManager() const;
    IMarineUpgradeManager* GetMarineUpgradeManager() const;
    IStatManager* GetStatManager() const;
    ITriggerManager* GetTriggerManager() const;
    // The program-wide recorder of frame hashes, made on first use.
    static FrameHashRecorder& GetFrameHashRecorder();

    // --- input, replays and frame hashes (WorldReplay.h) -----------------------------------
    // The input queue, its recording and playback, the level seed, the desync
    // trace and the frame hashes.
    CWorldReplay& GetReplay() { return *m_replay; }
    const CWorldReplay& GetReplay() const { return *m_replay; }
    // The input slots queue their records in the replay's input queue
    // (GameWorldForwards.cpp); the next step drains them.
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnMouseMove(uint16_t x, uint16_t y) override;
    void OnMouseWheel(int16_t x, int16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    // The world stands still while paused (a stopped replay pauses it).
    bool GetIsPaused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    void SetGameTime(int time) { m_gameTime = time; }

    // --- the step and the simulation --------------------------------------------------------------
    // GameWorldStep.cpp (the step: replay frame, input, camera, HUD) and
    // GameWorldStepSimulation.cpp (the simulation, ammunition, movement).
    // One step of dt ms (16 from the stack), in a fixed order: the replay
    // frame, the due input, the game clock, the desync trace, then (unless
    // the game menu is open) the camera, the audio listener, the simulation
    // (unless paused or the platform overlay is open), the end of the
    // mission and the pointer targets; then the HUD. Nothing happens while a
    // replay is held paused. Always true.
    bool Update(int dt) override;
    // The level itself for dt ms (a tenth with slow motion): clocks, spawn
    // rate, respawns, ammunition, the chopper price, the attack planner, the
    // parallel and serial entity passes, merge, movement, removal of the
    // dead and the per-level managers.
    void UpdateSimulation(int dt);
    // Simulation time in ms: it stands still while paused and runs at a tenth
    // in slow motion, unlike the game time of the input records.
    int GetSimTime() const override { return m_simTime; }
    void SetSlowMotion(bool on) { m_slowMotion = on; }
    bool GetSlowMotion() const { return m_slowMotion; }
    // The platform overlay is open: the simulation stands still.
    void SetOverlayActive(bool active) { m_overlayActive = active; }
    void SetGamePhase(GameState phase) { m_gamePhase = phase; }
    // 2 while a selection rectangle is dragged (no edge scrolling then).
    void SetDragState(int state) { m_dragState = state; }
    float GetAlienSpawnRate() const { return m_alienSpawnRate; }

    // A short text rising from a map point, coloured by kind; kinds 5, 6 and 7
    // are held back near a recent text of their kind.
    void AddFloatingText(const vect2f& pos, const std::string& text, int kind) override;

    // Makes the entity the selection; null (nothing changed) when it takes
    // no orders.
    ICommandable* SelectEntity(CEntity* entity);

    // --- the squad (WorldSquad.h) ----------------------------------------------------------------
    // The squad slots, respawns, reinforcements, the marine price and chopper strikes.
    CWorldSquad& GetSquad() { return *m_squad; }
    const CWorldSquad& GetSquad() const { return *m_squad; }

    // Seams to the HUD and the input handlers; neither is owned, and each may
    // be null (its part is skipped).
    void SetHud(IWorldHud* hud) { m_hud = hud; }
    IWorldHud* GetHud() const { return m_hud; }
    void SetInputHandler(IWorldInputHandler* handler) { m_inputHandler = handler; }

    // --- level drawing (WorldDrawing.h) -----------------------------------------------------------
    // The passes, their switches and layers, and what the pointer shows.
    CWorldDrawing& GetDrawing() { return *m_drawing; }
    // The whole in-level picture (the drawing's), main thread.
    bool Draw(int elapsedMs) override;
    // One more piece of the cached level texture; true while work is left
    // (the level-loading state calls it until done).
    bool PrepareLevelTexture();

    // --- level set-up and teardown (GameWorldLevel.cpp, GameWorldTeardown.cpp) --------------
    // Loads a level or difficulty script: its "MapSkinFilename", its mission
    // information, then its "MapGenScript", which builds the map. Any failure
    // marks the world failed; success starts the level (GS_RUNNING).
    void LoadLevelScript(const std::string& path);
    // Runs one more ".lua" file of the data in a Lua state of its own, kept
    // (even when it failed) in GetAdditionalScripts for the step to update.
    void LoadAdditionalLUAFile(const std::string& path) override;
    // Puts the per-level state back to its start.
    void ResetLevelState();
    // Calls the level script's Level[name] with the position; false when it is
    // no function or raised (logged).
    bool CallLevelFunctionAt(const std::string& name, const vect2f& position);
    bool CallLevelFunction(const std::string& name);
    // The level table's mission information: "Parameters" and "Rules" into the
    // level parameters and rules, then the team size, hive level, spawn rate
    // and starting build points they give.
    void LoadMissionInfo();
    // The simulation's last per-level managers: the level script, then each
    // additional script; one that asked to end is dropped instead.
    void UpdateLevelScripts(int dt);
    // After a step: a level whose scripts spent the step's whole budget in
    // kSpentStepsToEnd of the last kScriptBudgetWindow steps ends as lost,
    // its scripts stopped, with the budget's message in the log.
    void NoteScriptBudget(bool spent);
    LevelScriptManager& GetLevelScriptManager() override { return *m_levelScript; }
    // The one budget the level's scripts share within a step of the
    // simulation (the level script, the additional ones, and the events the
    // step posts to them).
    CScriptBudgetShare& GetScriptBudget() { return *m_scriptBudget; }
    // The level ends when its scripts spend the whole of it in most of the
    // last steps: a script that does so step after step holds up every
    // frame, and one that rests now and then does nearly as much. A level's
    // own work never comes near it step after step.
    static constexpr int kScriptBudgetWindow = 60;
    static constexpr int kSpentStepsToEnd = kScriptBudgetWindow / 2 + 1;
    std::vector<std::shared_ptr<LevelScriptManager>>& GetAdditionalScripts() { return m_additionalScripts; }
    LevelSkinManager& GetLevelSkinManager() { return *m_skinScript; }
    CControlGroups& GetControlGroups() { return *m_controlGroups; }
    // This run's seed text, game id, start report and marine price.
    CMissionRunRecord& GetGameRecord() { return *m_missionRecord; }
    // The option "debug", read when the level state is reset.
    bool GetDebugMode() const { return m_debugMode; }
    // Sends one mission event (MissionEventType) with this run's details to
    // the event reporter; nothing without one.
    void ReportMissionEvent(int type);
    // "Campaign", "Debug" and "Custom", those that apply, comma-separated.
    std::string GetReportFlags() const;
    // The mission's view of the world (IMissionHost).
    IEntityWorld& GetEntityWorld() override { return *this; }
    const CParamMap& GetLaunchParams() const override { return GetParams(); }
    void RecordOutcome(bool won) override;

    // --- the player's orders and the HUD (GameWorldInput*.cpp, GameHud*.cpp) -----------------
    // The world's side of the HUD (WorldHudLink.h): its root, pointer pane,
    // feedback, announcements, menus and menu lock.
    CWorldHudLink& GetHudLink() override { return *m_hudLink; }
    const CWorldHudLink& GetHudLink() const { return *m_hudLink; }
    // The HUD root the draw shows and the input looks widgets up in; may be
    // null (the link's, under the name the other subsystems use).
    CUIParent* GetUIRoot() const;
    IWorldInputHandler* GetInputHandler() const { return m_inputHandler; }
    // The world's own player input and HUD, attached as its input handler and
    // HUD at construction (tests may attach fakes in their place). The HUD is
    // built from its screen file as the level is built (its widgets reach GL
    // at their first draw).
    CGameWorldInput& GetPlayerInput() { return *m_playerInput; }
    CGameHud& GetGameHud() { return *m_gameHud; }

    // ILevelScriptHost: the game's Lua API in a fresh script state, and the
    // scripts' event subscriptions on the world's bus.
    void RegisterScriptApi(LevelScriptManager& manager) override;
    void SubscribeToNotification(LuaNotificationDelegate& delegate, int type) override;
    void UnsubscribeFromNotifications(LuaNotificationDelegate& delegate) override;

private:
    // The construction after the owned parts exist, in its fixed order.
    void BuildLevel(const ServicesSetUp& setUp);
    void ChooseLevelScript();
    // The level as the player leaves it: reports and the mission outcome.
    void ReportLeavingMission();

    std::unique_ptr<LevelSkinManager> m_skinScript;
    std::unique_ptr<CControlGroups> m_controlGroups;
    // Each script state holds it too: it counts their memory until they close.
    std::shared_ptr<CScriptBudgetShare> m_scriptBudget;
    // One bit per step of the last kScriptBudgetWindow, the newest lowest:
    // whether the scripts spent the step's whole budget.
    uint64_t m_spentScriptSteps = 0;
    std::unique_ptr<LevelScriptManager> m_levelScript;
    std::vector<std::shared_ptr<LevelScriptManager>> m_additionalScripts;
    std::unique_ptr<CMissionRunRecord> m_missionRecord;
    // One bus subscriber per script delegate.
    std::vector<std::unique_ptr<CLuaEventSubscriber>> m_scriptSubscribers;
    bool m_debugMode = false;
    std::unique_ptr<CGameWorldInput> m_playerInput;
    std::unique_ptr<CGameHud> m_gameHud;

    void DrainInputQueue();
    void PlaceAudioListener();
    void UpdateEndOfGame(int dt);
    void RefreshHudCounters();
    void UpdateAmmunition(int dt);
    void ShowFastRearm();
    void RemoveDeadEntities();
    bool IsBuffOn(const char* buff) const;
    void ResendMousePosition();

    vect2f GetMapSize() const;

    std::unique_ptr<CWorldCamera> m_camera;

    // --- entities
    CEntityHandleTable m_handleTable;
    CSpatialGrid m_spatialGrid;
    std::vector<CEntity*> m_entities;        // owned
    std::vector<CEntity*> m_pendingEntities; // owned
    std::vector<unsigned char> m_deadMarks;  // RemoveDeadEntities's, one per main-list entity
    CFetchAlong m_serialFetch;               // the serial pass's: entities not updated ahead
    std::unique_ptr<CRoleIndex> m_roles;
    std::vector<CDeathListener*> m_deathListeners;
    std::vector<CDamageListener*> m_damageListeners;
    std::vector<EHandle<>> m_selection;

    std::unique_ptr<CWorkerPool> m_workers;
    std::unique_ptr<CEntityMover> m_mover;

    float m_baseSpriteScale;

    // --- counters and level state
    int m_gameTime = 0;
    GameState m_gamePhase = GS_NOT_STARTED;
    std::unique_ptr<CWorldCounters> m_counters;
    int m_startingTeamSizeBase = 5;
    int m_maxHiveLevel = 0;
    float m_maxSpawnRate = 30.0f;
    bool m_spawnRateScalingOn = true;
    std::string m_levelFile;

    std::unique_ptr<CWorldReplay> m_replay;
    bool m_paused = false;

    // --- owned parts
    std::unique_ptr<CKeyBindings> m_keyBindings;
    CConstantManager m_levelParams;
    CConstantManager m_levelRules;
    std::unique_ptr<CVectorMap> m_vectorMap;

    std::unique_ptr<CWorldDrawing> m_drawing;
    std::unique_ptr<CWorldHudLink> m_hudLink;

    // --- the bus and the services
    std::unique_ptr<CNotificationCenter> m_notificationCenter;
    std::unique_ptr<CWorldServices> m_services;

    // --- the step, the simulation and the squad
    int m_simTime = 0;
    bool m_slowMotion = false;
    bool m_overlayActive = false;
    float m_alienSpawnRate = 0.0f;
    int m_dragState = 0;
    int m_startReportCountdown = 5000;
    std::vector<FloatingTextRepeat> m_floatingTextRepeats;
    std::unique_ptr<CWorldSquad> m_squad;
    IWorldHud* m_hud = nullptr;
    IWorldInputHandler* m_inputHandler = nullptr;
    CEntityFactory* m_entityFactory;
    std::unique_ptr<CEntityArranger> m_entityArranger;
    std::unique_ptr<CLevelObjectLoader> m_levelObjects;

    // --- mission rules on the world's side -------------------------------------------------
    // GameWorldForwards.cpp, GameWorldLevel.cpp and GameWorldBuildSites.cpp; the
    // squad slots and the marine spawn panel are the squad's (WorldSquad.h),
    // the build points the counters' (WorldCounters.h). The attack director is
    // the aliens' (IAttackDirector), the campaign buffs and purchase buttons
    // the human side's (ICampaignBuffs), the end of the mission, the lockdown
    // and pushback the mission's (IMissionEnd), all services; the point
    // queries are RoleQueries.h's.
public:
    // The mission's (IMissionEnd), under the name the capture points call it
    // by; without the mission's rules no point is taken back.
    bool GetIsPushbackAllowed() const override;
    // A new maximum spawn rate; every running spawn order stops, so the
    // director hands out new ones at the new rate.
    void SetSpawnRate(float rate) override;
    // The rate the director aims at this step (maximum x the mutations'
    // factor while scaling is on).
    float GetEffectiveSpawnRate() const override { return m_alienSpawnRate; }

    // Whether a building of the radius may stand at the position: no wall
    // touched, not inside a wall, no live building within the two radii
    // (blocker receives the first such building, else null).
    bool GetIsBuildSiteFree(const vect2f& position, float radius, CEntity** blocker);

    // --- mission end, feedback and small services -------------------------------------------
    // GameWorldFeedback.cpp (HUD notices,
    // feedback waves, the pointer's drag state),
    // GameWorldCommandHelpers.cpp (grenade targets and safety, the selection
    // index) and GameWorldForwards.cpp (the mission's end under the world's
    // names); the statistics overlay is the drawing's
    // (WorldDrawingStatsOverlay.cpp).
public:
    // The mission's end (IMissionEnd), under the names level scripts and
    // triggers call it by. Without the mission's rules a level still ends
    // (phase and reports, unannounced and with no result message).
    void GameOver(bool won) override;
    void CheckAllPoints(CEntity* entity);

    // The enemies a grenade aimed at the centre hits, appended in grid order.
    void FindGrenadeTargets(const vect2f& centre, float queryRadius, std::vector<EHandle<>>& targets);
    // No grenade in flight threatens the position; forgets grenades that are gone.
    bool GetIsSafeFromGrenades(const vect2f& position);
    // The entity's place in the selection, or kNotSelected.
    static constexpr unsigned kNotSelected = ~0u;
    unsigned GetSelectionIndex(const CEntity* entity) const;

    // The capture points mark themselves for the player through it.
    PointerHandle AddPointerNotice(CEntity* entity, int kind) override;
    // A mouse motion: positions, the drag state (a press held over 1000 ms or
    // moved over 3 pixels becomes a box selection) and the pointer-over-HUD flag.
    void OnMouseMotion(uint16_t x, uint16_t y);
    // The left button went down at the pointer (drag state 1) or came up (0).
    void OnSelectPress(bool down);
    int GetDragState() const { return m_dragState; }

private:
    vect2f m_pressWorldPos;
    int m_pressTime = 0;
};
