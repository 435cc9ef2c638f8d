/*
 * Raises one mine at a point unless the role index already lists one too close. The check comes
 * before anything is built, so a blocked call leaves the world as it was. After that the order is
 * fixed: build by class name, add to the world, run the factory's after-add step, list the role,
 * play the sound.
 */
#include "effects/AlienMineSpawner.h"

#include "audio/AudioEngine.h"
#include "engine/Log.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/core/SpatialGrid.h"

#include <vector>

namespace
{
const char* const kMineClass = "CZombieMine";

bool MineStandsNear(IEntityWorld& world, const vect2f& position, float radius)
{
    // Written as a negated test so that a NaN radius skips the check as well.
    if (!(radius > 0.0f))
        return false;
    std::vector<CEntity*> candidates;
    world.GetSpatialGrid().QueryCircle(position, radius, candidates);
    const CRoleIndex& roles = world.GetRoles();
    // The strict distance test lets a mine exactly at the radius pass without blocking.
    for (const CEntity* candidate : candidates)
        if (roles.Has(ER_ALIEN_MINE, candidate) && IsDistLess(candidate->GetPos(), position, radius))
            return true;
    return false;
}
} // namespace

CEntity* SpawnAlienMine(IEntityWorld& world, const vect2f& position, float radius)
{
    if (MineStandsNear(world, position, radius))
        return nullptr;
    EntitySpawn spawn;
    spawn.world = &world;
    spawn.position = position;
    CEntity* mine = world.GetEntityFactory().Create(kMineClass, spawn);
    if (!mine)
    {
        CLog::GetInstance().Printf("Can't spawn a %s: the class has no maker", kMineClass);
        return nullptr;
    }
    // Like every effect a spawner makes, it joins the grid with the next
    // step's refill.
    world.AddEntity(mine, false);
    world.GetEntityFactory().RunAfterAdd(kMineClass, mine);
    // A mine that lists itself as it joins the world is not listed twice.
    if (!world.GetRoles().Has(ER_ALIEN_MINE, mine))
        world.GetRoles().Register(ER_ALIEN_MINE, mine);
    CAudioEngine::GetInstance().PlaySoundEventAt("AlienMineSpawned", mine->GetPos());
    return mine;
}
