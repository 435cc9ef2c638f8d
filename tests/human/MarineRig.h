#pragma once

// A small open level with the real human side, for the marine's tests.

#include "human/Human.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"
#include "world/contracts/HumanForces.h"
#include "world/core/EHandle.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldServices.h"

inline constexpr int kStep = 16;

// Whether a followed entity has died. The world removes the dead at the end of
// the step they die in, so by the next look it may be gone.
inline bool HasDied(const EHandle<>& entity)
{
    const CEntity* alive = entity.GetPtr();
    return !alive || alive->GetIsDead();
}

// A 200 x 200 open level with the real human side and a running clock.
struct MarineRig
{
    MarineRig()
        : world(
              MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                AllOf({Attach<IMarineUpgradeManager>(&upgrades),
                                       Attach<IMutationManager>(&mutations), Attach<IStatManager>(&stats)})))
    {
        SetGamePhaseOf(*world, GS_RUNNING);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    CHuman* AddMarine(const vect2f& at, int weaponType = WT_AUTORIFLE)
    {
        IHumanForces* forces = Entities().GetServices().Find<IHumanForces>();
        CEntity* entity = forces->CreateMarine(at, weaponType, false);
        Entities().AddEntity(entity, true);
        MergePendingEntitiesOf(*world);
        return static_cast<CHuman*>(entity);
    }

    CTestEntity* AddEnemy(const vect2f& at, int hitPoints)
    {
        auto* enemy = new CTestEntity(&Entities(), at, 1.0f, hitPoints);
        enemy->SetTeam(TEAM_RED);
        enemy->SetNotable(true);
        enemy->SetFlag(true, EF_SHOOTABLE | EF_GRENADE_CONTACT);
        Entities().AddEntity(enemy, true);
        MergePendingEntitiesOf(*world);
        return enemy;
    }

    void Order(CHuman* marine, ICommandable::ECommandType type, const vect2f& at, bool queue,
               CEntity* target = nullptr)
    {
        // The world gives orders through the command pointer, as the
        // player's clicks do.
        marine->GetCommandable()->IssueCommandAt(type, at, target, queue);
    }

    // Steps until the predicate holds or the time runs out; true when it held.
    template <class Done> bool StepUntil(Done done, int maxMs)
    {
        for (int t = 0; t < maxMs; t += kStep)
        {
            if (done())
                return true;
            StepWorld(*world, kStep);
        }
        return done();
    }

    CFakeMarineUpgradeManager upgrades;
    CFakeMutationManager mutations;
    CFakeStatManager stats;
    HeadlessWorld world;
};
