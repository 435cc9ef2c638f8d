/*
 * Ties a listener's registration with its world to its own lifetime, so the world must outlive it.
 */
#include "world/DeathListener.h"

#include "world/EntityWorld.h"

CDeathListener::CDeathListener(IEntityWorld* world) : m_world(world)
{
    m_world->AddDeathListener(this);
}

CDeathListener::~CDeathListener()
{
    m_world->RemoveDeathListener(this);
}
