#pragma once

#include "mission/BaseSpawnerEffect.h"

// The special attacks that come back on a timer while their mutation is in
// force. Each sends one walker from an alien point along the lit route:
// a hardpoint spawner of the kind, a necronode spawner or a tower spawner.
// The walkers' structures announce themselves, and the hardpoint and
// protohive attacks hold while their limit of them stand. The mutation
// manager makes them by class name ("CHardpointSpawnerEffect" with the
// hardpoint kind as variant, "CNecronodeSpawnerEffect",
// "CTowerSpawnerEffect"). Main thread.

// The timer, the notice and the walker of one hardpoint kind (0 towers,
// 1 mimics, 2 guardians).
template <int Kind> class CHardpointSpawnerEffect : public CBaseSpawnerEffect
{
public:
    explicit CHardpointSpawnerEffect(IEntityWorld* world);

    int GetMutationType() const override;
    CEntity* SpawnAttacker(CEntity* sourcePoint, CEntity* target, const CPath* path,
                           CPathLights* lights) override;
    const char* GetWarningText() const override;

    static constexpr int kPeriodMs = 180000;
    static constexpr int kWarningMs = 10000;
    static constexpr int kStructureLimit = 2;
};

extern template class CHardpointSpawnerEffect<0>;
extern template class CHardpointSpawnerEffect<1>;
extern template class CHardpointSpawnerEffect<2>;

// The protohive attack: a necronode spawner, held while three nodes stand.
class CNecronodeSpawnerEffect : public CBaseSpawnerEffect
{
public:
    explicit CNecronodeSpawnerEffect(IEntityWorld* world);

    int GetMutationType() const override;
    CEntity* SpawnAttacker(CEntity* sourcePoint, CEntity* target, const CPath* path,
                           CPathLights* lights) override;
    const char* GetWarningText() const override { return "Protohive Attack Imminent"; }

    static constexpr int kPeriodMs = 144000;
    static constexpr int kWarningMs = 10000;
    static constexpr int kStructureLimit = 3;
};

// The tower spawner attack: a walker that plants a field of towers. No limit.
class CTowerSpawnerEffect : public CBaseSpawnerEffect
{
public:
    explicit CTowerSpawnerEffect(IEntityWorld* world);

    int GetMutationType() const override;
    CEntity* SpawnAttacker(CEntity* sourcePoint, CEntity* target, const CPath* path,
                           CPathLights* lights) override;
    const char* GetWarningText() const override { return "Tower Spawner Attack Imminent"; }

    static constexpr int kPeriodMs = 144000;
    static constexpr int kWarningMs = 10000;
};

class CEntityFactory;
// "CHardpointSpawnerEffect" (variant: the kind), "CNecronodeSpawnerEffect",
// "CTowerSpawnerEffect", "CMarineSpawnerEffect" and "CBurrowingHiveEffect".
void RegisterSpawnerEffectClasses(CEntityFactory& factory);
