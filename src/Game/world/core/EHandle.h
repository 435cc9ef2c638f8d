#pragma once

#include "world/core/EntityHandleTable.h"

class CEntity;

// The handle table of the entity's world; null for null or a worldless entity.
CEntityHandleTable* GetHandleTableOf(const CEntity* entity);
int GetHandleKeyOf(const CEntity* entity);

// A weak reference to an entity: its world's handle table and its key. It
// never dangles: once the world has removed the entity, GetPtr gives null.
// Between the entity's death and its removal GetPtr still gives the dead
// entity, so callers test CEntity::GetIsDead where it matters.
//
// A small value type, copied freely; handles compare and sort by their two
// words.
template <class T = CEntity> class EHandle
{
public:
    EHandle() = default;
    explicit EHandle(T* entity) { Set(entity); }

    // Null clears the handle.
    void Set(T* entity)
    {
        m_table = GetHandleTableOf(entity);
        m_key = m_table ? GetHandleKeyOf(entity) : 0;
    }
    void Clear()
    {
        m_table = nullptr;
        m_key = 0;
    }
    // The entity while the world holds it, else null. No type test: the handle
    // was made from a T.
    T* GetPtr() const { return m_table ? static_cast<T*>(m_table->Find(m_key)) : nullptr; }
    bool GetIsValid() const { return m_table && m_table->Find(m_key) != nullptr; }
    // Whether the handle was ever set, without a lookup; stays true after the
    // entity is gone.
    bool GetWasValid() const { return m_table && m_key != 0; }
    int GetId() const { return m_key; }

    bool operator==(const EHandle& o) const { return m_table == o.m_table && m_key == o.m_key; }
    bool operator!=(const EHandle& o) const { return !(*this == o); }
    bool operator<(const EHandle& o) const
    {
        return m_table != o.m_table ? m_table < o.m_table : m_key < o.m_key;
    }

private:
    CEntityHandleTable* m_table = nullptr;
    int m_key = 0;
};
