#pragma once

#include "engine/Vect2f.h"
#include "world/core/MarineRoute.h"

#include <string>
#include <vector>

class CEntity;

// A marine as the world's squad code drives it. The marine entity class
// implements it beside CEntity; the world finds it with dynamic_cast.
class IMarine
{
public:
    virtual ~IMarine() = default;
    virtual int GetWeaponType() const = 0;
    virtual void SetWeaponType(int weaponType) = 0;
    virtual bool GetHasCrateWeapon() const = 0;
    virtual void SetIsCrateWeapon(bool crate) = 0;
    // Computer-controlled from now on.
    virtual void MakeAutoMarine() = 0;
    // Under the player's orders; false once MakeAutoMarine made it the
    // computer's. Most marines are the player's, hence the default.
    virtual bool GetIsPlayerControlled() const { return true; }
    // Turned into the aliens' marine: their team, hunting on its own and
    // wasting away. A second call changes nothing.
    virtual void Infest() = 0;
    virtual void SetSpawnState(bool spawning, int ms) = 0;
    // Walks to the point: an order of its own, not a command, so nothing is
    // acknowledged and the command queue is left as it is.
    virtual void MoveTo(const vect2f& point) = 0;
    virtual void CommandAssaultTo(const vect2f& pos) = 0;
    // Shows its idle arrow now (or keeps the one shown up).
    virtual void PostIdleNotice() = 0;
    // Hunts on its own once it has stood idle for the delay.
    virtual void SetAutoHunt(bool /*on*/, int /*delayMs*/) {}
    virtual void AddInspiration(int ms) = 0;
    // A crate weapon is dropped as a crate, a bought one refunded.
    virtual void RecycleWeapon() = 0;
    // A fifth of the ammunition capacity (truncated), clamped to the capacity.
    virtual void AddAmmoFraction() = 0;
    // Its queued orders and present path for the order-path markers; false
    // when there is nothing to show.
    virtual bool GetOrderRoute(MarineRoute& /*route*/) const { return false; }
    // An alien that sees hidden marines has spotted this one (a spitter, a
    // sand king taking it as its target).
    virtual void OnDetected(CEntity* /*by*/) {}
    // Adds the handle keys of its targets while it is out to throw a grenade;
    // adds nothing in any other state.
    virtual void CollectGrenadeTargets(std::vector<int>& /*keys*/) const {}
};

// The entity as a marine; null for any other entity (and for null).
IMarine* AsMarine(CEntity* entity);

// A support chopper's missions. Scripts name every one but CO_REINFORCE,
// which only the world gives.
enum ChopperOrder
{
    CO_AIRSTRIKE_MISSILE = 0, // missiles, then the cannon run, then home
    CO_AIRSTRIKE_CANNON = 1,
    CO_FLYBY = 2,
    CO_DELIVERY = 3,  // tells the level script it arrived (NT_CHOPPER_DELIVERY)
    CO_HOVER = 4,     // stays over the point until it gets another mission
    CO_REINFORCE = 5, // drops the waiting marines (CWorldSquad::OnReinforcementChopperArrived)
    CO_RETURN = 6,
};

// The human side's classes as the world creates them: marines, the chopper,
// crates and the campaign's start buildings. Every Create returns a new
// entity that is not yet in the world (the caller adds it), or null when it
// cannot be built. The human side implements it; the world owns it through
// its services (a missing one: no squad, no chopper, no crates). Bunkers,
// teleport beacons and respawn sources the world finds by their roles.
class IHumanForces
{
public:
    virtual ~IHumanForces() = default;

    // An entity that is an IMarine.
    virtual CEntity* CreateMarine(const vect2f& pos, int weaponType, bool crateWeapon) = 0;
    // A chopper with its mission (a ChopperOrder, the point, the text it
    // reports on arrival); the bare one has none yet and, until it gets one,
    // flies a missile strike at (0, 0).
    virtual CEntity* CreateChopper(const vect2f& pos, int order, const vect2f& target,
                                   const std::string& text) = 0;
    virtual CEntity* CreateBareChopper(const vect2f& pos) = 0;
    virtual CEntity* CreateWeaponCrate(const vect2f& pos, int weaponType, const vect2f& vel) = 0;
    // A finished medical pod that cannot be recycled, can be ruined and builds
    // itself; a marine hitches it through its activation once it is in the
    // world.
    virtual CEntity* CreateStartMediPod(const vect2f& pos) = 0;
    // The campaign's start turret: finished, not recyclable, ruinable and
    // self-building, like the start medical pod.
    virtual CEntity* CreateStartTurret(const vect2f& pos) = 0;
    // A heal bot serving the source (an alien structure too: a hive boss or a
    // tower hardpoint), looking for patients within the range of it.
    virtual CEntity* CreateHealBot(CEntity* /*source*/, float /*range*/) { return nullptr; }
    // The weapon of each squad slot, in slot order (a marine waiting to come
    // back counts): what the aliens' clone strike copies.
    virtual void CollectSquadWeaponTypes(std::vector<int>& /*weaponTypes*/) const {}

    // The marine class's tables by weapon: how long a reinforcement takes
    // to arrive (ms) and the weapon's build-point price.
    virtual int GetArrivalDelay(int weaponType) const = 0;
    virtual int GetWeaponBPCost(int weaponType) const = 0;
};
