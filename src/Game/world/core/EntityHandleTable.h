#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class CEntity;

// The world's table from handle keys to live entities: what lets an EHandle
// tell whether its entity still exists. Every entity registers as the last
// step of its construction; the world removes the key when it deletes the
// entity, and an entity deleted otherwise takes its own key with it.
//
// Keys rise from 1 and are never handed out twice for the table's whole life,
// Clear included, so a handle kept across a level reset finds nothing rather
// than an unrelated entity.
//
// No lock: keys are registered and removed on the main thread (or on the
// loading thread while it alone builds the world); during the parallel entity
// pass the table only answers lookups.
//
// Keys index pages of slots directly: a lookup is two loads, which matters
// where every bullet's light looks its bullet up each step. A page goes once
// every key it holds has been handed out and removed, so a long level keeps
// only the pages of its living entities plus one pointer per page of keys
// ever handed out (8 bytes per 1,024 entities made).
class CEntityHandleTable
{
public:
    // The entity's new key.
    int Register(CEntity* entity);
    // The live entity of a key; null for key 0 and for unknown keys.
    CEntity* Find(int key) const;
    // Forgets the key when present.
    void Remove(int key);
    // Forgets the key only while it still names this entity.
    void Remove(int key, const CEntity* entity);
    // Forgets every key; numbering carries on where it stood.
    void Clear();

    int GetNextKey() const { return m_nextKey; }
    int GetCount() const { return m_count; }

private:
    static constexpr int kPageBits = 10;
    static constexpr int kPageSlots = 1 << kPageBits;
    struct Page
    {
        CEntity* slots[kPageSlots] = {};
        int live = 0;
    };
    // The slot of a key, null when its page is gone or was never made.
    CEntity** FindSlot(int key) const;
    void RemoveAt(int key, CEntity** slot);

    int m_nextKey = 1;
    int m_count = 0;
    // Page k holds the keys k * kPageSlots to (k + 1) * kPageSlots - 1.
    std::vector<std::unique_ptr<Page>> m_pages;
};
