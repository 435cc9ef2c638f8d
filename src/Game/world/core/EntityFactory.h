#pragma once

#include "engine/Vect2f.h"
#include "world/core/ScriptClassRegistry.h"
#include "world/core/ScriptEntityTypes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CEntity;
class CGameWorld;
class IEntityWorld;
class CWorldServices;

// What a maker gets to build one entity from level data: the world it lives
// in, its start position, and the variant the class name selected (the kind
// of a tower hardpoint, the upgrade number of a tech station; 0 otherwise).
struct EntitySpawn
{
    IEntityWorld* world = nullptr;
    vect2f position;
    int variant = 0;
};

// Builds entities by class name: level drawings, world files and the random
// map arranger all name their objects by class text, and every subsystem that
// owns entity classes (marines, human buildings, aliens, mission objects)
// registers a maker for each of its classes here at start-up. Nothing here
// knows any of those classes, so adding one never touches the factory.
//
// It also holds the service makers: each subsystem folder above the world
// registers one that puts its per-level services (the human side, the
// upgrade and mutation managers, statistics, effects ...) into a new world's
// CWorldServices, before the world builds its level. app/ registers every
// folder's makers at start-up (RegisterHumanClasses and its siblings).
//
// And it holds the entity classes level scripts see (CScriptClassRegistry),
// which the same functions register: the folder that builds a class binds it.
// Each script state a world makes binds the script classes of the world's
// factory at that moment (the level script's state is made with the world).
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

    // Puts a subsystem's services into a new world's services. The world's own
    // parts exist when it runs (bus, map, level parameters, the launch
    // parameters); its level does not yet. Makers run in registration order.
    using ServiceMaker = std::function<void(CGameWorld&, CWorldServices&)>;
    void RegisterServiceMaker(ServiceMaker maker);
    // Tests that register makers on the process's factory take out only
    // their own afterwards (the game's makers registered before them stay):
    // note the count before, drop what came after it.
    std::size_t GetServiceMakerCount() const { return m_serviceMakers.size(); }
    void DropServiceMakersAfter(std::size_t count)
    {
        if (count < m_serviceMakers.size())
            m_serviceMakers.resize(count);
    }
    void MakeServices(CGameWorld& world, CWorldServices& services) const;

    // The entity classes of the level script API.
    CScriptClassRegistry& GetScriptClasses() { return m_scriptClasses; }
    const CScriptClassRegistry& GetScriptClasses() const { return m_scriptClasses; }
    // The types GameWorld:CreateEntity makes, registered by the same folders.
    CScriptEntityTypes& GetScriptEntityTypes() { return m_scriptEntityTypes; }
    const CScriptEntityTypes& GetScriptEntityTypes() const { return m_scriptEntityTypes; }

private:
    struct Entry
    {
        Maker maker;
        AfterAdd afterAdd;
    };
    std::map<std::string, Entry> m_entries;
    std::vector<ServiceMaker> m_serviceMakers;
    CScriptClassRegistry m_scriptClasses;
    CScriptEntityTypes m_scriptEntityTypes;
};
