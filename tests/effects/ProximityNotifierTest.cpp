#include "effects/ProximityNotifier.h"

#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "world/core/EntityWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kStep = 16;

// An entity that counts the threats it was told of.
class CListener : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    void OnThreatNearby(CEntity* threat) override { told.push_back(threat); }
    std::vector<CEntity*> told;
};

class ProximityNotifierTest : public ::testing::Test
{
protected:
    ProximityNotifierTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game))
    {
        owner = Place(vect2f(100.0f, 100.0f), TEAM_BLUE);
        owner->SetNotable(true);
    }

    // In the world and its grid, so that area queries find it at once.
    CListener* Place(const vect2f& position, Entity_TeamId team, float radius = 1.0f)
    {
        auto* entity = new CListener(&world, position, radius);
        entity->SetTeam(team);
        world.AddEntity(entity, true);
        return entity;
    }

    // Steps the notifier until it has pulsed once (a pulse restarts the
    // countdown at the period); false when it never did.
    bool StepToFirstPulse(CProximityNotifier& notifier)
    {
        for (int i = 0; i < 40; ++i)
        {
            notifier.Update(kStep);
            if (notifier.GetCountdown() == CProximityNotifier::kPeriodMs)
                return true;
        }
        return false;
    }

    HeadlessWorld game;
    IEntityWorld& world;
    CListener* owner = nullptr;
};
} // namespace

// The countdown drops what went below 0: 300 ms of 16 ms steps is 19 steps.
TEST_F(ProximityNotifierTest, PulsesEveryNineteenStepsOfSixteenMs)
{
    CListener* enemy = Place(vect2f(110.0f, 100.0f), TEAM_RED);
    CProximityNotifier notifier(owner);
    std::vector<int> pulses;
    for (int step = 0; step < 100; ++step)
    {
        const size_t before = enemy->told.size();
        notifier.Update(kStep);
        if (enemy->told.size() != before)
            pulses.push_back(step);
    }
    ASSERT_GE(pulses.size(), 4u);
    EXPECT_LE(pulses.front(), 18) << "the first countdown is at most one period";
    for (size_t i = 1; i < pulses.size(); ++i)
        EXPECT_EQ(pulses[i] - pulses[i - 1], 19);
    EXPECT_EQ(enemy->told.front(), owner);
}

// Only the centres' distance counts, strictly below the range; every other
// team is told, the owner's own team, the dead and the owner never are.
TEST_F(ProximityNotifierTest, TellsEveryLiveEntityOfAnotherTeamWithinRange)
{
    const struct
    {
        const char* name;
        vect2f position;
        Entity_TeamId team;
        float radius;
        bool dead;
        bool told;
    } cases[] = {
        {"an enemy near", {110.0f, 100.0f}, TEAM_RED, 1.0f, false, true},
        {"a small enemy just inside", {159.9f, 100.0f}, TEAM_RED, 0.01f, false, true},
        {"an enemy exactly at the range", {100.0f, 160.0f}, TEAM_RED, 5.0f, false, false},
        {"a big enemy whose edge reaches in", {100.0f, 40.0f - 0.01f}, TEAM_RED, 30.0f, false, false},
        {"a neutral entity", {90.0f, 100.0f}, TEAM_NONE, 1.0f, false, true},
        {"a team-mate", {100.0f, 110.0f}, TEAM_BLUE, 1.0f, false, false},
        {"a dead enemy", {100.0f, 90.0f}, TEAM_RED, 1.0f, true, false},
    };
    std::vector<CListener*> placed;
    for (const auto& c : cases)
    {
        placed.push_back(Place(c.position, c.team, c.radius));
        if (c.dead)
            placed.back()->Kill();
    }
    CProximityNotifier notifier(owner);
    ASSERT_TRUE(StepToFirstPulse(notifier));
    for (size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i]->told.size(), cases[i].told ? 1u : 0u) << cases[i].name;
    EXPECT_TRUE(owner->told.empty());
}

// A due pulse waits for a notable owner, tried on every positive step, and
// restarts its countdown only once it went out. A step of 0 never pulses.
TEST_F(ProximityNotifierTest, ADuePulseWaitsForANotableOwner)
{
    CListener* enemy = Place(vect2f(110.0f, 100.0f), TEAM_RED);
    owner->SetNotable(false);
    CProximityNotifier notifier(owner);
    for (int step = 0; step < 40; ++step)
        notifier.Update(kStep);
    EXPECT_TRUE(enemy->told.empty());
    EXPECT_EQ(notifier.GetCountdown(), 0);

    owner->SetNotable(true);
    notifier.Update(0);
    EXPECT_TRUE(enemy->told.empty()) << "a step of no time";
    notifier.Update(kStep);
    EXPECT_EQ(enemy->told.size(), 1u);
    EXPECT_EQ(notifier.GetCountdown(), CProximityNotifier::kPeriodMs);

    notifier.Update(kStep);
    EXPECT_EQ(enemy->told.size(), 1u) << "counting again";
}

TEST_F(ProximityNotifierTest, ADeadOwnerTellsNobodyAndTheRangeCanBeGiven)
{
    CListener* enemy = Place(vect2f(104.0f, 100.0f), TEAM_RED);
    CProximityNotifier spider(owner, 5.0f);
    EXPECT_FLOAT_EQ(spider.GetRange(), 5.0f);
    ASSERT_TRUE(StepToFirstPulse(spider));
    EXPECT_EQ(enemy->told.size(), 1u);

    owner->Kill();
    for (int step = 0; step < 40; ++step)
        spider.Update(kStep);
    EXPECT_EQ(enemy->told.size(), 1u);
}
