#include "world/SquadSlot.h"

#include "world/Entity.h"
#include "world/GameWorld.h"
#include "world/HumanForces.h"
#include "world/WorldServices.h"

SquadSlot::SquadSlot(const CEntity* marine)
{
    if (!marine)
        return;
    marineKey = marine->GetHandleKey();
    if (const IMarine* asMarine = dynamic_cast<const IMarine*>(marine))
        weaponType = asMarine->GetWeaponType();
    lastPos = marine->GetPos();
}

CEntity* SquadSlot::GetMarine(const CGameWorld& world) const
{
    return world.GetSquadMarine(*this);
}

CEntity* SquadSlot::RespawnMarine(const vect2f& position, CGameWorld& world)
{
    IHumanForces* forces = world.GetServices().Find<IHumanForces>();
    if (!forces)
        return nullptr;
    CEntity* marine = forces->CreateMarine(position, weaponType, crateWeapon);
    if (!marine)
        return nullptr;
    marineKey = marine->GetHandleKey();
    respawnPending = 0;
    return marine;
}
