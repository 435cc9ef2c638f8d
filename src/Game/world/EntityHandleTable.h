#pragma once

#include <unordered_map>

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
    int GetCount() const { return static_cast<int>(m_entities.size()); }

private:
    int m_nextKey = 1;
    std::unordered_map<unsigned, CEntity*> m_entities;
};
