// What some mutations set off when they come into force: an agent entity
// that produces the new threat on its own timer (tower spawners, a
// burrowing hive, outposts, protohives, clone strike teams), or the hunters'
// script.

#include "mission/MutationManager.h"

#include "engine/Log.h"
#include "world/core/Entity.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"
#include "world/level/MissionHost.h"

namespace
{
const char kHuntersScript[] = "DATA:includes/lua/hunters.lua";

struct MutationEffect
{
    int mutation;
    // The alien side registers these with the entity factory.
    const char* className;
    // The outpost kind of a hardpoint spawner; 0 for the others.
    int variant;
};

const MutationEffect kEffects[] = {
    {ZU_SPAWNER_SPECIAL, "CTowerSpawnerEffect", 0},
    {ZU_TAKEOVER_SPECIAL, "CBurrowingHiveEffect", 0},
    {ZU_HARDPOINT, "CHardpointSpawnerEffect", 0},
    {ZU_HARDPOINT_MIMIC, "CHardpointSpawnerEffect", 1},
    {ZU_HARDPOINT_GUARDS, "CHardpointSpawnerEffect", 2},
    {ZU_NECRONODE, "CNecronodeSpawnerEffect", 0},
    {ZU_CLONES, "CMarineSpawnerEffect", 0},
};
} // namespace

void CMutationManager::CreateMutationEffect(int mutation)
{
    if (mutation == ZU_MARTYRDOM)
    {
        // Every activation runs the script again: the hunters it sends are
        // the script's own, and it keeps no state a second run could clash with.
        m_host.LoadAdditionalLUAFile(kHuntersScript);
        return;
    }
    for (const MutationEffect& effect : kEffects)
    {
        if (effect.mutation != mutation)
            continue;
        // An effect stays in the world when its mutation leaves force and
        // pauses itself; coming back into force finds it there.
        if (m_effects[mutation].GetIsValid())
            return;
        EntitySpawn spawn;
        spawn.world = &m_world;
        spawn.variant = effect.variant;
        CEntity* entity = m_world.GetEntityFactory().Create(effect.className, spawn);
        if (!entity)
        {
            CLog::GetInstance().Printf("Mutations: no \"%s\" to make, %s is in force without its effect",
                                       effect.className, GetMutationName(mutation));
            return;
        }
        m_world.AddEntity(entity, false);
        m_effects[mutation].Set(entity);
        return;
    }
}
