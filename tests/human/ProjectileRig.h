#pragma once

// A plain level for the projectile tests: a 200 x 200 floor with a fake
// effects spawner (recording explosions, ricochets and flashes) and a HUD
// that records floating texts, plus shootable targets and world steps.

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "world/contracts/EffectSpawner.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "support/fakes/FakeWorldHud.h"

struct ProjectileRig
{
    ProjectileRig()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&effects)))
    {
        SetHudOf(*world, &hud);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    // A shootable alien-side entity in the world and its grid.
    CTestEntity* AddTarget(const vect2f& pos, float radius, int hitPoints, Entity_TeamId team = TEAM_RED)
    {
        CTestEntity* target = new CTestEntity(&Entities(), pos, radius, hitPoints);
        target->SetFlag(true, EF_SHOOTABLE);
        target->SetTeam(team);
        Entities().AddEntity(target, true);
        return target;
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, 16);
    }

    CFakeEffectSpawner effects;
    HeadlessWorld world;
    CFakeHud hud;
};
