/*
 * Keeps two views of the same registrations: a list of handle keys per role, and a bit mask of
 * roles per key. Registering and leaving update both, while lookups turn keys back into entities
 * through the handle table and pass over those it no longer finds. Sweep filters one role's list
 * by a caller's test and then brings the masks into line.
 */
#include "world/core/RoleIndex.h"

#include "world/core/Entity.h"
#include "world/core/EntityHandleTable.h"

#include <algorithm>

namespace
{
// Their reader drops a departed entity's key itself (Sweep).
bool KeepsDepartedKeys(int role)
{
    return role == ER_CAPTURE_POINT || role == ER_RAID_TARGET;
}
} // namespace

CRoleIndex::CRoleIndex(const CEntityHandleTable& handles) : m_handles(handles) {}

void CRoleIndex::Register(EntityRole role, const CEntity* entity)
{
    if (!entity)
        return;
    const int key = entity->GetHandleKey();
    m_keys[role].push_back(key);
    // Role r is bit r: a capture point that is also held has 1 | 2 = 3, and unregistering
    // ER_HELD_POINT leaves 1.
    m_rolesOf[key] |= 1u << role;
}

void CRoleIndex::Unregister(EntityRole role, const CEntity* entity)
{
    if (!entity)
        return;
    const int key = entity->GetHandleKey();
    std::vector<int>& keys = m_keys[role];
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    const auto roles = m_rolesOf.find(key);
    if (roles == m_rolesOf.end())
        return;
    roles->second &= ~(1u << role);
    if (roles->second == 0)
        m_rolesOf.erase(roles);
}

bool CRoleIndex::Has(EntityRole role, const CEntity* entity) const
{
    if (!entity)
        return false;
    const auto roles = m_rolesOf.find(entity->GetHandleKey());
    return roles != m_rolesOf.end() && (roles->second & (1u << role)) != 0;
}

// The mask goes completely, so Has turns false at once, but a key under a role that
// KeepsDepartedKeys names stays listed until a Sweep or Clear.
void CRoleIndex::Forget(const CEntity* entity)
{
    const int key = entity->GetHandleKey();
    const auto roles = m_rolesOf.find(key);
    if (roles == m_rolesOf.end())
        return;
    for (int role = 0; role < ER_COUNT; ++role)
    {
        if ((roles->second & (1u << role)) == 0 || KeepsDepartedKeys(role))
            continue;
        std::vector<int>& keys = m_keys[role];
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    }
    m_rolesOf.erase(roles);
}

void CRoleIndex::Sweep(EntityRole role, const std::function<bool(CEntity*)>& keep, bool recheckMoved)
{
    std::vector<int>& keys = m_keys[role];
    std::vector<CEntity*> refused;
    for (size_t i = 0; i < keys.size();)
    {
        CEntity* entity = m_handles.Find(keys[i]);
        if (entity && keep(entity))
        {
            ++i;
            continue;
        }
        if (entity)
            refused.push_back(entity);
        // The last key fills the gap, so a sweep can change the list's order. With a, b, c, d and
        // b refused, the list becomes a, d, c; recheckMoved tests d next, otherwise the loop goes
        // on to c and d stays untested in this sweep.
        keys[i] = keys.back();
        keys.pop_back();
        if (!recheckMoved)
            ++i;
    }
    // A refused entity that is listed no more has left the role.
    for (const CEntity* entity : refused)
    {
        const int key = entity->GetHandleKey();
        const auto roles = m_rolesOf.find(key);
        // A key registered twice can still be listed when its second entry was moved into the gap
        // and not rechecked; its role bit must then stay.
        if (roles == m_rolesOf.end() || std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        roles->second &= ~(1u << role);
        if (roles->second == 0)
            m_rolesOf.erase(roles);
    }
}

void CRoleIndex::Clear()
{
    for (std::vector<int>& keys : m_keys)
        keys.clear();
    m_rolesOf.clear();
}

void CRoleIndex::Clear(EntityRole role)
{
    for (int key : m_keys[role])
    {
        const auto roles = m_rolesOf.find(key);
        // A key has no mask when its entity was forgotten, or when an earlier duplicate in this
        // list already cleared its last role.
        if (roles == m_rolesOf.end())
            continue;
        roles->second &= ~(1u << role);
        if (roles->second == 0)
            m_rolesOf.erase(roles);
    }
    m_keys[role].clear();
}

std::vector<CEntity*> CRoleIndex::GetEntities(EntityRole role) const
{
    std::vector<CEntity*> entities;
    for (int key : m_keys[role])
        if (CEntity* entity = m_handles.Find(key))
            entities.push_back(entity);
    return entities;
}

CEntity* CRoleIndex::FindNearest(EntityRole role, const vect2f& point,
                                 const std::function<bool(CEntity*)>& accept) const
{
    CEntity* best = nullptr;
    float bestDistanceSq = 0.0f;
    for (int key : m_keys[role])
    {
        CEntity* entity = m_handles.Find(key);
        if (!entity || (accept && !accept(entity)))
            continue;
        const float distanceSq = entity->DistanceSqTo(point);
        // The first accepted entity sets the distance, and only a strictly smaller one replaces
        // it: squared distances 9, 4, 4 pick the second entry.
        if (!best || distanceSq < bestDistanceSq)
        {
            best = entity;
            bestDistanceSq = distanceSq;
        }
    }
    return best;
}
