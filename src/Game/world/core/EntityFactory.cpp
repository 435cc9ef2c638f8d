/*
 * Maps class names to a maker and an optional follow-up. Create and RunAfterAdd each look the name
 * up afresh, and an unknown name yields null or does nothing.
 */
#include "world/core/EntityFactory.h"

#include "engine/Log.h"

CEntityFactory& CEntityFactory::GetInstance()
{
    static CEntityFactory instance;
    return instance;
}

bool CEntityFactory::Register(const std::string& className, Maker maker, AfterAdd afterAdd)
{
    if (className.empty() || !maker)
    {
        CLog::GetInstance().Printf("CEntityFactory: refused a registration without a class name or maker");
        return false;
    }
    // emplace leaves an existing entry untouched, so the first registration of a name stands until
    // Unregister.
    if (!m_entries.emplace(className, Entry{std::move(maker), std::move(afterAdd)}).second)
    {
        CLog::GetInstance().Printf("CEntityFactory: the class %s is already registered", className.c_str());
        return false;
    }
    return true;
}

void CEntityFactory::Unregister(const std::string& className)
{
    m_entries.erase(className);
}

bool CEntityFactory::IsRegistered(const std::string& className) const
{
    return m_entries.count(className) != 0;
}

CEntity* CEntityFactory::Create(const std::string& className, const EntitySpawn& spawn) const
{
    const auto it = m_entries.find(className);
    // Needs no test for an empty maker, since Register refuses those.
    return it == m_entries.end() ? nullptr : it->second.maker(spawn);
}

void CEntityFactory::RunAfterAdd(const std::string& className, CEntity* entity) const
{
    const auto it = m_entries.find(className);
    // A null entity is skipped, so the follow-up can count on a real one.
    if (it != m_entries.end() && it->second.afterAdd && entity)
        it->second.afterAdd(entity);
}
