/*
 * Keeps a marker on the average position of its members and drops those whose handles have gone
 * invalid. Members must be added before the first Update, because an empty group ends the marker.
 */
#include "effects/GroupWarningMarker.h"

#include "world/core/EntityWorld.h"

#include <algorithm>

CGroupWarningMarker::CGroupWarningMarker(IEntityWorld* world, const vect2f& position, int noticeKind)
    : CEntity(world)
{
    SetTeam(TEAM_NONE);
    SetFlag(false, EF_IN_GRID);
    m_pos = position;
    m_ringRadius = 1.0f;
    m_pointer = world->AddPointerNotice(this, noticeKind);
}

void CGroupWarningMarker::AddMember(CEntity* entity)
{
    if (!entity)
        return;
    m_members.emplace_back(entity);
    // Only ever grows: losing the widest member does not shrink the ring.
    m_ringRadius = std::max(m_ringRadius, entity->GetSelectionRadius());
}

void CGroupWarningMarker::Update(int)
{
    for (size_t i = 0; i < m_members.size();)
    {
        if (m_members[i].GetIsValid())
        {
            ++i;
            continue;
        }
        // Order does not matter: only the average is used.
        m_members[i] = m_members.back();
        m_members.pop_back();
    }
    if (!m_members.empty())
    {
        vect2f sum;
        for (const EHandle<>& member : m_members)
            sum += member.GetPtr()->GetPos();
        m_pos = sum / static_cast<float>(m_members.size());
    }
    // The pane lets the pointer go once the marker's key finds no entity.
    if (!m_pointer.IsValid() || m_members.empty())
        Kill();
}
