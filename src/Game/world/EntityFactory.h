#pragma once

#include "engine/Vect2f.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CEntity;
class CGameWorld;
class IHumanForces;
class IUpgradeUnlocker;

// What a maker gets to build one entity from level data: the world it lives
// in, its start position, and the variant the class name selected (the kind
// of a tower hardpoint, the upgrade number of a tech station; 0 otherwise).
struct EntitySpawn
{
    CGameWorld* world = nullptr;
    vect2f position;
    int variant = 0;
};

// Builds entities by class name: level drawings, world files and the random
// map arranger all name their objects by class text, and every subsystem that
// owns entity classes (marines, human buildings, aliens, mission objects)
// registers a maker for each of its classes here at start-up. Nothing here
// knows any of those classes, so adding one never touches the factory.
//
// The process-wide instance is the one worlds use unless given another;
// tests build their own with fakes.
//
// Registration happens at start-up on the main thread; lookups come from
// world construction. No lock.
class CEntityFactory
{
public:
    // Builds the entity (not yet loaded or added to the world); null when the
    // maker declines (it logs why).
    using Maker = std::function<CEntity*(const EntitySpawn&)>;
    // Runs after the world has taken the new entity: class follow-ups that
    // need it in the world (a player's marine joins the respawn list).
    using AfterAdd = std::function<void(CEntity*)>;

    static CEntityFactory& GetInstance();

    // False (logged) for an empty name, a missing maker or a name already
    // taken: two subsystems claiming one class is a fault to see at once.
    bool Register(const std::string& className, Maker maker, AfterAdd afterAdd = nullptr);
    void Unregister(const std::string& className);
    bool IsRegistered(const std::string& className) const;

    // Null when the class has no maker or the maker declines.
    CEntity* Create(const std::string& className, const EntitySpawn& spawn) const;
    // The class's follow-up, when it has one.
    void RunAfterAdd(const std::string& className, CEntity* entity) const;

    // The human side (marines, chopper, crates) is one object per world, made
    // before the world builds its level so that a level's marine spawn can
    // place the squad. Null when no maker is set (the squad is skipped).
    using HumanForcesMaker = std::function<std::unique_ptr<IHumanForces>(CGameWorld&)>;
    void SetHumanForcesMaker(HumanForcesMaker maker) { m_humanForcesMaker = std::move(maker); }
    std::unique_ptr<IHumanForces> MakeHumanForces(CGameWorld& world) const;

    // The marine upgrades' lock and unlock, likewise made before the level:
    // the launch parameters that lock and unlock upgrades are read while it
    // is built. Null when no maker is set (those parameters do nothing).
    using UpgradeUnlockerMaker = std::function<std::unique_ptr<IUpgradeUnlocker>(CGameWorld&)>;
    void SetUpgradeUnlockerMaker(UpgradeUnlockerMaker maker) { m_upgradeUnlockerMaker = std::move(maker); }
    std::unique_ptr<IUpgradeUnlocker> MakeUpgradeUnlocker(CGameWorld& world) const;

private:
    struct Entry
    {
        Maker maker;
        AfterAdd afterAdd;
    };
    std::map<std::string, Entry> m_entries;
    HumanForcesMaker m_humanForcesMaker;
    UpgradeUnlockerMaker m_upgradeUnlockerMaker;
};
