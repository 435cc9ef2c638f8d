#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/HealBot.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "world/contracts/EffectSpawner.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// One step's heal at 16 ms.
constexpr int kHeal = 16 * 40;

// A level with a medic-like source at (100, 100) and its friends.
struct Infirmary
{
    explicit Infirmary(Entity_TeamId team = TEAM_BLUE)
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(), Attach<IEffectSpawner>(&effects))),
          team(team)
    {
        CRandomGenerator::GetInstance().Seed(3u);
        source = AddFriend(vect2f(100.0f, 100.0f), 1.0f, 1.0f);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    // A notable friend at that share of its hit points.
    CTestEntity* AddFriend(const vect2f& pos, float radius, float health)
    {
        CTestEntity* e = new CTestEntity(&Entities(), pos, radius, 100000);
        e->SetTeam(team);
        e->SetNotable(true);
        e->SetHPFraction(health);
        Entities().AddEntity(e, true);
        return e;
    }

    CHealBot* AddBot(float range = 40.0f)
    {
        CHealBot* bot = new CHealBot(&Entities(), source, range);
        Entities().AddEntity(bot, true);
        return bot;
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, 16);
    }

    CFakeEffectSpawner effects;
    HeadlessWorld world;
    Entity_TeamId team;
    CTestEntity* source = nullptr;
};

float AngleAround(const CEntity& centre, const CEntity& bot)
{
    return (bot.GetPos() - centre.GetPos()).GetAngle();
}

TEST(HealBot, WithNobodyToHealItCirclesItsSourceSlowlyAtItsEdge)
{
    Infirmary ward;
    CHealBot* bot = ward.AddBot();
    ward.Step(120); // it settles on its orbit
    EXPECT_EQ(bot->GetTarget(), ward.source);
    EXPECT_NEAR((bot->GetPos() - ward.source->GetPos()).Length(), 3.5f + 1.0f, 0.2f);

    // A quarter turn a second, give or take its own speed factor (0.9 to 1.1).
    const float before = AngleAround(*ward.source, *bot);
    ward.Step(62);
    const float turned = std::fabs(WrapDegrees((AngleAround(*ward.source, *bot) - before) * RAD2DEG));
    EXPECT_GT(turned, 0.9f * 90.0f - 3.0f);
    EXPECT_LT(turned, 1.1f * 90.0f + 3.0f);
    EXPECT_EQ(ward.source->GetHitPoints(), ward.source->GetMaxHitPoints());
}

TEST(HealBot, PicksTheMostUrgentFriendWithinItsRange)
{
    struct Case
    {
        const char* name;
        vect2f pos;
        float radius;
        float health;
        bool chosen;
    } cases[] = {
        {"badly hurt, near", vect2f(110.0f, 100.0f), 1.0f, 0.2f, true},
        // Range 40 plus its radius: 39 away with radius 1 is in, 41 is not.
        {"at 39 with radius 1", vect2f(139.0f, 100.0f), 1.0f, 0.2f, true},
        {"at 41 with radius 1", vect2f(141.0f, 100.0f), 1.0f, 0.2f, false},
        {"less hurt than the source", vect2f(110.0f, 100.0f), 1.0f, 0.9f, false},
    };
    for (const Case& c : cases)
    {
        Infirmary ward;
        ward.source->SetHPFraction(0.8f);
        CTestEntity* patient = ward.AddFriend(c.pos, c.radius, c.health);
        CHealBot* bot = ward.AddBot();
        ward.Step(); // the grid holds everybody
        bot->SelectTarget(kHeal);
        EXPECT_EQ(bot->GetTarget() == patient, c.chosen) << c.name;
        if (!c.chosen)
        {
            EXPECT_EQ(bot->GetTarget(), ward.source) << c.name;
        }
    }
}

TEST(HealBot, SkipsWhatItMayNotHeal)
{
    struct Case
    {
        const char* name;
        void (*spoil)(CTestEntity&);
    } cases[] = {
        {"an enemy", [](CTestEntity& e) { e.SetTeam(TEAM_RED); }},
        {"not notable", [](CTestEntity& e) { e.SetNotable(false); }},
        {"immune to healing", [](CTestEntity& e) { e.SetImmunity(DT_HEAL, true); }},
        {"not targetable", [](CTestEntity& e) { e.SetIsTargetable(false); }},
        {"healed enough by another this step",
         [](CTestEntity& e) { e.Damage(-kHeal, DT_HEAL, 0, vect2f()); }},
        {"dead", [](CTestEntity& e) { e.Kill(); }},
    };
    for (const Case& c : cases)
    {
        Infirmary ward;
        CTestEntity* patient = ward.AddFriend(vect2f(110.0f, 100.0f), 1.0f, 0.2f);
        CTestEntity* other = ward.AddFriend(vect2f(90.0f, 100.0f), 1.0f, 0.6f);
        CHealBot* bot = ward.AddBot();
        ward.Step();
        c.spoil(*patient);
        bot->SelectTarget(kHeal);
        EXPECT_EQ(bot->GetTarget(), other) << c.name;
    }
}

TEST(HealBot, FliesToItsPatientAndHealsOnlyWhenClose)
{
    Infirmary ward;
    CTestEntity* patient = ward.AddFriend(vect2f(125.0f, 100.0f), 1.0f, 0.5f);
    CHealBot* bot = ward.AddBot();
    ward.Step();
    bot->SelectTarget(kHeal);
    ASSERT_EQ(bot->GetTarget(), patient);
    // The bot starts 25 units off, beyond the heal's reach of 10.
    const int before = patient->GetHitPoints();
    ward.Step();
    EXPECT_EQ(patient->GetHitPoints(), before);
    ward.Step(30);
    EXPECT_LT((bot->GetPos() - patient->GetPos()).Length(), 10.0f);
    EXPECT_GT(patient->GetHitPoints(), before);
}

TEST(HealBot, PlaysItsSidesHealSound)
{
    struct Case
    {
        Entity_TeamId team;
        const char* sound;
    } cases[] = {{TEAM_BLUE, "HealBotHeal"}, {TEAM_RED, "AlienBotHeal"}};
    for (const Case& c : cases)
    {
        Infirmary ward(c.team);
        ward.AddFriend(vect2f(103.0f, 100.0f), 1.0f, 0.5f);
        CHealBot* bot = ward.AddBot();
        std::vector<std::string> sounds;
        CAudioEngine::GetInstance().SetPlayObserver([&](const std::string& name) { sounds.push_back(name); });
        ward.Step();
        bot->SelectTarget(kHeal);
        ward.Step(5);
        CAudioEngine::GetInstance().SetPlayObserver(nullptr);
        ASSERT_FALSE(sounds.empty()) << c.sound;
        EXPECT_EQ(sounds.back(), c.sound);
    }
}

// A patient that dies is still there until the world removes it at the end
// of the step; then the bot has nobody, drifts on as it flew, and turns
// back to its source at its next choice.
TEST(HealBot, AfterItsPatientIsGoneItDriftsOnUntilItsNextChoice)
{
    Infirmary ward;
    CTestEntity* patient = ward.AddFriend(vect2f(135.0f, 100.0f), 1.0f, 0.3f);
    CHealBot* bot = ward.AddBot();
    ward.Step();
    bot->SelectTarget(kHeal);
    ASSERT_EQ(bot->GetTarget(), patient);
    ward.Step(3); // on its way
    ASSERT_GT(bot->GetPos().x, 106.0f);
    patient->Kill();
    ward.Step();
    ASSERT_FALSE(IsInWorld(*ward.world, patient));
    const vect2f flying = bot->GetVel();
    ASSERT_GT(flying.x, 0.0f);
    ward.Step();
    EXPECT_EQ(bot->GetTarget(), nullptr);
    EXPECT_EQ(bot->GetVel(), flying);
    // Its next choice is at most its longest wait away.
    ward.Step(3000 / 16 + 1);
    EXPECT_EQ(bot->GetTarget(), ward.source);
    ward.Step(60);
    EXPECT_LT((bot->GetPos() - ward.source->GetPos()).Length(), 6.0f);
}

// The bot's step is its own: none of the entity's countdowns (burning,
// poison, a shield) run on it.
TEST(HealBot, ItsStepRunsNoneOfTheEntitysCountdowns)
{
    Infirmary ward;
    CHealBot* bot = ward.AddBot();
    bot->ApplyInvulnerability(100);
    ward.Step(20);
    EXPECT_TRUE(bot->GetIsInvulnerable());
}

TEST(HealBot, DiesWithItsSourceAndIsFoundAmongItsSourcesBots)
{
    Infirmary ward;
    CHealBot* bot = ward.AddBot();
    CHealBot* other = ward.AddBot();
    ward.Step();
    KillHealBotsOf(ward.Entities().GetRoles(), ward.source);
    EXPECT_TRUE(bot->GetIsDead());
    EXPECT_TRUE(other->GetIsDead());

    // A source that dies kills its bots from its death handler.
    CTestEntity* pod = ward.AddFriend(vect2f(120.0f, 100.0f), 2.0f, 1.0f);
    CHealBot* podBot = new CHealBot(&ward.Entities(), pod, 20.0f);
    ward.Entities().AddEntity(podBot, true);
    pod->Kill();
    KillHealBotsOf(ward.Entities().GetRoles(), pod);
    EXPECT_TRUE(podBot->GetIsDead());

    // Followed by handle: a source killed in a step is still there until
    // the world removes it at the step's end; the bot goes in the next.
    const EHandle<CHealBot> orphan(ward.AddBot());
    ward.Step(); // it joins the stepped entities
    ASSERT_NE(orphan.GetPtr(), nullptr);
    ward.source->Kill();
    ward.Step();
    ASSERT_NE(orphan.GetPtr(), nullptr);
    EXPECT_FALSE(orphan.GetPtr()->GetIsDead());
    ward.Step();
    EXPECT_EQ(orphan.GetPtr(), nullptr) << "it died once its source was gone, and the world removed it";
}

TEST(HealBot, LeavesATrailInItsSidesColour)
{
    struct Case
    {
        Entity_TeamId team;
        const char* colour;
    } cases[] = {{TEAM_BLUE, "HealBotSparkleHuman"}, {TEAM_RED, "HealBotSparkleAlien"}};
    for (const Case& c : cases)
    {
        Infirmary ward(c.team);
        CHealBot* bot = ward.AddBot();
        ASSERT_EQ(ward.effects.lastings[LE_MEDIC_TRAIL].size(), 1u);
        EXPECT_EQ(ward.effects.lastings[LE_MEDIC_TRAIL][0].of, bot);
        EXPECT_EQ(ward.effects.lastings[LE_MEDIC_TRAIL][0].colour, c.colour);
    }
}
} // namespace
