#pragma once

#include "engine/Vect2f.h"
#include "world/core/ScriptClassRegistry.h"
#include "world/core/ScriptEntityTypes.h"

#include <functional>
#include <map>
#include <string>

class CEntity;
class IEntityWorld;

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
// knows any of those classes, so adding one never touches the factory. (A
// folder's per-level services have makers of their own beside the level,
// world/level/ServiceMakers.h, since a service is built on the level itself.)
//
// It also holds the entity classes level scripts see (CScriptClassRegistry),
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
    CScriptClassRegistry m_scriptClasses;
    CScriptEntityTypes m_scriptEntityTypes;
};
