/*
 * Splits a pod's activation by whether it is complete: the building's own rules first, towing
 * afterwards. Only the tower handle is changed here; moving the pod is left to the subclass.
 */
#include "human/TowablePod.h"

#include "world/core/EntityWorld.h"

CTowablePod::CTowablePod(IEntityWorld* world, int bpCost, int buildMs, bool sayDetached)
    : CHumanBuilding(world, bpCost, buildMs), m_sayDetached(sayDetached)
{
}

bool CTowablePod::CanActivate(CEntity* activator)
{
    // Only a true from the building's activation ends here; otherwise control goes on to the
    // towing below.
    if (!GetIsComplete() && CHumanBuilding::CanActivate(activator))
        return true;
    if (activator && activator == m_tow.GetPtr())
    {
        if (m_sayDetached && GetIsFriendly(GetPlayerTeam()))
            m_world->AddFloatingText(m_pos, "DETACHED", 8);
        m_tow.Clear();
        return false;
    }
    CTowTrail::ReleaseEverythingTowedBy(*m_world, activator);
    m_tow.Set(activator);
    return false;
}

bool CTowablePod::GetIsActivationAvailable(CEntity* candidate) const
{
    return GetIsComplete() || CHumanBuilding::GetIsActivationAvailable(candidate);
}

bool CTowablePod::Activate()
{
    // A complete pod reports success without running the building's own step.
    return GetIsComplete() || CHumanBuilding::Activate();
}

std::string CTowablePod::GetActivationText(const std::string& prefix) const
{
    if (!GetIsComplete())
        return CHumanBuilding::GetActivationText(prefix);
    return prefix + (m_tow.GetIsValid() ? "Detach Pod" : "Tow Pod");
}
