/*
 * Supports player commands. Grenade targets come from a grid query narrowed by distance and state
 * tests, while selecting an entity replaces the whole list that the index lookup searches.
 */
#include "world/level/GameWorld.h"

#include "world/contracts/Commandable.h"
#include "world/contracts/Grenade.h"
#include "world/contracts/WorldInputHandler.h"
#include "world/core/Entity.h"
#include "world/core/EntityConstants.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"

void CGameWorld::FindGrenadeTargets(const vect2f& centre, float queryRadius, std::vector<EHandle<>>& targets)
{
    std::vector<CEntity*> candidates;
    m_spatialGrid.QueryCircle(centre, queryRadius, candidates);
    for (CEntity* candidate : candidates)
    {
        // A big target is hit by a throw that lands near its edge.
        const float reach = candidate->GetSelectionRadius() * 0.5f + 6.0f;
        // Squared lengths avoid a root. A selection radius of 20 gives a reach of 16, so a
        // candidate exactly 16 away still counts.
        if ((candidate->GetPos() - centre).LengthSq() > reach * reach)
            continue;
        if (candidate->GetIsDead() || candidate->GetIsFriendly(GetPlayerTeam()) || !candidate->GetNotable() ||
            !candidate->GetIsTargetable() || candidate->GetIsImmuneTo(DT_GRENADE))
            continue;
        // Appends without clearing, so entries the caller already had stay.
        targets.emplace_back(candidate);
    }
}

bool CGameWorld::GetIsSafeFromGrenades(const vect2f& position)
{
    return ::GetIsSafeFromGrenades(*m_roles, position);
}

unsigned CGameWorld::GetSelectionIndex(const CEntity* entity) const
{
    // Refused up front, so null cannot match a handle whose pointer is null.
    if (!entity)
        return kNotSelected;
    for (size_t i = 0; i < m_selection.size(); ++i)
        if (m_selection[i].GetPtr() == entity)
            return static_cast<unsigned>(i);
    return kNotSelected;
}

ICommandable* CGameWorld::SelectEntity(CEntity* entity)
{
    ICommandable* commandable = entity ? entity->GetCommandable() : nullptr;
    // Leaving before the clear keeps the old selection when the entity takes no commands.
    if (!commandable)
        return nullptr;
    m_selection.clear();
    m_selection.push_back(EHandle<>(entity));
    const vect2f pos = entity->GetPos();
    PostNotification(NT_ENTITY_SELECTION, entity->GetId(), &pos, "");
    // The list already holds the entity when this callback and the menu refresh run.
    commandable->OnSelected();
    if (m_inputHandler)
        m_inputHandler->RefreshCommandMenu();
    return commandable;
}
