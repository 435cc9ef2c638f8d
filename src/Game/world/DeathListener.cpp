#include "world/DeathListener.h"

#include "world/GameWorld.h"

CDeathListener::CDeathListener(CGameWorld* world) : m_world(world)
{
    m_world->AddDeathListener(this);
}

CDeathListener::~CDeathListener()
{
    m_world->RemoveDeathListener(this);
}
