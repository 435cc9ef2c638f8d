/*
 * Keeps a map from type name to maker function and runs the matching maker when a script asks for
 * an entity by name. Makers can finish through AddScriptEntity, which names the entity and hands
 * it to the world.
 */
#include "world/core/ScriptEntityTypes.h"

#include "engine/Log.h"
#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

bool CScriptEntityTypes::Register(const std::string& typeName, Maker maker)
{
    if (typeName.empty() || !maker)
    {
        CLog::GetInstance().Printf(
            "CScriptEntityTypes: refused a script entity type without a name or maker");
        return false;
    }
    // emplace leaves an existing entry alone, so the first maker registered under a name stays.
    if (!m_makers.emplace(typeName, std::move(maker)).second)
    {
        CLog::GetInstance().Printf("CScriptEntityTypes: the type %s is already registered", typeName.c_str());
        return false;
    }
    return true;
}

void CScriptEntityTypes::Unregister(const std::string& typeName)
{
    m_makers.erase(typeName);
}

bool CScriptEntityTypes::IsRegistered(const std::string& typeName) const
{
    return m_makers.count(typeName) != 0;
}

CEntity* CScriptEntityTypes::Create(const std::string& typeName, const ScriptEntityOrder& order) const
{
    const auto it = m_makers.find(typeName);
    // Makers may use the world unchecked, as AddScriptEntity does, so an order without one stops
    // here.
    if (it == m_makers.end() || !order.world)
        return nullptr;
    return it->second(order);
}

CEntity* CScriptEntityTypes::CreateSpawnerAttack(IEntityWorld& world, const vect2f& from,
                                                 const vect2f& to) const
{
    // Calling an empty std::function would throw, hence the test.
    return m_spawnerAttack ? m_spawnerAttack(world, from, to) : nullptr;
}

CEntity* AddScriptEntity(const ScriptEntityOrder& order, CEntity* entity)
{
    if (!entity)
        return nullptr;
    entity->SetName(order.name);
    order.world->AddEntity(entity, false);
    return entity;
}
