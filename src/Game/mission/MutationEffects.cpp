// What some mutations set off when they come into force: an agent entity
// that produces the new threat on its own timer (tower spawners, a
// burrowing hive, outposts, protohives, clone strike teams), or the hunters'
// script.

#include "mission/MutationManager.h"

#include "engine/Log.h"
#include "mission/BurrowingHiveEffect.h"
#include "mission/MarineSpawnerEffect.h"
#include "mission/SpawnerEffects.h"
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
    // The effects of this class in the level, merged or pending.
    int (*count)(const IMissionHost& host);
};

template <class T> int CountOf(const IMissionHost& host)
{
    return host.CountEntitiesOfType<T>();
}

const MutationEffect kEffects[] = {
    {ZU_SPAWNER_SPECIAL, "CTowerSpawnerEffect", 0, &CountOf<CTowerSpawnerEffect>},
    {ZU_TAKEOVER_SPECIAL, "CBurrowingHiveEffect", 0, &CountOf<CBurrowingHiveEffect>},
    {ZU_HARDPOINT, "CHardpointSpawnerEffect", 0, &CountOf<CHardpointSpawnerEffect<0>>},
    {ZU_HARDPOINT_MIMIC, "CHardpointSpawnerEffect", 1, &CountOf<CHardpointSpawnerEffect<1>>},
    {ZU_HARDPOINT_GUARDS, "CHardpointSpawnerEffect", 2, &CountOf<CHardpointSpawnerEffect<2>>},
    {ZU_NECRONODE, "CNecronodeSpawnerEffect", 0, &CountOf<CNecronodeSpawnerEffect>},
    {ZU_CLONES, "CMarineSpawnerEffect", 0, &CountOf<CMarineSpawnerEffect>},
};
} // namespace

void CMutationManager::CreateMutationEffect(int mutation)
{
    if (mutation == ZU_MARTYRDOM)
    {
        // Every activation runs the script again: the hunters it sends are
        // the script's own, and it keeps no state a second run could clash with.
        m_world.LoadAdditionalLUAFile(kHuntersScript);
        return;
    }
    for (const MutationEffect& effect : kEffects)
    {
        if (effect.mutation != mutation)
            continue;
        // One effect of a class at most, however it came (a level may place
        // one): it stays when its mutation leaves force and pauses itself,
        // and coming back into force finds it there.
        if (effect.count(m_world) != 0)
            return;
        EntitySpawn spawn;
        spawn.world = &Entities();
        spawn.variant = effect.variant;
        CEntity* entity = Entities().GetEntityFactory().Create(effect.className, spawn);
        if (!entity)
        {
            CLog::GetInstance().Printf("Mutations: no \"%s\" to make, %s is in force without its effect",
                                       effect.className, GetMutationName(mutation));
            return;
        }
        Entities().AddEntity(entity, false);
        return;
    }
}
