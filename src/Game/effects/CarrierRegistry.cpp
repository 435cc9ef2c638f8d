/*
 * Keeps a set of table and key pairs rather than entity pointers, so a saved entry can be removed
 * without the entity at hand.
 */
#include "effects/CarrierRegistry.h"

#include "world/core/EHandle.h"
#include "world/core/Entity.h"

CCarrierRegistry::Entry CCarrierRegistry::EntryOf(const CEntity* entity)
{
    if (!entity)
        return Entry(nullptr, 0);
    return Entry(GetHandleTableOf(entity), entity->GetHandleKey());
}

bool CCarrierRegistry::Add(const Entry& entry)
{
    // EntryOf gives a null table for a null entity.
    if (!entry.first || entry.second == 0)
        return false;
    return m_entries.insert(entry).second;
}

bool CCarrierRegistry::Contains(const CEntity* entity) const
{
    const Entry entry = EntryOf(entity);
    return entry.first && m_entries.count(entry) != 0;
}
