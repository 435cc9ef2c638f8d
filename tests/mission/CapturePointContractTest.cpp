// What the world and the aliens rely on of any capture point, run over the
// fake the world's tests use and the mission's real point, so that the two
// cannot drift apart.
#include "mission/CapturePoint.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeCapturePoint.h"
#include "engine/ConstantManager.h"

#include <gtest/gtest.h>

namespace
{
// The unnamed pointer only selects the overload by its type and is never read, so callers pass
// null. A further kind of point needs its own overload here and an entry in PointTypes.
CEntity* MakePoint(CFakeCapturePoint*, IEntityWorld& world, int ownerLevel)
{
    return AddCapturePoint(world, vect2f(100.0f, 100.0f), ownerLevel);
}

// The owner level is set before the point enters the world, so the world never holds it at its
// default level.
CEntity* MakePoint(CCapturePoint*, IEntityWorld& world, int ownerLevel)
{
    auto* point = new CCapturePoint(&world, vect2f(100.0f, 100.0f));
    point->SetOwnerLevel(ownerLevel);
    world.AddEntity(point, true);
    return point;
}

template <class Point> class CapturePointContract : public ::testing::Test
{
protected:
    CapturePointContract() : world(MakeHeadlessWorld()) { SetGamePhaseOf(*world, GS_RUNNING); }
    ~CapturePointContract() override { SetGamePhaseOf(*world, GS_LOST); }

    // Each call adds another point at the same spot, and earlier ones stay in the world. Tests
    // therefore work through the returned pointer.
    ICapturePoint* Make(int ownerLevel)
    {
        return AsCapturePoint(MakePoint(static_cast<Point*>(nullptr), EntitiesOf(*world), ownerLevel));
    }

    HeadlessWorld world;
};

using PointTypes = ::testing::Types<CFakeCapturePoint, CCapturePoint>;
// Runs every TYPED_TEST below once for each type in the list. The fixture is a template there,
// which is why its members need `this->`.
TYPED_TEST_SUITE(CapturePointContract, PointTypes);
} // namespace

TYPED_TEST(CapturePointContract, LockedMeansHeldByTheMarines)
{
    for (int level = 0; level <= 4; ++level)
    {
        ICapturePoint* point = this->Make(level);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetOwnerLevel(), level);
        EXPECT_EQ(point->IsLocked(), level == 0) << level;
    }
}

TYPED_TEST(CapturePointContract, TheLevelsRulesDecideWhoMayTakeAPoint)
{
    struct Case
    {
        int ownerLevel;
        const char* rule;
        bool canChange;
    };
    // NoAdvance holds alien points (level 1) and NoPushback holds marine points (level 0). Each
    // rule is also tried on the other side, where it must change nothing.
    const Case cases[] = {
        {1, "", true}, {1, "NoAdvance", false},  {1, "NoPushback", true},
        {0, "", true}, {0, "NoPushback", false}, {0, "NoAdvance", true},
    };
    for (const Case& c : cases)
    {
        CConstantManager& rules = EntitiesOf(*this->world).GetLevelRules();
        if (*c.rule)
            rules.SetString(c.rule, "true");
        EXPECT_EQ(this->Make(c.ownerLevel)->CanChangeHands(), c.canChange) << c.ownerLevel << " " << c.rule;
        // The rules belong to the world, which all rows share, so a rule left on would still apply
        // in later rows.
        if (*c.rule)
            rules.SetString(c.rule, "false");
    }
}

TYPED_TEST(CapturePointContract, HivesGrowOnAlienPointsOnlyAndNoHigherThanFour)
{
    ICapturePoint* alien = this->Make(1);
    // The return value is the level reached, not the one asked for: 9 is cut to 4, and a marine
    // point stays at 0.
    EXPECT_EQ(alien->UpgradeHiveTo(9), 4);
    EXPECT_EQ(alien->GetOwnerLevel(), 4);
    ICapturePoint* marine = this->Make(0);
    EXPECT_EQ(marine->UpgradeHiveTo(3), 0);
    EXPECT_EQ(marine->GetOwnerLevel(), 0);
}

TYPED_TEST(CapturePointContract, ASpawnOrderIsReadBackAndCleared)
{
    ICapturePoint* point = this->Make(2);
    // The amount is the first argument and the rate the third; only these two are read back.
    // Clearing must bring the amount to 0.
    point->SetSpawnParams(40, 0.5f, 2.0f, 25000, false);
    EXPECT_EQ(point->GetSpawnAmount(), 40);
    EXPECT_EQ(point->GetSpawnRate(), 2.0f);
    point->ClearSpawnAmount();
    EXPECT_EQ(point->GetSpawnAmount(), 0);
}
