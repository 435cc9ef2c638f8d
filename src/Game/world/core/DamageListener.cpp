/*
 * Keeps m_registered in step with the world's listener list, so repeated calls add or remove the
 * listener once.
 */
#include "world/core/DamageListener.h"

#include "world/core/EntityWorld.h"

CDamageListener::~CDamageListener()
{
    // A listener still registered here needs its world alive.
    Unregister();
}

void CDamageListener::Register()
{
    if (m_registered)
        return;
    m_world->AddDamageListener(this);
    m_registered = true;
}

void CDamageListener::Unregister()
{
    if (!m_registered)
        return;
    m_world->RemoveDamageListener(this);
    m_registered = false;
}
