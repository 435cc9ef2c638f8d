#pragma once

#include "engine/Vect2f.h"

#include <functional>
#include <unordered_map>
#include <vector>

class CEntity;
class CEntityHandleTable;

// The roles by which the world and its entities look entities up.
enum EntityRole
{
    ER_CAPTURE_POINT,  // every capture point (an ICapturePoint)
    ER_HELD_POINT,     // the capture points the marines hold now
    ER_GRENADE,        // the marines' grenades in flight (an IGrenade)
    ER_RAID_TARGET,    // what alien raids may pick besides the marines' points
    ER_RESPAWN_SOURCE, // where marines may come back besides bunkers, beacons and points
    ER_BUNKER,         // the marines' bunkers (an IHumanBuilding)
    ER_TELE_BEACON,    // teleport beacons (an ITeleBeacon and IHumanBuilding)
    ER_HEAL_BOT,       // heal bots (an IHealBot)
    ER_ALIEN_MINE,     // alien mines: a new one is not spawned beside another
    ER_BULWARK,        // bone bulwarks: likewise
    ER_TOWABLE,        // what a marine can tow (an ITowable): crates and pods
    ER_GUARDIAN_BASE,  // guardian bases (a CGuardianBase): capture points and tower hardpoints
    ER_COUNT
};

// Lists of entities by role, one index per world: an entity class registers
// itself under its roles as it joins the world (a capture point as
// ER_CAPTURE_POINT, a bunker as ER_BUNKER ...), and the world finds them by
// role instead of a registry and a search per class.
//
// Each role's list keeps registration order, which every iteration and every
// tie of a nearest search follows, so results never depend on anything but
// the order the level made its entities in. Entries are handle keys: an
// entity that left the world (the world calls Forget as it removes one) is
// no longer listed anywhere, and one deleted some other way is skipped.
// Registering twice lists twice.
//
// Main thread only.
class CRoleIndex
{
public:
    explicit CRoleIndex(const CEntityHandleTable& handles);

    void Register(EntityRole role, const CEntity* entity);
    // Every entry of the entity leaves the role's list; the rest keep their order.
    void Unregister(EntityRole role, const CEntity* entity);
    bool Has(EntityRole role, const CEntity* entity) const;
    // The entity left the world: it leaves every list.
    void Forget(const CEntity* entity);
    // Every list emptied.
    void Clear();
    // The role's list emptied; the entities keep their other roles.
    void Clear(EntityRole role);

    // The role's handle keys, in registration order.
    const std::vector<int>& GetKeys(EntityRole role) const { return m_keys[role]; }
    bool IsEmpty(EntityRole role) const { return m_keys[role].empty(); }
    // The role's entities that still exist, in registration order.
    std::vector<CEntity*> GetEntities(EntityRole role) const;
    // Of the role's entities that the filter accepts (all when it is null),
    // the one nearest to the point by squared distance; the first
    // registered wins a tie. Null when none is accepted.
    CEntity* FindNearest(EntityRole role, const vect2f& point,
                         const std::function<bool(CEntity*)>& accept = nullptr) const;

private:
    const CEntityHandleTable& m_handles;
    std::vector<int> m_keys[ER_COUNT];
    // The roles each registered key holds, one bit per role, so that Forget
    // looks only at the lists that hold it.
    std::unordered_map<int, unsigned> m_rolesOf;
};
