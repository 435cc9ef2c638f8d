/*
 * Hands out a marine upgrade chosen by the level data or by a setter. LoadFromXML turns the
 * upgrade's name into an id through the upgrade manager, and CanActivate later uses that id to
 * activate or unlock the upgrade, announce it and kill the crate. The text shown beforehand looks
 * up the title by the same id.
 */
#include "human/UpgradeCrate.h"

#include "engine/XmlValue.h"
#include "human/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <cstring>

namespace
{
constexpr float kRadius = 0.3f;
constexpr int kDrawLayer = 12;
} // namespace

CUpgradeCrate::CUpgradeCrate(IEntityWorld* world, const vect2f& position) : CEntity(world)
{
    SetTeam(TEAM_BLUE);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetDrawLayer(kDrawLayer);
    SetActivatable(this);
    SetAnimationByName("UpgradeCrate", true);
}

CUpgradeCrate::~CUpgradeCrate() = default;

void CUpgradeCrate::LoadFromXML(const TiXmlElement* element)
{
    CEntity::LoadFromXML(element);
    if (const char* type = XmlChildText(element, "type"))
    {
        const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
        // Without an upgrade manager the name cannot be resolved, so the crate ends up with
        // MU_NONE and CanActivate refuses it.
        m_upgrade = upgrades ? upgrades->FindUpgradeByName(type) : MU_NONE;
    }
    if (const char* action = XmlChildText(element, "action"))
        m_activate = std::strcmp(action, "activate") == 0;
}

// Does the granting itself rather than just answering, and returns false even on success, so the
// result does not tell whether the upgrade was given.
bool CUpgradeCrate::CanActivate(CEntity*)
{
    IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
    // The death test keeps a used crate from granting its upgrade again.
    if (m_upgrade == MU_NONE || !upgrades || GetIsDead())
        return false;
    if (m_activate)
        upgrades->ActivateUpgrade(m_upgrade);
    else
        upgrades->UnlockUpgrade(m_upgrade);
    // The announcement is optional: a missing service gives a null cast, and the upgrade still
    // counts.
    if (auto* forces = dynamic_cast<CHumanForces*>(m_world->GetServices().Find<IHumanForces>()))
        forces->AddAnnouncement("UNLOCKED\n" + upgrades->GetUpgradeTitle(m_upgrade));
    m_world->PostNotification(NT_POWERUP_CAPTURED, GetId(), &m_pos, "");
    Kill();
    return false;
}

std::string CUpgradeCrate::GetActivationText(const std::string& prefix) const
{
    const IMarineUpgradeManager* upgrades = m_world->GetServices().Find<IMarineUpgradeManager>();
    if (m_upgrade == MU_NONE || !upgrades)
        return std::string();
    return prefix + "Research " + upgrades->GetUpgradeTitle(m_upgrade);
}
