/*
 * Answers three separate questions for commands: which entities a grenade thrown at a point would
 * hit, whether a position is clear of the grenades in the world, and where an entity stands in the
 * selection. The grenade list holds handle keys, and checking a position also prunes keys that no
 * longer lead to a grenade.
 */
#include "world/GameWorld.h"

#include "world/Entity.h"
#include "world/EntityConstants.h"
#include "world/GrenadeThreat.h"

void CGameWorld::FindGrenadeTargets(const vect2f& centre, float queryRadius, std::vector<EHandle<>>& targets)
{
    std::vector<CEntity*> candidates;
    m_spatialGrid.QueryCircle(centre, queryRadius, candidates);
    for (CEntity* candidate : candidates)
    {
        // A big target is hit by a throw that lands near its edge.
        const float reach = candidate->GetSelectionRadius() * 0.5f + 6.0f;
        // Measured from centre to centre: a selection radius of 8 gives a reach of 10, and a
        // radius of 0 still gives 6.
        if ((candidate->GetPos() - centre).LengthSq() > reach * reach)
            continue;
        if (candidate->GetIsDead() || candidate->GetIsFriendly(GetPlayerTeam()) || !candidate->GetNotable() ||
            !candidate->GetIsTargetable() || candidate->GetIsImmuneTo(DT_GRENADE))
            continue;
        // Appends only; whatever the caller had in the list stays.
        targets.emplace_back(candidate);
    }
}

bool CGameWorld::GetIsSafeFromGrenades(const vect2f& position)
{
    for (size_t i = 0; i < m_grenades.size();)
    {
        // A key whose entity is gone gives null, which the cast passes on, so one test covers both
        // a missing entity and one that is no grenade threat.
        const auto* grenade = dynamic_cast<const IGrenadeThreat*>(m_handleTable.Find(m_grenades[i]));
        if (!grenade)
        {
            // Gone off: its slot takes the last key, which is tested next.
            m_grenades[i] = m_grenades.back();
            m_grenades.pop_back();
            continue;
        }
        // The first threat settles the answer, so stale keys after it wait for a later call.
        if (grenade->ThreatensPosition(position))
            return false;
        ++i;
    }
    return true;
}

unsigned CGameWorld::GetSelectionIndex(const CEntity* entity) const
{
    if (!entity)
        return kNotSelected;
    for (size_t i = 0; i < m_selection.size(); ++i)
        if (m_selection[i].GetPtr() == entity)
            return static_cast<unsigned>(i);
    return kNotSelected;
}
