#include "effects/FeedingTentacle.h"

#include "audio/AudioEngine.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeCapturePoint.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeHumanBuilding.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

// A capture point of the aliens at (50, 50), a building they cut off at
// (80, 50) and the tentacle between them, the blasts and sounds it asks for
// recorded.
struct Feeding
{
    Feeding()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&effects)))
    {
        point = new CFakeCapturePoint(&Entities(), vect2f(50, 50), 1);
        building = new CFakeHumanBuilding(&Entities(), vect2f(80, 50));
        building->status = CFakeHumanBuilding::CONSTRUCTING;
        Entities().AddEntity(point, true);
        Entities().AddEntity(building, true);
        // Kept out of the world, so that the world's steps only remove the
        // ends and the test drives the tentacle alone.
        tentacle = std::make_unique<CFeedingTentacle>(&Entities(), point, building);
        MergePendingEntitiesOf(*world);
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
    }
    ~Feeding() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += kStep)
            tentacle->Update(kStep);
    }

    CFakeEffectSpawner effects;
    HeadlessWorld world;
    CFakeCapturePoint* point = nullptr;
    CFakeHumanBuilding* building = nullptr;
    std::unique_ptr<CFeedingTentacle> tentacle;
    std::vector<std::string> sounds;
};
} // namespace

// The marines take the point back: within one period the unfinished building
// falls, with a harmless blast of radius 7 on its side and its death sound.
TEST(FeedingTentacle, LosingThePointDestroysAnUnfinishedBuildingWithinAPeriod)
{
    Feeding f;
    f.Run(1000);
    EXPECT_FALSE(f.building->GetIsDead()) << "fed while the aliens hold the point";
    EXPECT_FALSE(f.tentacle->GetIsCutOff());

    f.point->owner = 0;
    f.Run(CFeedingTentacle::kPeriodMs);
    EXPECT_TRUE(f.building->GetIsDead());
    EXPECT_TRUE(f.tentacle->GetIsCutOff());
    ASSERT_EQ(f.effects.blasts[BK_EXPLOSION].size(), 1u);
    const BlastRequest& blast = f.effects.blasts[BK_EXPLOSION][0];
    EXPECT_EQ(blast.centre, vect2f(80, 50));
    EXPECT_FLOAT_EQ(blast.radius, 7.0f);
    EXPECT_EQ(blast.damage, 0);
    EXPECT_EQ(blast.sparedTeam, TEAM_BLUE);
    EXPECT_EQ(blast.attackerKey, f.building->GetHandleKey());
    EXPECT_EQ(std::count(f.sounds.begin(), f.sounds.end(), "BuildingDeath"), 1);
}

// A complete building stands alone: the tentacle, cut off and no longer
// drawn, waits for the building to go and then goes itself. A point that
// is gone cuts it off like a locked one.
TEST(FeedingTentacle, ACompleteBuildingOutlivesItsCutOffTentacle)
{
    Feeding f;
    f.building->status = CFakeHumanBuilding::COMPLETE;
    f.point->Kill();
    StepWorld(*f.world, kStep);
    f.Run(2000);
    EXPECT_TRUE(f.tentacle->GetIsCutOff());
    EXPECT_FALSE(f.building->GetIsDead());
    EXPECT_FALSE(f.tentacle->GetIsDead());
    EXPECT_TRUE(f.effects.blasts[BK_EXPLOSION].empty());

    f.building->Kill();
    f.Run(CFeedingTentacle::kPeriodMs);
    EXPECT_TRUE(f.tentacle->GetIsDead());
}

// Once the world has removed the building, the tentacle only ends: it never
// goes on to ask the missing building whether it is complete, nor blows it
// up a second time.
TEST(FeedingTentacle, AGoneBuildingEndsTheTentacleWithoutTouchingIt)
{
    Feeding f;
    f.point->owner = 0;
    f.building->Kill();
    StepWorld(*f.world, kStep);
    ASSERT_FALSE(IsInWorld(*f.world, f.building));
    f.Run(CFeedingTentacle::kPeriodMs);
    EXPECT_TRUE(f.tentacle->GetIsDead());
    EXPECT_TRUE(f.effects.blasts[BK_EXPLOSION].empty());
    EXPECT_TRUE(f.sounds.empty());
}
