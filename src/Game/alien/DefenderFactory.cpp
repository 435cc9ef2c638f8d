/*
 * Turns the active defence mutation into a defender kind and uses that one choice both to build
 * the alien and to price it. The choice is made afresh on each call, so a price asked for before a
 * spawn fits the alien only while the mutations stay the same in between.
 */
#include "alien/DefenderFactory.h"

#include "alien/BruteZombie.h"
#include "alien/Spitter.h"
#include "alien/SuicideZombie.h"
#include "alien/Zombie.h"
#include "world/contracts/MutationManager.h"
#include "world/core/WorldServices.h"

namespace
{
enum DefenderKind
{
    DK_ZOMBIE,
    DK_SPITTER,
    DK_BRUTE,
    DK_ENRAGED,
};

DefenderKind ChooseDefender(IEntityWorld& world)
{
    const IMutationManager* mutations = world.GetServices().Find<IMutationManager>();
    if (!mutations)
        return DK_ZOMBIE;
    // The order of these tests is the priority: with spitters and brutes both active, spitters
    // win.
    if (mutations->IsMutationActive(ZU_DEF_SPITTERS))
        return DK_SPITTER;
    if (mutations->IsMutationActive(ZU_DEF_BRUTES))
        return DK_BRUTE;
    if (mutations->IsMutationActive(ZU_DEF_ENRAGED))
        return DK_ENRAGED;
    return DK_ZOMBIE;
}
} // namespace

CBaseZombie* SpawnDefensiveAlien(IEntityWorld& world, int team, const vect2f& position, float angle)
{
    CBaseZombie* alien = nullptr;
    // There is no default case: a new kind needs its own case here, or the pointer is still null
    // below.
    switch (ChooseDefender(world))
    {
    case DK_SPITTER:
        alien = new CSpitter(&world, position);
        break;
    case DK_BRUTE:
        alien = new CBruteZombie(&world, position);
        break;
    case DK_ENRAGED:
        alien = new CSuicideZombie(&world, position);
        break;
    case DK_ZOMBIE:
        alien = new CZombie(&world, position);
        break;
    }
    alien->SetTeam(static_cast<Entity_TeamId>(team));
    alien->SetAngle(angle);
    alien->SetDefenderAlertRadius();
    world.AddEntity(alien, false);
    return alien;
}

float GetDefensiveSpawnCostFactor(IEntityWorld& world)
{
    switch (ChooseDefender(world))
    {
    case DK_SPITTER:
        return 1.1f;
    // Against the hive's unit cost of 3733 a brute takes 11199 energy.
    case DK_BRUTE:
        return 3.0f;
    case DK_ENRAGED:
        return 2.0f;
    case DK_ZOMBIE:
        break;
    }
    return 1.0f;
}
