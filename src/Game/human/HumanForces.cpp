/*
 * Makes the human side's entities for one level and answers what the rest of the game asks about
 * marine classes and the squad. The creation methods allocate an entity and hand it back as a
 * plain pointer; none of them adds it to the world, so that step is left to the caller. Costs come
 * from the constants and arrival delays are worked out from those costs. Squad, HUD and command
 * menu requests are passed straight on to the game world, which this service only refers to and
 * never owns.
 */
#include "human/HumanForces.h"

#include "engine/ConstantManager.h"
#include "human/Chopper.h"
#include "human/HealBot.h"
#include "human/Human.h"
#include "human/MediPod.h"
#include "human/Turret.h"
#include "human/WeaponCrate.h"
#include "world/level/EntityWorldOf.h"
#include "world/level/GameWorld.h"
#include "world/input/GameWorldInput.h"
#include "world/core/WorldCounters.h"
#include "world/hud/WorldHudLink.h"
#include "world/core/WeaponType.h"
#include "world/squad/WorldSquad.h"

namespace
{
constexpr int kSaboteurArrivalMs = 20000;
constexpr int kArrivalMs = 10000;
constexpr int kArrivalMsPerBP = 1500;
} // namespace

// m_ammo is built from m_entities, and members initialise in the order the class declares them, so
// m_entities has to stay declared before m_ammo.
CHumanForces::CHumanForces(CGameWorld& world)
    : m_world(world), m_entities(EntityWorldOf(world)),
      m_ammo(m_entities, world.GetCounters(), world.GetHudLink()),
      m_funds(world.GetCounters(), world.GetHudLink())
{
}

CEntity* CHumanForces::CreateMarine(const vect2f& pos, int weaponType, bool crateWeapon)
{
    auto* marine = new CHuman(&m_entities, pos);
    // WT_NONE leaves the marine with whatever weapon its constructor gave it.
    if (weaponType != WT_NONE)
        marine->SetWeaponType(weaponType);
    marine->SetIsCrateWeapon(crateWeapon);
    return marine;
}

CEntity* CHumanForces::CreateBareChopper(const vect2f& pos)
{
    auto* chopper = new Chopper(&m_entities, pos);
    CGameWorld& world = m_world;
    // The callback captures the game world and not this service, so it depends only on the world
    // outliving the chopper.
    chopper->SetReinforcementDrop([&world](const vect2f& point)
                                  { world.GetSquad().OnReinforcementChopperArrived(point); });
    return chopper;
}

CEntity* CHumanForces::CreateChopper(const vect2f& pos, int order, const vect2f& target, const std::string& text)
{
    CEntity* entity = CreateBareChopper(pos);
    // The cast holds because CreateBareChopper makes nothing but a Chopper; a change there has to
    // keep that true.
    static_cast<Chopper*>(entity)->SetMission(order, target, text);
    return entity;
}

CEntity* CHumanForces::CreateWeaponCrate(const vect2f& pos, int weaponType, const vect2f& vel)
{
    auto* crate = new CWeaponCrate(&m_entities, pos);
    crate->SetWeaponType(static_cast<WeaponType>(weaponType));
    crate->SetVel(vel);
    return crate;
}

CEntity* CHumanForces::CreateStartMediPod(const vect2f& pos)
{
    auto* pod = new CMediPod(&m_entities, pos);
    pod->SetAllowRecycle(false);
    pod->SetRuinable(true);
    pod->SetAutoBuild(true);
    pod->CompleteBuilding();
    return pod;
}

CEntity* CHumanForces::CreateStartTurret(const vect2f& pos)
{
    auto* turret = new CTurret(&m_entities, pos);
    turret->SetAllowRecycle(false);
    turret->SetRuinable(true);
    turret->SetAutoBuild(true);
    turret->CompleteBuilding();
    return turret;
}

void CHumanForces::CollectSquadWeaponTypes(std::vector<int>& weaponTypes) const
{
    m_world.GetSquad().CollectSquadWeaponTypes(weaponTypes);
}

CEntity* CHumanForces::CreateHealBot(CEntity* source, float range)
{
    if (!source)
        return nullptr;
    // The bot joins its source's world, taken from the source itself, which is why a null source
    // yields no bot.
    return new CHealBot(source->GetWorld(), source, range);
}

int CHumanForces::GetWeaponBPCost(int weaponType) const
{
    const char* constant = nullptr;
    switch (weaponType)
    {
    case WT_FUSIONRIFLE:
        constant = "FusionRifleBPCost";
        break;
    case WT_SNIPERRIFLE:
        constant = "SniperRifleBPCost";
        break;
    case WT_FLAMETHROWER:
        constant = "FlamethrowerBPCost";
        break;
    case WT_SABOTEUR:
        constant = "SaboteurBPCost";
        break;
    case WT_MEDIC:
        constant = "MedicBPCost";
        break;
    case WT_MINIGUN:
        constant = "MinigunBPCost";
        break;
    case WT_OFFICER:
        constant = "OfficerBPCost";
        break;
    default:
        return 0;
    }
    return CConstantManager::GetInstance().GetInt(constant, 0);
}

int CHumanForces::GetArrivalDelay(int weaponType) const
{
    const int base = weaponType == WT_SABOTEUR ? kSaboteurArrivalMs : kArrivalMs;
    // A class costing 4 build points takes 4 * 1500 + 10000 = 16000 ms; a saboteur at the same
    // cost takes 26000 ms.
    return GetWeaponBPCost(weaponType) * kArrivalMsPerBP + base;
}

int CHumanForces::GetSquadSize() const
{
    return m_world.GetSquad().GetSize();
}

// CHuman::Damage divides a hit by the size of this list, so dead marines must stay out of it. The
// list is a separate vector, so its length holds still while the members on it are being hurt.
std::vector<CEntity*> CHumanForces::GetLiveSquadMarines() const
{
    std::vector<CEntity*> marines;
    const CWorldSquad& squad = m_world.GetSquad();
    for (const SquadSlot& slot : squad.GetSlots())
    {
        CEntity* marine = squad.GetSquadMarine(slot);
        if (marine && !marine->GetIsDead())
            marines.push_back(marine);
    }
    return marines;
}

void CHumanForces::ChangeBuildPoints(int delta)
{
    m_world.ChangeBuildPoints(delta);
}

void CHumanForces::ShowBuildPointGain()
{
    m_world.GetHudLink().ShowBuildPointGain();
}

bool CHumanForces::AddAnnouncement(const std::string& text)
{
    return m_world.GetHudLink().AddAnnouncement(text);
}

void CHumanForces::RefreshCommandMenu()
{
    m_world.GetPlayerInput().RefreshCommandMenu();
}
