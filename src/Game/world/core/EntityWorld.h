#pragma once

#include "engine/Vect2f.h"
#include "script/NotificationType.h"
#include "world/core/PointerHandle.h"

#include <string>
#include <vector>

class CConstantManager;
class CDamageListener;
class CDecalLayer;
class CDeathListener;
class CEntity;
class CEntityFactory;
class CEntityHandleTable;
class CLightMap;
class CNotificationCenter;
class CRoleIndex;
class CSpatialGrid;
class CVectorMap;
class CWorldServices;

// The world as its entities see it: what a unit, alien, building, effect or
// mission object asks of the level it lives in. Entity classes include this
// header, never GameWorld.h, so that the world's own concerns (camera, HUD,
// input, drawing, replays) can change without rebuilding every entity.
//
// CGameWorld implements it under the same names. A class that needs more of
// the world than this reaches it through the services (GetServices: the
// mutation and upgrade managers, statistics, objectives, effects, the human
// side), or, when the world itself must do it, through a new operation here.
//
// Threads: everything runs on the main thread, except what the parallel
// entity pass may read from CEntity::ThreadedUpdate (the grid with the
// worker's slot, the map's queries, the clocks); nothing here may be changed
// from there.
class IEntityWorld
{
public:
    // --- entities ------------------------------------------------------------------
    // Every live entity by its key (EHandle looks up here).
    virtual CEntityHandleTable& GetEntityHandleTable() = 0;
    // Entities by the cells their circles cover, for area queries.
    virtual CSpatialGrid& GetSpatialGrid() = 0;
    // Entities by role (capture points, bunkers, beacons ...): an entity
    // registers its roles as it joins the world.
    virtual CRoleIndex& GetRoles() = 0;
    virtual const CRoleIndex& GetRoles() const = 0;
    // Every entity the world steps, in its order (not those added since the
    // last merge).
    virtual const std::vector<CEntity*>& GetEntities() const = 0;
    // Takes ownership of a newly built entity: it is stepped from the next
    // merge on; OnAddedToWorld is called at once; with insertIntoGrid it is
    // found by area queries at once too.
    virtual void AddEntity(CEntity* entity, bool insertIntoGrid) = 0;
    // A capture point and a marine's grenade in flight enter the world's
    // lists as they join the world (the role index's ER_CAPTURE_POINT, with
    // ER_HELD_POINT while the marines hold it, and ER_GRENADE); registering
    // twice lists twice.
    virtual void RegisterCapturePoint(CEntity* point) = 0;
    virtual void RegisterGrenade(CEntity* grenade) = 0;
    // The first entity with exactly that id (level "id" or "#N"), or null.
    virtual CEntity* GetEntityById(const std::string& id) const = 0;
    // Kills the entity of that id; nothing when there is none.
    virtual void KillEntity(const std::string& id) = 0;
    // The makers of this level's entity classes, for an entity that builds
    // another by class name (a point its hive or bunker).
    virtual CEntityFactory& GetEntityFactory() const = 0;

    // --- the level ---------------------------------------------------------------------
    // Walls, floors, raycasts and path search.
    virtual CVectorMap& GetVectorMap() = 0;
    virtual const CVectorMap& GetVectorMap() const = 0;
    // The level's named rules and parameters (the level table's "Rules" and
    // "Parameters", changed by scripts).
    virtual CConstantManager& GetLevelRules() = 0;
    virtual CConstantManager& GetLevelParams() = 0;
    // The game time of the input records, in ms.
    virtual int GetGameTime() const = 0;
    // The simulation's time in ms: still while paused, slower in slow motion.
    virtual int GetSimTime() const = 0;
    // True before the level started and once it is won or lost.
    virtual bool GetIsGameOver() const = 0;
    // The aliens' spawn rate: the level's maximum, and the rate aimed at
    // this step (the maximum scaled by the mutations while scaling is on).
    virtual float GetMaxSpawnRate() const = 0;
    virtual float GetEffectiveSpawnRate() const = 0;
    // Whether the aliens may take back points the marines hold now.
    virtual bool GetIsPushbackAllowed() const = 0;

    // --- events and services ------------------------------------------------------------
    // The level's notification bus; posting delivers at once.
    virtual CNotificationCenter* GetNotificationCenter() const = 0;
    virtual void PostNotification(NotificationType type, const std::string& text, const vect2f* position,
                                  const std::string& text2) = 0;
    // The classes of higher folders this level has (WorldServices.h); any of
    // them may be missing.
    virtual const CWorldServices& GetServices() const = 0;
    // The statistics manager's values; without one nothing is recorded and
    // every statistic reads 0.
    virtual void ChangeStat(int statistic, float delta) = 0;
    virtual float GetStat(int statistic) const = 0;

    // --- damage and death listeners ---------------------------------------------------------
    // Registration order is the order of the calls; a listener that leaves
    // during a broadcast is not called again.
    virtual void AddDamageListener(CDamageListener* listener) = 0;
    virtual void RemoveDamageListener(CDamageListener* listener) = 0;
    virtual void AddDeathListener(CDeathListener* listener) = 0;
    virtual void RemoveDeathListener(CDeathListener* listener) = 0;
    // Every damage listener learns of the hit (CEntity::Damage calls it).
    virtual void BroadcastDamage(CEntity* victim, int amount, int type, int attackerKey) = 0;

    // --- looks and feedback (main thread) ------------------------------------------------------
    // The scale of every sprite in the level ("BaseSpriteScale").
    virtual float GetBaseSpriteScale() const = 0;
    // World units per screen pixel at the camera's present zoom.
    virtual float GetInvCameraScale() const = 0;
    virtual void ShakeCamera(float strength, int steps, const vect2f& position) = 0;
    // A short text rising from a map point, coloured by kind.
    virtual void AddFloatingText(const vect2f& pos, const std::string& text, int kind) = 0;
    // A line of the HUD's notice list.
    virtual void AddNotice(const std::string& text, bool urgent) = 0;
    // The level's dynamic lights: flames and explosions light the ground
    // around them, following their entity or fading over a lifetime.
    virtual CLightMap& GetLightMap() = 0;
    // The floor's blood, poison and scorch marks: they stay for the level
    // within the player's splatter budget, the oldest beyond it fading first.
    virtual CDecalLayer& GetSplatLayer() = 0;
    // An edge pointer of that kind (PointerTypes.h) towards the entity in
    // the HUD's pointer pane; an empty handle without the pane.
    virtual PointerHandle AddPointerNotice(CEntity* entity, int kind) = 0;

    // --- the aliens' hives -----------------------------------------------------------------------
    // The highest level a hive on a capture point may reach in this level.
    virtual int GetMaxHiveLevel() const = 0;

protected:
    // Entities never own or delete their world.
    ~IEntityWorld() = default;
};
