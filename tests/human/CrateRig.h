#pragma once

#include "audio/AudioEngine.h"
#include "engine/RandomGenerator.h"
#include "human/Human.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMutationManager.h"
#include "map/VectorMap.h"
#include "world/core/EntityWorld.h"
#include "world/contracts/HumanForces.h"
#include "world/contracts/MarineUpgradeManager.h"
#include "world/core/NotificationCenter.h"
#include "world/core/NotificationSubscriber.h"
#include "support/fakes/FakeWorldHud.h"
#include "world/core/WeaponType.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Records the notifications of the types it listens to.
struct NotificationLog : public CNotificationSubscriber
{
    struct Entry
    {
        NotificationType type;
        std::string text;
        std::string text2;
    };
    void OnNotification(NotificationType type, const std::string& text, const vect2f*,
                        const std::string& text2) override
    {
        entries.push_back({type, text, text2});
    }
    int Count(NotificationType type, const std::string& text) const
    {
        return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                              [&](const Entry& e)
                                              { return e.type == type && e.text == text; }));
    }
    std::vector<Entry> entries;
};

// A 200 x 200 open level with the real human side, stand-in mutations that
// keep the notices, recorded effects (or the
// level's own, which really deal the blows), a HUD that keeps floating
// texts, the crates' notifications and the sounds asked for. Real marines.
struct CrateRig
{
    static constexpr int kStep = 16;

    explicit CrateRig(bool realEffects = false)
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMutationManager>(&mutations),
                     realEffects ? WorldServicesSetUp() : Attach<IEffectSpawner>(&effects)})))
    {
        CRandomGenerator::GetInstance().Seed(4301u);
        SetHudOf(*world, &hud);
        SetGamePhaseOf(*world, GS_RUNNING);
        log.Subscribe(Entities().GetNotificationCenter(), NT_POWERUP_TOWED);
        log.Subscribe(Entities().GetNotificationCenter(), NT_POWERUP_CAPTURED);
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
        // No research in force unless a test grants it (free upgrades would
        // otherwise start active).
        if (IMarineUpgradeManager* upgrades = Entities().GetServices().Find<IMarineUpgradeManager>())
            upgrades->LockUnfixedUpgrades();
    }
    ~CrateRig() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    CWorldCounters& Counters() { return CountersOf(*world); }

    template <class T> T* Add(T* entity)
    {
        Entities().AddEntity(entity, true);
        MergePendingEntitiesOf(*world);
        return entity;
    }
    CHuman* AddMarine(const vect2f& at, int weaponType = WT_AUTORIFLE, bool crateWeapon = false)
    {
        IHumanForces* forces = Entities().GetServices().Find<IHumanForces>();
        return Add(static_cast<CHuman*>(forces->CreateMarine(at, weaponType, crateWeapon)));
    }
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, kStep);
    }
    // Steps until the predicate holds or the time runs out; true when it held.
    template <class Done> bool StepUntil(Done done, int maxMs)
    {
        for (int t = 0; t < maxMs; t += kStep)
        {
            if (done())
                return true;
            Step();
        }
        return done();
    }
    // Wall blocks in world coordinates on the whole floor.
    void SetWalls(const std::vector<CPolygon>& blocks)
    {
        const float m = CVectorMap::kFitMargin;
        const float side = Entities().GetVectorMap().GetWidth() - 2.0f * m;
        std::vector<CPolygon> polygons{SolidBox(0.0f, 0.0f, side, side)};
        for (const CPolygon& block : blocks)
            polygons.push_back(block);
        ASSERT_TRUE(Entities().GetVectorMap().ImportPolygons(polygons, {}));
        RebuildSpatialGridOf(*world);
    }
    static CPolygon Wall(float x0, float y0, float x1, float y1)
    {
        const float m = CVectorMap::kFitMargin;
        return SolidBox(x0 - m, y0 - m, x1 - m, y1 - m);
    }
    bool HasText(const std::string& text) const
    {
        return std::any_of(hud.texts.begin(), hud.texts.end(),
                           [&](const CFakeHud::Text& t) { return t.text == text; });
    }
    int CountSounds(const std::string& name) const
    {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), name));
    }

    CFakeEffectSpawner effects;
    // The mutations in force and the HUD's notice lines.
    CFakeMutationManager mutations;
    HeadlessWorld world;
    CFakeHud hud;
    NotificationLog log;
    std::vector<std::string> sounds;
};
