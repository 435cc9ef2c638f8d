/*
 * Hands out rising integer keys for entities and finds them again through pages of slots made on
 * demand. Keys are not reused, so an old key finds null rather than a newer entity; 0 means no
 * handle.
 */
#include "world/core/EntityHandleTable.h"

#include "engine/Log.h"

#include <limits>

int CEntityHandleTable::Register(CEntity* entity)
{
    if (m_nextKey == std::numeric_limits<int>::max())
    {
        // Two billion entities in one world: refuse rather than wrap around
        // onto keys that old handles still hold.
        CLog::GetInstance().Write("CEntityHandleTable: out of handle keys; the entity gets none");
        return 0;
    }
    const int key = m_nextKey++;
    // High bits pick the page, low bits the slot: if a page held 256 slots, key 600 would be slot
    // 88 of page 2.
    const size_t page = static_cast<size_t>(key) >> kPageBits;
    if (page >= m_pages.size())
        m_pages.resize(page + 1);
    if (!m_pages[page])
        m_pages[page] = std::make_unique<Page>();
    Page& slots = *m_pages[page];
    slots.slots[key & (kPageSlots - 1)] = entity;
    ++slots.live;
    ++m_count;
    return key;
}

CEntity** CEntityHandleTable::FindSlot(int key) const
{
    if (key <= 0)
        return nullptr;
    const size_t page = static_cast<size_t>(key) >> kPageBits;
    if (page >= m_pages.size() || !m_pages[page])
        return nullptr;
    return &m_pages[page]->slots[key & (kPageSlots - 1)];
}

CEntity* CEntityHandleTable::Find(int key) const
{
    CEntity** slot = FindSlot(key);
    return slot ? *slot : nullptr;
}

void CEntityHandleTable::RemoveAt(int key, CEntity** slot)
{
    *slot = nullptr;
    --m_count;
    // An empty page with keys still to hand out is kept, since Register will fill it further.
    const size_t page = static_cast<size_t>(key) >> kPageBits;
    // Freed once no key of it can come back: all handed out, none alive.
    const bool allHandedOut = static_cast<long long>(page + 1) * kPageSlots <= m_nextKey;
    if (--m_pages[page]->live == 0 && allHandedOut)
        m_pages[page].reset();
}

void CEntityHandleTable::Remove(int key)
{
    CEntity** slot = FindSlot(key);
    if (slot && *slot)
        RemoveAt(key, slot);
}

void CEntityHandleTable::Remove(int key, const CEntity* entity)
{
    CEntity** slot = FindSlot(key);
    // The test of entity stops a null from matching an emptied slot, which would lower the counts
    // twice.
    if (slot && *slot == entity && entity)
        RemoveAt(key, slot);
}

void CEntityHandleTable::Clear()
{
    // m_nextKey runs on, so keys from before the clear stay dead.
    m_pages.clear();
    m_count = 0;
}
