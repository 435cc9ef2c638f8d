#pragma once

#include "engine/Vect2f.h"

#include <functional>
#include <map>
#include <string>

class CEntity;
class IEntityWorld;

// What a level script asked for with GameWorld:CreateEntity.
struct ScriptEntityOrder
{
    IEntityWorld* world = nullptr;
    std::string name;
    vect2f position;
    // The radius of a marker, of a pack of brutes; unused by the rest.
    float value = 5.0f;
};

// The entity types level scripts create by name ("Marine", "DummyTarget",
// "SpawnPoint" ...), and the few other script requests that need a class of
// a folder above the world. The folder that owns a class registers its
// types beside its script classes (RegisterHumanScriptClasses and its
// siblings), so the world's script API names no class of theirs.
//
// A maker adds what it makes to the world itself (it knows whether its
// entities join the grid at once, or whether it makes several) and returns
// the entity the script receives, or null where the script gets nil even
// though something was made ("SpawnPoint", "Brutes").
//
// Registration at start-up on the main thread; lookups from the script API
// on the main thread. No lock.
class CScriptEntityTypes
{
public:
    using Maker = std::function<CEntity*(const ScriptEntityOrder&)>;
    // A walking tower spawner at from, on its way along the map's path to to;
    // added to the world and returned (null when it cannot be made).
    using SpawnerAttackMaker = std::function<CEntity*(IEntityWorld&, const vect2f& from, const vect2f& to)>;

    // False (logged) for an empty name, a missing maker or a name already
    // taken.
    bool Register(const std::string& typeName, Maker maker);
    void Unregister(const std::string& typeName);
    bool IsRegistered(const std::string& typeName) const;
    // Names are compared exactly: "marine" is no type. Null for an unknown
    // type (nothing made) and for the types that give the script nothing.
    CEntity* Create(const std::string& typeName, const ScriptEntityOrder& order) const;

    void SetSpawnerAttackMaker(SpawnerAttackMaker maker) { m_spawnerAttack = std::move(maker); }
    // Null without a maker.
    CEntity* CreateSpawnerAttack(IEntityWorld& world, const vect2f& from, const vect2f& to) const;

private:
    std::map<std::string, Maker> m_makers;
    SpawnerAttackMaker m_spawnerAttack;
};

// The makers' common ending: names the entity (an empty name too),
// adds it to the world (outside the grid until the next step) and returns
// it; null stays null.
CEntity* AddScriptEntity(const ScriptEntityOrder& order, CEntity* entity);

// The maker of a type that is one class built at the position and returned.
template <class T> CEntity* MakeScriptEntity(const ScriptEntityOrder& order)
{
    return AddScriptEntity(order, new T(order.world, order.position));
}
