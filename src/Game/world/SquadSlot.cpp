/*
 * Keeps a marine as a handle key, not a pointer, with the weapon details needed to make a
 * replacement.
 */
#include "world/SquadSlot.h"

#include "world/Entity.h"
#include "world/EntityWorld.h"
#include "world/HumanForces.h"
#include "world/WorldServices.h"
#include "world/WorldSquad.h"

SquadSlot::SquadSlot(const CEntity* marine)
{
    if (!marine)
        return;
    marineKey = marine->GetHandleKey();
    // An entity that is no IMarine leaves the default weapon type.
    if (const IMarine* asMarine = dynamic_cast<const IMarine*>(marine))
        weaponType = asMarine->GetWeaponType();
    lastPos = marine->GetPos();
}

CEntity* SquadSlot::GetMarine(const CWorldSquad& squad) const
{
    return squad.GetSquadMarine(*this);
}

CEntity* SquadSlot::RespawnMarine(const vect2f& position, IEntityWorld& world)
{
    IHumanForces* forces = world.GetServices().Find<IHumanForces>();
    if (!forces)
        return nullptr;
    CEntity* marine = forces->CreateMarine(position, weaponType, crateWeapon);
    if (!marine)
        return nullptr;
    // Reached only with a new marine; after a failure the old key and the pending mark stay.
    marineKey = marine->GetHandleKey();
    respawnPending = 0;
    return marine;
}
