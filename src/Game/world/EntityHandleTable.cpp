/*
 * Hands out integer keys for entities and resolves a key back to its entity through a hash map.
 * The table does not own what it points to: removing or clearing entries deletes no entity.
 */
#include "world/EntityHandleTable.h"

#include "engine/Log.h"

#include <limits>

int CEntityHandleTable::Register(CEntity* entity)
{
    if (m_nextKey == std::numeric_limits<int>::max())
    {
        // Two billion entities in one world: refuse rather than wrap around
        // onto keys that old handles still hold.
        CLog::GetInstance().Write("CEntityHandleTable: out of handle keys; the entity gets none");
        // Find answers key 0 with null, so this entity cannot be looked up.
        return 0;
    }
    const int key = m_nextKey++;
    m_entities[static_cast<unsigned>(key)] = entity;
    return key;
}

CEntity* CEntityHandleTable::Find(int key) const
{
    if (key == 0)
        return nullptr;
    const auto found = m_entities.find(static_cast<unsigned>(key));
    return found != m_entities.end() ? found->second : nullptr;
}

void CEntityHandleTable::Remove(int key)
{
    m_entities.erase(static_cast<unsigned>(key));
}

void CEntityHandleTable::Remove(int key, const CEntity* entity)
{
    const auto found = m_entities.find(static_cast<unsigned>(key));
    if (found != m_entities.end() && found->second == entity)
        m_entities.erase(found);
}

void CEntityHandleTable::Clear()
{
    // m_nextKey stays as it is: after keys 1 to 5 and a clear, the next key is 6.
    m_entities.clear();
}
