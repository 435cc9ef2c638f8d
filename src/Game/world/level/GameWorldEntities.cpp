#include "world/level/GameWorld.h"

#include "map/VectorMap.h"
#include "world/core/DamageListener.h"
#include "world/core/DeathListener.h"
#include "world/core/Entity.h"
#include "world/contracts/CapturePoint.h"
#include "world/contracts/Grenade.h"
#include "world/contracts/HumanBuilding.h"
#include "world/contracts/HumanForces.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"
#include "world/squad/WorldSquad.h"

#include <algorithm>

namespace
{
// The listener removal of the world's lists: every occurrence goes, the last
// element taking its place, so the order of the rest may change.
template <class T> void RemoveAllSwapLast(std::vector<T*>& list, T* item)
{
    size_t i = 0;
    while (i < list.size())
    {
        if (list[i] == item)
        {
            list[i] = list.back();
            list.pop_back();
        }
        else
        {
            ++i;
        }
    }
}

bool DrawsBefore(const CEntity* a, const CEntity* b)
{
    return a->GetDrawLayer() < b->GetDrawLayer();
}
} // namespace

// --- entity lists ------------------------------------------------------------------

void CGameWorld::AddEntity(CEntity* entity, bool insertIntoGrid)
{
    m_pendingEntities.push_back(entity);
    entity->OnAddedToWorld(this);
    if (insertIntoGrid)
        m_spatialGrid.Insert(entity);
}

void CGameWorld::MergePendingEntities()
{
    if (m_pendingEntities.empty())
        return;
    // Stable on both sides: among equal layers the main list's entities stay
    // first and the new ones keep the order they were added in.
    std::stable_sort(m_pendingEntities.begin(), m_pendingEntities.end(), DrawsBefore);
    const size_t oldCount = m_entities.size();
    m_entities.insert(m_entities.end(), m_pendingEntities.begin(), m_pendingEntities.end());
    m_pendingEntities.clear();
    std::inplace_merge(m_entities.begin(), m_entities.begin() + static_cast<std::ptrdiff_t>(oldCount),
                       m_entities.end(), DrawsBefore);
}

CEntity* CGameWorld::GetEntityByIndex(int index) const
{
    if (index < 0 || index >= GetEntityCount())
        return nullptr;
    return m_entities[static_cast<size_t>(index)];
}

CEntity* CGameWorld::GetEntityById(const std::string& id) const
{
    for (const std::vector<CEntity*>* list : {&m_entities, &m_pendingEntities})
        for (CEntity* entity : *list)
            if (entity->GetId() == id)
                return entity;
    return nullptr;
}

void CGameWorld::KillEntity(const std::string& id)
{
    if (CEntity* entity = GetEntityById(id))
        entity->Kill();
}

void CGameWorld::NotifyMutationActivated(int mutation)
{
    for (CEntity* entity : m_entities)
        entity->OnMutationActivated(mutation);
    for (CEntity* entity : m_pendingEntities)
        entity->OnMutationActivated(mutation);
}

void CGameWorld::NotifyMutationDeactivated(int mutation)
{
    for (CEntity* entity : m_entities)
        entity->OnMutationDeactivated(mutation);
    for (CEntity* entity : m_pendingEntities)
        entity->OnMutationDeactivated(mutation);
}

void CGameWorld::ClearEntities()
{
    // Taken out of the lists first: an entity's destructor may still reach the
    // world (a listener unregistering), and must find consistent lists.
    std::vector<CEntity*> doomed;
    doomed.swap(m_entities);
    doomed.insert(doomed.end(), m_pendingEntities.begin(), m_pendingEntities.end());
    m_pendingEntities.clear();
    m_spatialGrid.ClearCells();
    for (CEntity* entity : doomed)
    {
        m_handleTable.Remove(entity->GetHandleKey());
        delete entity;
    }
    m_selection.clear();
    // Squad slots name marines that are gone: kept, the next landing would
    // bring them back from the old slots.
    if (m_squad)
        m_squad->GetSlots().clear();
    // The raid targets (and the damage listeners) belong to the level, not to
    // its entities: a script may name them before its objects load. Their
    // keys die with the entities and are never handed out again.
    for (int role = 0; role < ER_COUNT; ++role)
        if (role != ER_RAID_TARGET)
            m_roles->Clear(static_cast<EntityRole>(role));
    m_deathListeners.clear();
}

void CGameWorld::RebuildSpatialGrid()
{
    m_spatialGrid.Init(m_vectorMap->GetWidth(), m_vectorMap->GetHeight(), kSpatialCellSize);
}

// --- registration -------------------------------------------------------------------

void CGameWorld::RegisterRaidTarget(CEntity* entity)
{
    m_roles->Register(ER_RAID_TARGET, entity);
}

void CGameWorld::RegisterRespawnSource(CEntity* entity)
{
    m_roles->Register(ER_RESPAWN_SOURCE, entity);
}

void CGameWorld::RegisterCapturePoint(CEntity* point)
{
    m_roles->Register(ER_CAPTURE_POINT, point);
    const ICapturePoint* asPoint = AsCapturePoint(point);
    if (asPoint && asPoint->IsLocked())
        m_roles->Register(ER_HELD_POINT, point);
}

void CGameWorld::RegisterGrenade(CEntity* grenade)
{
    m_roles->Register(ER_GRENADE, grenade);
}

// --- typed lookups and the role queries under the world's names ---------------------------

CEntity* CGameWorld::FindHuman(int key) const
{
    CEntity* entity = m_handleTable.Find(key);
    return AsMarine(entity) ? entity : nullptr;
}

CEntity* CGameWorld::FindCapturePoint(int key) const
{
    CEntity* entity = m_handleTable.Find(key);
    return AsCapturePoint(entity) ? entity : nullptr;
}

CEntity* CGameWorld::FindGrenade(int key) const
{
    CEntity* entity = m_handleTable.Find(key);
    return dynamic_cast<const IGrenade*>(entity) ? entity : nullptr;
}

void CGameWorld::KillHealBotsOf(const CEntity* owner)
{
    ::KillHealBotsOf(*m_roles, owner);
}

CEntity* CGameWorld::FindNearestTeleBeacon(const vect2f& point, int kind) const
{
    return ::FindNearestTeleBeacon(*m_roles, point, kind);
}

CEntity* CGameWorld::FindNearestBunker(const vect2f& point) const
{
    return ::FindNearestBunker(*m_roles, point);
}

void CGameWorld::RecycleAllOfClass(const std::string& buildingKey)
{
    // A recycled building may add entities (its refund's feedback), which
    // wait in the pending list: the main list is not changed meanwhile.
    for (CEntity* entity : m_entities)
        if (IHumanBuilding* building = dynamic_cast<IHumanBuilding*>(entity))
            if (building->GetBuildingKey() == buildingKey)
                building->Recycle();
}

// --- listeners ------------------------------------------------------------------------

void CGameWorld::AddDeathListener(CDeathListener* listener)
{
    m_deathListeners.push_back(listener);
}

void CGameWorld::RemoveDeathListener(CDeathListener* listener)
{
    RemoveAllSwapLast(m_deathListeners, listener);
}

void CGameWorld::AddDamageListener(CDamageListener* listener)
{
    m_damageListeners.push_back(listener);
}

void CGameWorld::RemoveDamageListener(CDamageListener* listener)
{
    RemoveAllSwapLast(m_damageListeners, listener);
}

void CGameWorld::BroadcastDamage(CEntity* victim, int amount, int type, int attackerKey)
{
    // Over a snapshot, asking before each call whether the listener is still
    // registered: a listener may leave (or be deleted) during the broadcast,
    // and the swap-with-last removal would otherwise skip another one.
    const std::vector<CDamageListener*> snapshot = m_damageListeners;
    for (CDamageListener* listener : snapshot)
    {
        if (std::find(m_damageListeners.begin(), m_damageListeners.end(), listener) !=
            m_damageListeners.end())
            listener->OnDamage(victim, amount, type, attackerKey);
    }
}

void CGameWorld::BroadcastDeath(int first, int second)
{
    const std::vector<CDeathListener*> snapshot = m_deathListeners;
    for (CDeathListener* listener : snapshot)
    {
        if (std::find(m_deathListeners.begin(), m_deathListeners.end(), listener) != m_deathListeners.end())
            listener->OnDeath(first, second);
    }
}

// --- selection --------------------------------------------------------------------------

bool CGameWorld::PruneHandleList(std::vector<EHandle<>>& handles)
{
    const size_t before = handles.size();
    handles.erase(std::remove_if(handles.begin(), handles.end(),
                                 [](const EHandle<>& handle) { return !handle.GetIsValid(); }),
                  handles.end());
    return handles.size() != before;
}
