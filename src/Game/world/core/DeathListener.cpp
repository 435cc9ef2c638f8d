/*
 * Registration follows the object's lifetime, so the world must be non-null and outlive the
 * listener.
 */
#include "world/core/DeathListener.h"

#include "world/core/EntityWorld.h"

CDeathListener::CDeathListener(IEntityWorld* world) : m_world(world)
{
    m_world->AddDeathListener(this);
}

CDeathListener::~CDeathListener()
{
    m_world->RemoveDeathListener(this);
}
