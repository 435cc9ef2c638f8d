/*
 * Swaps a marine's weapon for the one the crate holds. The type comes from the level or a setter;
 * GetIsActivationAvailable filters out pointless swaps, and CanActivate performs the exchange,
 * reports it and kills the crate. Until then Update slows any slide and runs the pulse.
 */
#include "human/WeaponCrate.h"

#include "audio/AudioEngine.h"
#include "engine/XmlValue.h"
#include "human/Human.h"
#include "human/HumanForces.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

namespace
{
constexpr float kRadius = 0.3f;
constexpr float kShadowOffset = 0.6f;
constexpr int kDrawLayer = 10;
// A thrown crate keeps this share of its speed each step.
constexpr float kSlide = 0.97f;

// The notification's name of a weapon; empty for anything but a weapon.
std::string WeaponTypeName(int type)
{
    // The names must follow the enum's order from WT_AUTORIFLE to WT_OFFICER, since the type's
    // distance from WT_AUTORIFLE is the index. A type added to that range needs its name here, or
    // the lookup goes wrong.
    static const char* const kNames[] = {"WT_AUTORIFLE",    "WT_FUSIONRIFLE", "WT_SNIPERRIFLE",
                                         "WT_FLAMETHROWER", "WT_SABOTEUR",    "WT_MEDIC",
                                         "WT_MINIGUN",      "WT_OFFICER"};
    if (type < WT_AUTORIFLE || type > WT_OFFICER)
        return std::string();
    return kNames[type - WT_AUTORIFLE];
}
} // namespace

CWeaponCrate::CWeaponCrate(IEntityWorld* world, const vect2f& position)
    : CEntity(world), m_pulse(this, kPulseMs)
{
    SetTeam(TEAM_BLUE);
    m_pos = position;
    CircleProxy::SetRadius(kRadius);
    SetShadow(kShadowOffset, m_shadowAlpha);
    SetDrawLayer(kDrawLayer);
    SetFlag(true, EF_WALL_COLLIDE | EF_WALL_COLLIDE_ALT);
    SetActivatable(this);
    SetAnimationByName("WeaponCrate", true);
}

CWeaponCrate::~CWeaponCrate() = default;

void CWeaponCrate::Update(int dt)
{
    // The loss is per update and ignores dt: after 23 updates about half the speed is left.
    m_vel *= kSlide;
    m_pulse.Update(dt);
}

void CWeaponCrate::LoadFromXML(const TiXmlElement* element)
{
    // A level without "type" leaves the weapon as it was, the autorifle by default.
    if (const char* type = XmlChildText(element, "type"))
        m_weaponType = ParseWeaponType(type);
    CEntity::LoadFromXML(element);
}

bool CWeaponCrate::GetIsActivationAvailable(CEntity* candidate) const
{
    const IMarine* marine = AsMarine(candidate);
    // A marine with the same weapon from another source may still take the crate. Anything that is
    // not a marine passes here too, and CanActivate turns it away.
    return !(marine && marine->GetWeaponType() == m_weaponType && marine->GetHasCrateWeapon());
}

std::string CWeaponCrate::GetActivationText(const std::string& prefix) const
{
    return prefix + "Change Weapon To " + CHuman::GetClassName(m_weaponType);
}

bool CWeaponCrate::CanActivate(CEntity* activator)
{
    auto* marine = dynamic_cast<CHuman*>(activator);
    if (!marine || GetIsDead())
        return false;
    // The old weapon must go first, while the marine still holds its type and crate flag; the next
    // two lines overwrite both.
    marine->RecycleWeapon();
    marine->SetWeaponType(m_weaponType);
    marine->SetIsCrateWeapon(true);
    m_world->AddFloatingText(marine->GetPos(),
                             std::string("UPGRADED\nTO ") + CHuman::GetClassName(m_weaponType), 2);
    CAudioEngine::GetInstance().PlaySoundEvent("MarineUpgraded");
    // Sent before Kill, with the crate's id and position, so that listeners can tell which crate
    // was taken.
    m_world->PostNotification(NT_POWERUP_CAPTURED, GetId(), &m_pos, WeaponTypeName(m_weaponType));
    if (auto* forces = dynamic_cast<CHumanForces*>(m_world->GetServices().Find<IHumanForces>()))
        forces->RefreshCommandMenu();
    // The crate dies here and the result is still false; the death test above stops a second use.
    Kill();
    return false;
}
