/*
 * Supplies the spawner effects that send a walker along a path to set up an alien structure: three
 * kinds of hardpoint, the necronode and the tower spawner. Each constructor sets the timing used
 * by the base class, and each SpawnAttacker makes its own walker at the source point and passes it
 * to SendWalker, which gives it the route and puts it into the world. The hardpoint effects share
 * one template whose Kind number selects the warning, the mutation and the walker's variant. The
 * registration at the end lets the entity factory build these effects, and two defined elsewhere,
 * by class name.
 */
#include "mission/SpawnerEffects.h"

#include "alien/Necronode.h"
#include "alien/TowerHardpoint.h"
#include "alien/TowerSpawner.h"
#include "effects/PathLights.h"
#include "mission/BurrowingHiveEffect.h"
#include "mission/MarineSpawnerEffect.h"
#include "world/contracts/MutationManager.h"
#include "world/core/EntityFactory.h"
#include "world/core/EntityWorld.h"

namespace
{
// Builds the walker at the source point, gives it the route and lets the
// route's lights follow it.
CEntity* SendWalker(IEntityWorld* world, CBaseZombie* walker, const CPath* path, CPathLights* lights)
{
    // The route is set before the walker enters the world, so it is already there when AddEntity
    // runs. A null or empty path is tolerated, and the walker is then added without one.
    if (path && !path->IsEmpty())
        walker->SetPath(*path);
    world->AddEntity(walker, true);
    // Lights are optional. The walker is registered as a holder only after it has been added to
    // the world.
    if (lights)
        lights->AddHolder(walker);
    return walker;
}

// Indexed by Kind, as is the mutation table below, so both must keep the same order: 0 is the
// bulwark, 1 the mimic nest and 2 the guardian nest.
const char* const kHardpointWarnings[] = {"Bulwark Attack Imminent", "Mimic Nest Imminent",
                                          "Guardian Nest Imminent"};
const int kHardpointMutations[] = {ZU_HARDPOINT, ZU_HARDPOINT_MIMIC, ZU_HARDPOINT_GUARDS};
} // namespace

// --- hardpoints ----------------------------------------------------------------------------------------

template <int Kind>
CHardpointSpawnerEffect<Kind>::CHardpointSpawnerEffect(IEntityWorld* world) : CBaseSpawnerEffect(world)
{
    SetTimer(kPeriodMs, kWarningMs);
    // The hardpoint's class name depends on Kind, so the name passed along with the limit is that
    // of this kind alone.
    SetWarningText(CTowerHardpoint::GetClassName(Kind), kStructureLimit);
}

template <int Kind> int CHardpointSpawnerEffect<Kind>::GetMutationType() const
{
    return kHardpointMutations[Kind];
}

template <int Kind> const char* CHardpointSpawnerEffect<Kind>::GetWarningText() const
{
    return kHardpointWarnings[Kind];
}

template <int Kind>
CEntity* CHardpointSpawnerEffect<Kind>::SpawnAttacker(CEntity* sourcePoint, CEntity* /*target*/,
                                                      const CPath* path, CPathLights* lights)
{
    // Without a source point there is no place to start from, so nothing is built and the caller
    // gets null. The target is not used: the walker is guided by the path.
    if (!sourcePoint)
        return nullptr;
    return SendWalker(m_world, new CHardpointSpawner(m_world, sourcePoint->GetPos(), Kind), path, lights);
}

// The template's members are defined in this source file, so the kinds used elsewhere must be
// instantiated here or they would not link. A fourth kind needs a line here, an entry in both
// tables and a case in the registration.
template class CHardpointSpawnerEffect<0>;
template class CHardpointSpawnerEffect<1>;
template class CHardpointSpawnerEffect<2>;

// --- protohives -------------------------------------------------------------------------------------------

CNecronodeSpawnerEffect::CNecronodeSpawnerEffect(IEntityWorld* world) : CBaseSpawnerEffect(world)
{
    SetTimer(kPeriodMs, kWarningMs);
    SetWarningText("CNecronode", kStructureLimit);
}

int CNecronodeSpawnerEffect::GetMutationType() const
{
    return ZU_NECRONODE;
}

CEntity* CNecronodeSpawnerEffect::SpawnAttacker(CEntity* sourcePoint, CEntity* /*target*/, const CPath* path,
                                                CPathLights* lights)
{
    if (!sourcePoint)
        return nullptr;
    return SendWalker(m_world, new CNecronodeSpawner(m_world, sourcePoint->GetPos()), path, lights);
}

// --- tower spawners
// --------------------------------------------------------------------------------------------

CTowerSpawnerEffect::CTowerSpawnerEffect(IEntityWorld* world) : CBaseSpawnerEffect(world)
{
    // Only the timer is set here; unlike the other two constructors, this one makes no
    // SetWarningText call with a class name and limit.
    SetTimer(kPeriodMs, kWarningMs);
}

int CTowerSpawnerEffect::GetMutationType() const
{
    return ZU_SPAWNER_SPECIAL;
}

CEntity* CTowerSpawnerEffect::SpawnAttacker(CEntity* sourcePoint, CEntity* /*target*/, const CPath* path,
                                            CPathLights* lights)
{
    if (!sourcePoint)
        return nullptr;
    return SendWalker(m_world, new CSpawner(m_world, sourcePoint->GetPos()), path, lights);
}

// --- registration
// --------------------------------------------------------------------------------------------

void RegisterSpawnerEffectClasses(CEntityFactory& factory)
{
    factory.Register("CHardpointSpawnerEffect",
                     [](const EntitySpawn& spawn) -> CEntity*
                     {
                         switch (spawn.variant)
                         {
                         case 1:
                             return new CHardpointSpawnerEffect<1>(spawn.world);
                         case 2:
                             return new CHardpointSpawnerEffect<2>(spawn.world);
                         // Any variant other than 1 or 2 becomes kind 0, so a variant of 7 builds
                         // a bulwark effect. This also keeps Kind within the three entries of the
                         // tables above.
                         default:
                             return new CHardpointSpawnerEffect<0>(spawn.world);
                         }
                     });
    factory.Register("CNecronodeSpawnerEffect",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CNecronodeSpawnerEffect(spawn.world); });
    factory.Register("CTowerSpawnerEffect",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CTowerSpawnerEffect(spawn.world); });
    factory.Register("CMarineSpawnerEffect",
                     [](const EntitySpawn& spawn) -> CEntity* { return new CMarineSpawnerEffect(spawn.world); });
    factory.Register("CBurrowingHiveEffect",
                     [](const EntitySpawn& spawn) -> CEntity*
                     { return new CBurrowingHiveEffect(spawn.world); });
}
