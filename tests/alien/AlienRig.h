#pragma once

// A plain level for the aliens' tests: a 200 x 200 floor (walls may be added)
// with fakes for the effects (recording debris, puffs, stains and swipes),
// the statistics and the mutations, the aliens' own attack director, and
// the sounds the game asked for.

#include "alien/BaseZombie.h"
#include "audio/AudioEngine.h"
#include "effects/EffectSpawning.h"
#include "engine/RandomGenerator.h"
#include "map/VectorMap.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMutationManager.h"
#include "support/fakes/FakeStatManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/SpatialGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A kind of alien for the tests: its speed and reach as given, 1000 hit
// points, and a strike that records its target and deals 10.
class CTestAlien : public CBaseZombie
{
public:
    CTestAlien(IEntityWorld* world, const vect2f& pos, float speed = 6.0f, float reach = 1.0f)
        : CBaseZombie(world, pos)
    {
        m_speed = speed;
        m_reach = reach;
        SetMaxHitPoints(1000);
        SetAnimationSet("TestAlien");
    }

    bool Attack(CEntity* target) override
    {
        strikes.push_back(target->GetHandleKey());
        target->Damage(10, DT_NORMAL, GetHandleKey(), vect2f());
        return true;
    }

    void SetAlertRadius(float radius) { m_alertRadius = radius; }
    void SetLifetime(int ms) { m_lifeTimer = CClampedCounter(ms, ms); }
    // 0: the next step's parallel pass queries the neighbours.
    void SetNeighbourPhase(int ms) { m_neighbourTimer.SetValue(ms); }

    std::vector<int> strikes;
};

// The effects' fake, but blasts hurt and push for real (through the same
// functions the game's effects use), so the aliens' blasts can be weighed.
struct CBlastingEffectSpawner : CFakeEffectSpawner
{
    void Blast(const BlastRequest& r) override
    {
        CFakeEffectSpawner::Blast(r);
        const auto spared = static_cast<Entity_TeamId>(r.sparedTeam);
        if (r.kind == BK_RADIAL_DAMAGE)
            ::ApplyRadialDamage(*world, r.attackerKey, spared, r.centre, r.radius, r.damage, r.impulse,
                                r.damageType, r.spareBuildings, r.maxTargets);
        else if (r.kind == BK_RADIAL_IMPULSE)
            ::ApplyRadialImpulse(*world, r.attackerKey, spared, r.centre, r.radius, r.damage, r.impulse,
                                 r.damageType);
    }
};

struct AlienRig
{
    // extra: more services for the world (an attack director's fake ...).
    explicit AlienRig(float size = 200.0f, const WorldServicesSetUp& extra = nullptr)
        : world(MakeHeadlessWorld(size, size, nullptr, CParamMap(),
                                  AllOf({Attach<IEffectSpawner>(&effects), Attach<IStatManager>(&stats),
                                         Attach<IMutationManager>(&mutations), extra})))
    {
        CRandomGenerator::GetInstance().Seed(4401u);
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
    }
    ~AlienRig() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    template <class T> T* Add(T* entity)
    {
        Entities().AddEntity(entity, true);
        MergePendingEntitiesOf(*world);
        return entity;
    }
    CTestAlien* AddAlien(const vect2f& pos, float speed = 6.0f, float reach = 1.0f)
    {
        return Add(new CTestAlien(&Entities(), pos, speed, reach));
    }
    // A marine as the aliens see one: notable, shootable, on the player's side.
    CTestEntity* AddMarine(const vect2f& pos, float radius = 0.5f)
    {
        CTestEntity* marine = new CTestEntity(&Entities(), pos, radius, 1000);
        marine->SetTeam(TEAM_BLUE);
        marine->SetNotable(true);
        marine->SetFlag(true, EF_SHOOTABLE);
        return Add(marine);
    }
    // Wall blocks in world coordinates on the whole floor.
    void SetWalls(std::vector<CPolygon> blocks)
    {
        const float m = CVectorMap::kFitMargin;
        const float side = EntitiesOf(*world).GetVectorMap().GetWidth() - 2.0f * m;
        std::vector<CPolygon> polygons{SolidBox(0.0f, 0.0f, side, side)};
        for (const CPolygon& block : blocks)
            polygons.push_back(block);
        ASSERT_TRUE(EntitiesOf(*world).GetVectorMap().ImportPolygons(polygons, {}));
        RebuildSpatialGridOf(*world);
    }
    static CPolygon Wall(float x0, float y0, float x1, float y1)
    {
        const float m = CVectorMap::kFitMargin;
        return SolidBox(x0 - m, y0 - m, x1 - m, y1 - m);
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, 16);
    }
    template <class T> std::vector<T*> Live() { return LiveEntitiesOf<T>(*world); }
    // An alien capture point, in the world at once.
    CEntity* AddPoint(const vect2f& at)
    {
        CEntity* point = AddCapturePoint(Entities(), at, 1);
        MergePendingEntitiesOf(*world);
        return point;
    }
    int CountSounds(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    CBlastingEffectSpawner effects;
    CFakeStatManager stats;
    CFakeMutationManager mutations;
    std::vector<std::string> sounds;
    HeadlessWorld world;
};
