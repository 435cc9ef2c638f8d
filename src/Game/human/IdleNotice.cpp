/*
 * Counts a unit's idle time down and posts when it runs out; the handle kept from one post makes
 * the next refresh that arrow, and a new one is requested only once the handle is no longer valid.
 */
#include "human/IdleNotice.h"

#include "world/core/Entity.h"
#include "world/core/EntityWorld.h"

CIdleNotice::CIdleNotice(CEntity* owner, int periodMs, int kind)
    : m_owner(owner), m_period(periodMs), m_left(periodMs), m_kind(kind)
{
}

void CIdleNotice::Reset()
{
    m_left = m_period;
    m_pointer.Release();
}

void CIdleNotice::Post()
{
    if (m_kind == 0)
        return;
    if (m_pointer.IsValid())
    {
        m_pointer.Refresh();
        return;
    }
    if (IEntityWorld* world = m_owner ? m_owner->GetWorld() : nullptr)
        m_pointer = world->AddPointerNotice(m_owner, m_kind);
}

void CIdleNotice::Update(int dt)
{
    m_left -= dt;
    if ((dt > 0 && m_left <= 0) || (dt < 0 && m_left >= m_period))
    {
        Post();
        m_left = m_period;
    }
}
