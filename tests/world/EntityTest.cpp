/*
 * Exercises the base entity: damage and immunity, poison, fire, healing, the damage limiter,
 * invulnerability, impulses, kill statistics, death notices, level properties, flags and aiming
 * ahead of a moving target. Most tests make entities in the fixture's headless world, act on them
 * by direct calls and then read their state back. Ordinary hits take effect at once, while poison,
 * heals and timers wait for Update, which the tests call by hand with a step in milliseconds. Fake
 * statistics and effect services and a notification recorder let them check what an entity reports
 * to or asks of its surroundings.
 */
#include "world/core/Entity.h"

#include "engine/ColourManager.h"
#include "engine/RandomGenerator.h"
#include "render/Animation.h"
#include "render/Sprite.h"
#include "support/HeadlessWorld.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeStatManager.h"
#include "world/WorldTestSupport.h"
#include "world/core/DamageListener.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Registers itself on construction, so it has to be created before the damage a test wants to see.
class CDamageLog : public CDamageListener
{
public:
    explicit CDamageLog(IEntityWorld* world) : CDamageListener(world) { Register(); }
    void OnDamage(CEntity* victim, int amount, int type, int attackerKey) override
    {
        hits.push_back({victim, amount, type, attackerKey});
    }
    struct Hit
    {
        // A bare pointer that owns nothing, to be used only while the world still holds the
        // entity.
        CEntity* victim;
        // The amount is what was dealt, not what was asked for: a sniper hit of 40 on an
        // invulnerable entity arrives as 0.
        int amount, type, attackerKey;
    };
    std::vector<Hit> hits;
};

// Gives each test its own world with the fakes attached. The fakes gather results for as long as
// the test runs, so tests that loop over cases clear them at the start of each round.
class EntityTest : public ::testing::Test
{
protected:
    EntityTest()
        : m_game(
              MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                AllOf({Attach<IStatManager>(&m_stats), Attach<IEffectSpawner>(&m_effects)}))),
          m_world(&EntitiesOf(*m_game))
    {
        // Listening starts before a test makes its first entity, so no notice from those entities
        // is missed.
        m_notices.Listen(*m_world);
    }

    // Built and handed to the world, which owns it.
    CTestEntity* Make(const vect2f& pos = vect2f(50, 50), int hitPoints = 100)
    {
        // No team is set, so the entity stays at TEAM_NONE, and two entities made this way count
        // as team-mates.
        auto* entity = new CTestEntity(m_world, pos, 1.0f, hitPoints);
        m_world->AddEntity(entity, false);
        return entity;
    }

    // The fakes are declared before the game, which is handed their addresses. Members are
    // destroyed in reverse order, so the game goes first and is not left with pointers to dead
    // fakes.
    CFakeStatManager m_stats;
    CFakeEffectSpawner m_effects;
    HeadlessWorld m_game;
    IEntityWorld* m_world; // the game's, as its entities see it
    CRecordingNotifications m_notices;
};
} // namespace

TEST_F(EntityTest, ANewEntityHasTheDocumentedDefaultsAndTheNextId)
{
    // The number comes from a static counter that earlier tests may have moved on, so the expected
    // ids are worked out from its present value.
    const int number = CEntity::GetNextIdNumber();
    CEntity* first = new CEntity(m_world);
    m_world->AddEntity(first, false);
    CEntity* second = new CEntity(m_world);
    m_world->AddEntity(second, false);

    EXPECT_EQ(first->GetId(), "#" + std::to_string(number));
    EXPECT_EQ(second->GetId(), "#" + std::to_string(number + 1));
    EXPECT_EQ(first->GetHitPoints(), 1);
    EXPECT_EQ(first->GetMaxHitPoints(), 1);
    EXPECT_EQ(first->GetTeam(), TEAM_NONE);
    EXPECT_EQ(first->GetFlags(), 64);
    EXPECT_EQ(first->GetRingRadius(), 0.0f);
    EXPECT_EQ(first->GetCullRadius(), -1.0f);
    EXPECT_EQ(first->GetDrawLayer(), 6);
    EXPECT_FALSE(first->GetIsDead());
    EXPECT_FALSE(first->GetIsInvulnerable());
    // Almost over holds with no invulnerability at all, so a caller who needs to know that some is
    // running must ask GetIsInvulnerable too.
    EXPECT_TRUE(first->GetIsInvulAlmostOver());
    EXPECT_TRUE(first->GetIsEnabled());
    EXPECT_TRUE(first->GetIsTargetable());
    EXPECT_FALSE(first->GetNotable());
    // A fraction of 1 means that no recent hit holds heals back; a hit sets it to 0.
    EXPECT_EQ(first->GetDamageRecoveryFraction(), 1.0f);
    // This holds because nothing else is created between the two entities.
    EXPECT_EQ(second->GetHandleKey(), first->GetHandleKey() + 1);
}

// The tint is a copy of the table's colour: a later change of the table does
// not reach it. A name the table lacks tints opaque black.
TEST_F(EntityTest, ColourByNameCopiesTheTablesColour)
{
    // Loads a table with one colour into the shared colour manager. Each call defines the same id
    // again, which is how the table is changed behind the entity's back.
    auto defineTint = [](const char* colour)
    {
        TiXmlDocument section;
        section.Parse(
            (std::string("<colours><colour id=\"EntityTestTint\" color=\"") + colour + "\"/></colours>")
                .c_str());
        CColourManager::GetInstance().Initialize(section.RootElement());
    };
    defineTint("#ff000080");
    const CColour halfRed = CColourManager::GetInstance().GetColour("EntityTestTint");
    // The colour channels come out multiplied by alpha: full red with alpha 0x80 gives 1 x 128 /
    // 255, about 0.5.
    ASSERT_NEAR(halfRed.r, 128 / 255.0f, 1e-6f);
    CEntity* entity = Make();
    entity->SetColourByName("EntityTestTint");
    EXPECT_EQ(entity->GetColour(), halfRed);
    defineTint("#00ff00");
    EXPECT_EQ(entity->GetColour(), halfRed);

    entity->SetColourByName("NoSuchColourAnywhere");
    EXPECT_EQ(entity->GetColour(), CColour(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(EntityTest, ImmunityRefusesHitsByTypeWithTheSpecialCases)
{
    struct Case
    {
        const char* what;
        int immuneTo;
        int type;
        bool invulnerable;
        // The expected return value of Damage, which tells whether the hit was accepted and not
        // whether hit points fell: accepted poison, for one, costs nothing at first.
        bool taken;
    };
    const Case cases[] = {
        {"immune type", DT_NORMAL, DT_NORMAL, false, false},
        {"other type", DT_BURN, DT_NORMAL, false, true},
        {"poison blocked by immunity to the poison step", DT_POISON_TICK, DT_POISON, false, false},
        {"squad share ignores immunity to poison", DT_POISON, DT_SQUAD_SHARE, false, true},
        {"squad share ignores immunity to the poison step", DT_POISON_TICK, DT_SQUAD_SHARE, false, true},
        {"squad share refused by its own immunity", DT_SQUAD_SHARE, DT_SQUAD_SHARE, false, false},
        {"sniper immunity holds normally", DT_SNIPER, DT_SNIPER, false, false},
        {"sniper immunity lapses while invulnerable", DT_SNIPER, DT_SNIPER, true, true},
    };
    for (const Case& c : cases)
    {
        // A new entity for each case keeps immunities and invulnerability from carrying over into
        // the next.
        CTestEntity* entity = Make();
        entity->SetImmunity(c.immuneTo, true);
        if (c.invulnerable)
            entity->ApplyInvulnerability(5000);
        EXPECT_EQ(entity->Damage(10, c.type, 0, vect2f()), c.taken) << c.what;
    }
}

TEST_F(EntityTest, ClearingAnImmunityOnlyTogglesABitThatIsSet)
{
    CTestEntity* entity = Make();
    // The bit is not set yet, so clearing it by a plain flip would switch the immunity on here.
    entity->SetImmunity(DT_NORMAL, false);
    EXPECT_FALSE(entity->GetIsImmuneTo(DT_NORMAL));
    entity->SetImmunity(DT_NORMAL, true);
    entity->SetImmunity(DT_NORMAL, false);
    EXPECT_FALSE(entity->GetIsImmuneTo(DT_NORMAL));
}

TEST_F(EntityTest, PoisonFillsThePoolAndIsDealtOverTheFollowingUpdates)
{
    CTestEntity* entity = Make(vect2f(50, 50), 100);
    CTestEntity* immune = Make(vect2f(60, 50), 100);
    immune->SetImmunity(DT_POISON_TICK, true);
    // Immunity to the step alone keeps poison out of the pool, so no poison is left waiting inside
    // an immune entity.
    EXPECT_FALSE(immune->Damage(10, DT_POISON, 0, vect2f()));
    EXPECT_EQ(immune->GetPoisonPool(), 0);

    // The hit counts as taken although the hit points stand still; until an update runs, the pool
    // is the only trace of it.
    EXPECT_TRUE(entity->Damage(10, DT_POISON, 0, vect2f()));
    EXPECT_EQ(entity->GetPoisonPool(), 10);
    EXPECT_EQ(entity->GetHitPoints(), 100);
    // At most 100 x 16 / 30000 per update, truncated: 0 at first. A period of
    // 300 ms deals 100 x 16 / 300 = 5 per update.
    entity->SetPoisonPeriod(300);
    entity->Update(16);
    EXPECT_EQ(entity->GetPoisonPool(), 5);
    EXPECT_EQ(entity->GetHitPoints(), 95);
    EXPECT_TRUE(entity->GetIsPoisoned());
    // This update deals the last 5 of the pool. The next one finds it empty and deals nothing
    // before the poisoned state is read.
    entity->Update(16);
    entity->Update(16);
    EXPECT_EQ(entity->GetPoisonPool(), 0);
    EXPECT_EQ(entity->GetHitPoints(), 90);
    EXPECT_FALSE(entity->GetIsPoisoned());
}

TEST_F(EntityTest, ExplosiveHitsAreCappedAboveTheThresholdAndTokenBelowIt)
{
    CTestEntity* full = Make(vect2f(50, 50), 100);
    // The threshold is a fraction of the maximum, here 0.5 x 100 = 50 hit points.
    full->SetExecuteThreshold(0.5f);
    full->Damage(5000, DT_EXPLOSIVE, 0, vect2f());
    // Excess 100 - 50 = 50, so min(5000, 1050): the entity dies with 950 to spare.
    EXPECT_TRUE(full->GetIsDead());
    ASSERT_EQ(full->overkills.size(), 1u);
    EXPECT_EQ(full->overkills[0], 1050 - 100);

    CTestEntity* low = Make(vect2f(60, 50), 100);
    low->SetExecuteThreshold(0.5f);
    // 40 hit points lie below the threshold of 50, so the explosive hit of 30 is cut to 1 and
    // leaves 39.
    low->SetHPFraction(0.4f);
    low->Damage(30, DT_EXPLOSIVE, 0, vect2f());
    EXPECT_EQ(low->GetHitPoints(), 39);
}

TEST_F(EntityTest, SniperShotsOnTheInvulnerableDealNothingButStillCount)
{
    // Created before the shot, since it hears only of damage dealt after it has registered.
    CDamageLog log(m_world);
    CTestEntity* entity = Make();
    entity->ApplyInvulnerability(3000);
    entity->Update(16); // the since-damage timer is full
    EXPECT_TRUE(entity->Damage(40, DT_SNIPER, 0, vect2f()));
    EXPECT_EQ(entity->GetHitPoints(), 100);
    // The recovery restarts although no hit points were lost, so such a shot still holds back
    // healing.
    EXPECT_EQ(entity->GetDamageRecoveryFraction(), 0.0f);
    ASSERT_EQ(log.hits.size(), 1u);
    EXPECT_EQ(log.hits[0].amount, 0);
    EXPECT_EQ(log.hits[0].type, DT_SNIPER);
}

TEST_F(EntityTest, InvulnerabilityScalesHitsByTheFadeOfTheLimiterLevel)
{
    CTestEntity* fresh = Make(vect2f(50, 50), 1000);
    fresh->ApplyInvulnerability(5000);
    // Being invulnerable does not by itself stop a hit: while the limiter is at its starting level
    // the factor is 1 and the full 100 is dealt.
    EXPECT_EQ(fresh->GetInvulnerabilityFadeFactor(), 1.0f);
    fresh->Damage(100, DT_NORMAL, 0, vect2f());
    EXPECT_EQ(fresh->GetHitPoints(), 900);

    CTestEntity* worn = Make(vect2f(60, 50), 1000);
    worn->ApplyInvulnerability(5000);
    worn->SetLimiterLevelForTest(0.2f);
    // The base is 1 minus the limiter level, 1 - 0.2 = 0.8, so the factor falls very steeply as
    // the level rises.
    const float factor = std::pow(0.8f, 42.0f);
    EXPECT_FLOAT_EQ(worn->GetInvulnerabilityFadeFactor(), factor);
    // 0.8^42 is about 0.000085, so the 100000 shrinks to about 8.5, is truncated to 8 and leaves
    // 992.
    worn->Damage(100000, DT_NORMAL, 0, vect2f());
    EXPECT_EQ(worn->GetHitPoints(), 1000 - static_cast<int>(100000 * factor));
    // Unresistable types pass at full strength.
    worn->Damage(10, DT_BURN, 0, vect2f());
    EXPECT_EQ(worn->GetHitPoints(), 1000 - static_cast<int>(100000 * factor) - 10);
}

TEST_F(EntityTest, HealsOfOneStepDoNotAddUpAndWaitForTheRecovery)
{
    CTestEntity* entity = Make(vect2f(50, 50), 100);
    entity->Damage(50, DT_NORMAL, 0, vect2f());
    entity->Update(16); // 16 ms since the hit; heals nothing yet
    entity->Damage(-5, DT_HEAL, 0, vect2f());
    entity->Damage(-8, DT_HEAL, 0, vect2f());
    // Of the heals waiting for the same update the larger one counts, 8, and not the sum of 13.
    EXPECT_EQ(entity->GetPendingHPChange(), 8);
    for (int i = 0; i < 70; ++i)
        entity->Update(16); // the recovery timer fills after 1000 ms
    // The 70 updates cover 1120 ms, more than the recovery needs. The heals queued earlier are
    // behind us by now, so the check measures from this value and not from 50.
    const int before = entity->GetHitPoints();
    entity->Damage(-5, DT_HEAL, 0, vect2f());
    entity->Damage(-8, DT_HEAL, 0, vect2f());
    entity->Update(16);
    EXPECT_EQ(entity->GetHitPoints(), before + 8);

    // Within the second after a hit the heal shrinks with the time since it.
    CTestEntity* hurt = Make(vect2f(60, 50), 100);
    hurt->Damage(50, DT_NORMAL, 0, vect2f());
    for (int i = 0; i < 31; ++i)
        hurt->Update(16); // 496 ms
    // Asking for 100 makes the scaling easy to see: 100 x 0.496 = 49.6 is truncated to 49, so the
    // entity ends at 99.
    hurt->Damage(-100, DT_HEAL, 0, vect2f());
    hurt->Update(16); // the heal step runs before the timer grows: 496 of 1000 ms
    EXPECT_EQ(hurt->GetHitPoints(), 50 + static_cast<int>(100 * 0.496f));
}

TEST_F(EntityTest, KillsByAnotherTeamCountForThePairOfKillCategories)
{
    struct Case
    {
        int victim, killer, statistic;
    };
    const Case cases[] = {
        {KC_BULWARK, KC_FLAMER, ST_KILLS_FLAMER_BULWARKS},
        {KC_CLONE, KC_FLAMER, ST_KILLS_FLAMER_CLONES},
        {KC_TOWER, KC_FLAMER, ST_KILLS_FLAMER_TOWERS},
        {KC_CLONE, KC_SNIPER, ST_KILLS_SNIPER_CLONES},
        {KC_TOWER, KC_SNIPER, ST_KILLS_SNIPER_TOWERS},
        {KC_GUARDIAN, KC_SNIPER, ST_KILLS_SNIPER_GUARDIANS},
        {KC_MOBILE, KC_MINIGUN, ST_KILLS_MINIGUN_MOBILES},
        {KC_HIVE, KC_FUSION, ST_KILLS_FUSION_HIVES},
    };
    for (const Case& c : cases)
    {
        // The fake keeps its counts between rounds, so without this the credit of the previous
        // pair would still be in the map.
        m_stats.values.clear();
        CTestEntity* victim = Make();
        CTestEntity* killer = Make();
        victim->SetTeam(TEAM_RED);
        killer->SetTeam(TEAM_BLUE);
        victim->SetKillCategory(c.victim);
        killer->SetKillCategory(c.killer);
        // The attacker is given by its handle key, not by pointer. 1000 against 100 hit points
        // kills with one hit.
        victim->Damage(1000, DT_NORMAL, killer->GetHandleKey(), vect2f());
        EXPECT_TRUE(victim->GetIsDead());
        // Comparing the whole map shows both that the right statistic went up by 1 and that no
        // other was touched.
        EXPECT_EQ(m_stats.values, (std::map<int, float>{{c.statistic, 1.0f}}))
            << c.victim << " by " << c.killer;
    }

    // A team-mate's kill, and a pair the table does not list, credit nothing.
    m_stats.values.clear();
    CTestEntity* victim = Make();
    CTestEntity* mate = Make();
    // This pair is credited in the table above, so it is the shared team alone that withholds the
    // credit here.
    victim->SetKillCategory(KC_BULWARK);
    mate->SetKillCategory(KC_FLAMER);
    victim->Damage(1000, DT_NORMAL, mate->GetHandleKey(), vect2f());
    // The teams differ this time, but no kill categories are set, so the pair finds no statistic.
    CTestEntity* other = Make();
    CTestEntity* enemy = Make();
    enemy->SetTeam(TEAM_RED);
    other->Damage(1000, DT_NORMAL, enemy->GetHandleKey(), vect2f());
    EXPECT_TRUE(m_stats.values.empty());
}

TEST_F(EntityTest, ABurningVictimAlsoCreditsWhoeverSetItOnFire)
{
    CTestEntity* victim = Make();
    CTestEntity* flamer = Make();
    CTestEntity* sniper = Make();
    victim->SetTeam(TEAM_RED);
    flamer->SetTeam(TEAM_BLUE);
    sniper->SetTeam(TEAM_BLUE);
    victim->SetKillCategory(KC_TOWER);
    flamer->SetKillCategory(KC_FLAMER);
    sniper->SetKillCategory(KC_SNIPER);
    // The victim remembers the key of whoever lit it. No update follows before the shot, so the
    // fire does no damage and the flamer is credited for the burning state alone.
    victim->Ignite(1.0f, flamer->GetHandleKey());
    victim->Damage(1000, DT_NORMAL, sniper->GetHandleKey(), vect2f());
    EXPECT_EQ(m_stats.values,
              (std::map<int, float>{{ST_KILLS_SNIPER_TOWERS, 1.0f}, {ST_KILLS_FLAMER_TOWERS, 1.0f}}));
}

TEST_F(EntityTest, DyingPostsTheDeathNoticeOfItsKind)
{
    struct Case
    {
        int kind;
        bool posted;
        const char* second;
    };
    for (const Case& c :
         {Case{DNK_NONE, false, ""}, Case{DNK_OTHER, true, "DNT_OTHER"}, Case{DNK_HIVE, true, "DNT_HIVE"}})
    {
        // The notices of the previous case would otherwise upset both the count and the index 0
        // used below.
        m_notices.notices.clear();
        CTestEntity* entity = Make(vect2f(12, 34));
        entity->SetName("hive7");
        // The kind decides whether a notice is posted and which second text it carries; with
        // DNK_NONE the entity dies silently even though it has a name.
        entity->SetDeathNoticeKind(c.kind);
        entity->Damage(500, DT_NORMAL, 0, vect2f());
        EXPECT_TRUE(entity->GetIsDead());
        // This is an assertion and not an expectation because the lines below read the first
        // notice, which must exist.
        ASSERT_EQ(m_notices.notices.size(), c.posted ? 1u : 0u);
        if (c.posted)
        {
            EXPECT_EQ(m_notices.notices[0].type, NT_ENTITY_DESTROYED);
            EXPECT_EQ(m_notices.notices[0].text, "hive7");
            EXPECT_EQ(m_notices.notices[0].position, vect2f(12, 34));
            EXPECT_EQ(m_notices.notices[0].text2, c.second);
        }
    }
}

TEST_F(EntityTest, DamageToAnEmptiedEntityChangesNothingAndDiesOnce)
{
    CTestEntity* entity = Make(vect2f(50, 50), 10);
    entity->Damage(15, DT_NORMAL, 0, vect2f());
    // A hit on an entity already at 0 still reports true, but dying does not run again: overkills
    // keeps its single entry, 15 - 10 = 5.
    EXPECT_TRUE(entity->Damage(15, DT_NORMAL, 0, vect2f()));
    EXPECT_EQ(entity->overkills, std::vector<int>{5});
    EXPECT_EQ(entity->GetHitPoints(), 0);
}

TEST_F(EntityTest, BurningCostsTheWholeMaximumOverItsDurationAndWarmsTheHeatMeter)
{
    // The seed makes any random draws during the burn come out the same on each run.
    CRandomGenerator::GetInstance().Seed(7);
    CTestEntity* entity = Make(vect2f(50, 50), 1000);
    // 42 is just a number to recognise: the test checks that it is kept while the fire burns and
    // is back to 0 once it ends.
    entity->Ignite(1.0f, 42);
    EXPECT_EQ(entity->GetBurnSourceKey(), 42);
    for (int i = 0; i < 10; ++i)
        entity->Update(100); // 1000 / 1000 x 100 = 100 per update
    // Ten updates at 100 each take the whole 1000, so the last step of the fire is also the one
    // that kills.
    EXPECT_EQ(entity->GetHitPoints(), 0);
    EXPECT_TRUE(entity->GetIsDead());
    EXPECT_FALSE(entity->GetIsBurning());
    EXPECT_EQ(entity->GetBurnSourceKey(), 0);
    EXPECT_EQ(entity->GetHeatMeter().GetValue(), 1000);
    // The meter goes on cooling after death, by 50 in this step of 100 ms.
    entity->Update(100);
    EXPECT_EQ(entity->GetHeatMeter().GetValue(), 950);
}

TEST_F(EntityTest, ZeroDurationsAndRatesStayFinite)
{
    CTestEntity* entity = Make(vect2f(50, 50), 100);
    entity->Ignite(1.0f, 0);
    // The duration divides the maximum hit points to give the burn's cost, so 0 has to be caught
    // while burn time is still left.
    entity->SetBurnDuration(0.0f); // the time left stays, the duration is gone
    // The period is a divisor as well, in 100 x 16 / period. With 0 there is no limit per update,
    // and the pool is emptied in one go.
    entity->SetPoisonPeriod(0);
    entity->SetDamageLimiterRate(0.0f);
    entity->Damage(30, DT_POISON, 0, vect2f());
    entity->Damage(10, DT_NORMAL, 0, vect2f());
    entity->Update(16);
    // The sum is 100 - 10 - 30 = 60, so the fire without a duration adds no cost of its own.
    EXPECT_EQ(entity->GetHitPoints(), 60); // the pool of 30 went at once
    EXPECT_EQ(entity->GetPoisonPool(), 0);
    EXPECT_EQ(entity->GetDamageLimiterLevel(), 0.0f);
    EXPECT_TRUE(std::isfinite(entity->GetHealFactor()));

    CTestEntity* nothing = Make();
    // With a maximum of 0 both fractions would divide by zero. Each has a fixed answer instead: 0
    // for the hit points left and 1 for the damage tallied.
    nothing->SetMaxHitPoints(0);
    nothing->Damage(5, DT_NORMAL, 0, vect2f());
    EXPECT_EQ(nothing->GetHPFraction(), 0.0f);
    EXPECT_EQ(nothing->GetDamageTallyFraction(), 1.0f);
    EXPECT_TRUE(std::isfinite(nothing->GetDamageLimiterLevel()));
}

TEST_F(EntityTest, TheLimiterLevelSettlesAtMostAtAFifthAfterAnUpdate)
{
    CTestEntity* entity = Make(vect2f(50, 50), 100);
    entity->Damage(90, DT_NORMAL, 0, vect2f());
    // A hit raises the level by its share of the maximum, 90 / 100, and the level may stand above
    // 0.2 until the next update brings it down.
    EXPECT_FLOAT_EQ(entity->GetDamageLimiterLevel(), 0.9f);
    entity->Update(16);
    EXPECT_FLOAT_EQ(entity->GetDamageLimiterLevel(), 0.2f);
    // Stasis and the poison step do not raise it.
    entity->Damage(5, DT_STASIS, 0, vect2f());
    // Had the stasis hit counted, the level would read 0.2 + 5 / 100 = 0.25.
    EXPECT_FLOAT_EQ(entity->GetDamageLimiterLevel(), 0.2f);
}

TEST_F(EntityTest, InvulnerabilityIsRefusedToAnEntityCarryingSparks)
{
    CTestEntity* sparking = Make();
    CTestEntity* plain = Make();
    // The fake has to know of the sparks before invulnerability is applied, because the refusal is
    // decided in that call.
    m_effects.sparking.insert(sparking);
    sparking->ApplyInvulnerability(2000);
    plain->ApplyInvulnerability(2000);
    EXPECT_FALSE(sparking->GetIsInvulnerable());
    EXPECT_TRUE(plain->GetIsInvulnerable());
    EXPECT_FALSE(plain->GetIsInvulAlmostOver());
    // 100 steps of 16 ms use up 1600 of the 2000 ms. The 400 left count as almost over, yet the
    // entity is still invulnerable.
    for (int i = 0; i < 100; ++i)
        plain->Update(16);
    EXPECT_TRUE(plain->GetIsInvulAlmostOver());
    EXPECT_TRUE(plain->GetIsInvulnerable());
}

// A negative time is stored as given, so the entity counts as invulnerable
// until its next update, which brings the timer to 0 however far below it lies.
TEST_F(EntityTest, ANegativeInvulnerabilityLastsUntilTheNextUpdate)
{
    // Taking 16 from INT_MIN would overflow, so the update cannot simply subtract the step first
    // and clamp afterwards.
    for (int ms : {-300, INT_MIN})
    {
        SCOPED_TRACE(ms);
        CTestEntity* entity = Make();
        entity->ApplyInvulnerability(ms);
        EXPECT_TRUE(entity->GetIsInvulnerable());
        entity->Update(16);
        EXPECT_FALSE(entity->GetIsInvulnerable());
    }
}

TEST_F(EntityTest, ImpulsesNudgeByMassAndAreCapped)
{
    CTestEntity* still = Make();
    // The mass was not set on this one, and with the mass it starts with an impulse does not move
    // it.
    still->ApplyImpulse(vect2f(10, 0));
    EXPECT_EQ(still->GetKnockBack(), vect2f());

    CTestEntity* light = Make();
    light->SetMass(0.5f);
    light->ApplyImpulse(vect2f(1, 0));
    // (0 + 1 / 0.5) / 2 = 1, under the cap of sqrt(22).
    EXPECT_EQ(light->GetKnockBack(), vect2f(1, 0));
    light->SetMass(0.01f);
    // Dividing by 0.01 gives (300, 400), far over the cap. The result has length 5, that of the
    // impulse itself, which is above sqrt(22), about 4.69.
    light->ApplyImpulse(vect2f(3, 4));
    EXPECT_NEAR(light->GetKnockBack().Length(), std::sqrt(25.0f), 1e-4f);
    // After a weak impulse the knock-back is held to sqrt(22), so it drops from 5 to about 4.69
    // even though the entity was pushed again.
    light->ApplyImpulse(vect2f(0, 0.1f));
    EXPECT_NEAR(light->GetKnockBack().Length(), std::sqrt(22.0f), 1e-4f);
}

TEST_F(EntityTest, LevelPropertiesReadWhatIsThereAndInvisibleOnlyFromExactlyTrue)
{
    struct Case
    {
        const char* xml;
        bool invisible;
    };
    // The comparison is exact: another letter case, a trailing space or an empty element each
    // leaves the entity visible.
    const Case cases[] = {
        {"<o><invisible>true</invisible></o>", true},
        {"<o><invisible>True</invisible></o>", false},
        {"<o><invisible>true </invisible></o>", false},
        {"<o><invisible/></o>", false},
    };
    // Kept raw, so that the comparison itself is what the cases test.
    TiXmlBase::SetCondenseWhiteSpace(false);
    for (const Case& c : cases)
    {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        CTestEntity* entity = Make();
        entity->LoadFromXML(doc.RootElement());
        EXPECT_EQ(entity->GetIsInvisible(), c.invisible) << c.xml;
    }
    // The setting is global to TinyXML, so it is put back for later tests. The loop uses
    // expectations, which do not end the test, so this line is reached even after a failed case.
    TiXmlBase::SetCondenseWhiteSpace(true);

    TiXmlDocument doc;
    doc.Parse("<o><angle>45.5</angle><position x=\"12.5\" y=\"-3\"/><team>1</team><id>north</id>"
              "<extra>ignored</extra></o>");
    CTestEntity* entity = Make(vect2f(1, 1));
    entity->LoadFromXML(doc.RootElement());
    EXPECT_EQ(entity->GetAngle(), 45.5f);
    EXPECT_EQ(entity->GetPos(), vect2f(12.5f, -3.0f));
    // The team is stored in the level as a number, and 1 stands for TEAM_RED.
    EXPECT_EQ(entity->GetTeam(), TEAM_RED);
    EXPECT_EQ(entity->GetId(), "north");

    TiXmlDocument empty;
    empty.Parse("<o><angle>abc</angle></o>");
    // The element that is present but holds no number gives 0, while the missing position leaves
    // the entity where it was built.
    CTestEntity* unparsable = Make(vect2f(2, 3));
    unparsable->LoadFromXML(empty.RootElement());
    EXPECT_EQ(unparsable->GetAngle(), 0.0f);
    EXPECT_EQ(unparsable->GetPos(), vect2f(2, 3));
}

TEST_F(EntityTest, LevelNumbersReadTheirLeadingNumberOrZeroAsAtofAndAtoiDo)
{
    // Every entity starts at angle 30, at (2, 3), on no team, so that a
    // property left unread shows as unchanged.
    struct Case
    {
        const char* xml;
        float angle;
        vect2f pos;
        int team;
    };
    // Reading stops at the first character that does not fit: "1.9" as a whole number gives 1,
    // "blue" gives 0, which is TEAM_BLUE, "-4e1" gives -40 and the hexadecimal "0x10" gives 16. A
    // position is taken whole or not at all, so an infinite x also discards the good y of 1.
    const Case cases[] = {
        {"<o><angle>abc</angle></o>", 0.0f, vect2f(2, 3), TEAM_NONE},
        {"<o><angle>12.5deg</angle></o>", 12.5f, vect2f(2, 3), TEAM_NONE},
        {"<o><angle/></o>", 0.0f, vect2f(2, 3), TEAM_NONE},
        {"<o><angle>  -4e1</angle></o>", -40.0f, vect2f(2, 3), TEAM_NONE},
        {"<o><position x=\"5px\" y=\"abc\"/></o>", 30.0f, vect2f(5, 0), TEAM_NONE},
        {"<o><position x=\"\" y=\" 0x10\"/></o>", 30.0f, vect2f(0, 16), TEAM_NONE},
        {"<o><team>1abc</team></o>", 30.0f, vect2f(2, 3), TEAM_RED},
        {"<o><team>blue</team></o>", 30.0f, vect2f(2, 3), TEAM_BLUE},
        {"<o><team>1.9</team></o>", 30.0f, vect2f(2, 3), TEAM_RED},
        {"<o><team>+0</team></o>", 30.0f, vect2f(2, 3), TEAM_BLUE},
        // Beyond every number: the entity keeps what it had.
        {"<o><angle>nan</angle><position x=\"inf\" y=\"1\"/></o>", 30.0f, vect2f(2, 3), TEAM_NONE},
        {"<o><angle>1e999</angle></o>", 30.0f, vect2f(2, 3), TEAM_NONE},
        // A coordinate that is not there at all has no text to read.
        {"<o><position x=\"7\"/></o>", 30.0f, vect2f(2, 3), TEAM_NONE},
    };
    for (const Case& c : cases)
    {
        TiXmlDocument doc;
        doc.Parse(c.xml);
        CTestEntity* entity = Make(vect2f(2, 3));
        entity->SetAngle(30.0f);
        entity->LoadFromXML(doc.RootElement());
        EXPECT_EQ(entity->GetAngle(), c.angle) << c.xml;
        EXPECT_EQ(entity->GetPos(), c.pos) << c.xml;
        EXPECT_EQ(entity->GetTeam(), c.team) << c.xml;
    }
}

namespace
{
// The base update's countdowns, open to set one at a time.
class CCountdownEntity : public CEntity
{
public:
    using CEntity::CEntity;
    using CEntity::m_animation;
    using CEntity::m_burn;
    using CEntity::m_burnSourceKey;
    using CEntity::m_damageLimiterLevel;
    using CEntity::m_heat;
    using CEntity::m_hitPoints;
    using CEntity::m_invulnerability;
    using CEntity::m_pendingHPChange;
    using CEntity::m_poisonDealt;
    using CEntity::m_poisonPool;
    using CEntity::m_sinceDamage;
};
} // namespace

// Whoever passes over the base update on GetUpdateIsIdle's word (a bullet's
// early flight) relies on Update then leaving every byte of the entity as it
// was, whatever the step; each countdown on its own makes it not idle. The
// update itself runs only the animation while the countdowns rest: an
// animated entity must then come out as if its animation had run alone, and
// still run every countdown that does not rest.
TEST_F(EntityTest, UpdateChangesNothingWhenItIsSaidToBeIdle)
{
    // Static, because the entities are given the address of the animation and live on in the
    // fixture's world after this body has ended.
    static CSprite sprite;
    static CAnimation animation;
    // Frames shorter than the shortest step, looped, so every step moves on.
    while (animation.GetFrameCount() < 3)
        animation.AddFrame(&sprite);
    animation.SetFrameLength(1);
    animation.SetLoop(true);
    struct Case
    {
        const char* state;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*set)(CCountdownEntity&);
        // The answer expected without an animation; with one, the entity is not idle in any of the
        // cases.
        bool idle;
    };
    // The cases after the first each disturb the resting state in one way. Minus zero compares
    // equal to zero but has different bytes, so a check by value alone would call it idle although
    // the update rewrites it.
    const Case cases[] = {
        {"none", [](CCountdownEntity&) {}, true},
        {"burning", [](CCountdownEntity& e) { e.Ignite(0.5f, 0); }, false},
        {"burn ended, source kept", [](CCountdownEntity& e) { e.m_burnSourceKey = 7; }, false},
        {"warm", [](CCountdownEntity& e) { e.m_heat.SetValue(300); }, false},
        {"poisoned", [](CCountdownEntity& e) { e.m_poisonPool = 40; }, false},
        {"poison dealt last step", [](CCountdownEntity& e) { e.m_poisonDealt = 3; }, false},
        {"pending heal", [](CCountdownEntity& e) { e.m_pendingHPChange = 5; }, false},
        {"negative maximum hit points", [](CCountdownEntity& e) { e.m_hitPoints.Reset(-1000000); }, false},
        {"invulnerable", [](CCountdownEntity& e) { e.ApplyInvulnerability(2000); }, false},
        {"hit recently", [](CCountdownEntity& e) { e.m_sinceDamage.SetValue(400); }, false},
        {"limiter raised", [](CCountdownEntity& e) { e.m_damageLimiterLevel = 0.1f; }, false},
        {"limiter at minus zero", [](CCountdownEntity& e) { e.m_damageLimiterLevel = -0.0f; }, false},
    };
    for (bool animated : {false, true})
        for (const Case& c : cases)
            for (int dt : {1, 16, 100})
            {
                SCOPED_TRACE(std::string(c.state) + (animated ? ", animated" : "") + ", dt " +
                             std::to_string(dt));
                // Seeded again for each combination, so that the outcome does not depend on draws
                // made by earlier ones.
                CRandomGenerator::GetInstance().Seed(3);
                auto* entity = new CCountdownEntity(m_world);
                entity->SetMaxHitPoints(100000);
                m_world->AddEntity(entity, false);
                c.set(*entity);
                if (animated)
                    entity->SetAnimation(&animation, true);
                ASSERT_EQ(entity->GetUpdateIsIdle(), c.idle && !animated);

                // Copied before the update so that both players start from the same state; the
                // copy is then stepped by the same dt and serves as the reference.
                CAnimationPlayer animationAlone = entity->m_animation;
                animationAlone.Update(dt);
                // Everything but the animation player, byte for byte.
                const size_t animationAt =
                    static_cast<size_t>(reinterpret_cast<const unsigned char*>(&entity->m_animation) -
                                        reinterpret_cast<const unsigned char*>(entity));
                const size_t animationEnd = animationAt + sizeof(CAnimationPlayer);
                // Joins the bytes in front of the animation player with those behind it. Padding
                // is included, which does no harm because the two readings compared are of the
                // same object.
                auto bytesBesideTheAnimation = [&]()
                {
                    const auto* bytes = reinterpret_cast<const unsigned char*>(entity);
                    std::vector<unsigned char> kept(bytes, bytes + animationAt);
                    kept.insert(kept.end(), bytes + animationEnd, bytes + sizeof(CCountdownEntity));
                    return kept;
                };
                const std::vector<unsigned char> before = bytesBesideTheAnimation();
                entity->Update(dt);
                const bool unchanged = bytesBesideTheAnimation() == before;
                // Idle is the safe answer only: a short step may leave a slow
                // countdown as it was, but a long one runs every one of these.
                if (c.idle)
                {
                    EXPECT_TRUE(unchanged);
                }
                else if (dt == 100)
                {
                    EXPECT_FALSE(unchanged);
                }
                // Checked for idle and busy entities alike: running the countdowns must not change
                // how far the animation moves.
                EXPECT_EQ(entity->m_animation.GetFrame(), animationAlone.GetFrame());
                EXPECT_EQ(entity->m_animation.GetTimeLeft(), animationAlone.GetTimeLeft());
            }
}

TEST(PredictInterceptPoint, LeadsAMovingTargetAndStaysPutForAStillOrUnreachableOne)
{
    // A target crossing at 3 units/s, 40 units away, a shot at 50 units/s:
    // the fixed point t = |aim| / 50 with aim = (40, 3t).
    const vect2f aim = PredictInterceptPoint(vect2f(0, 0), 50.0f, vect2f(40, 0), vect2f(0, 3));
    // Squaring the fixed point gives 2500 t^2 = 1600 + 9 t^2, so t is about 0.80 and the aim about
    // (40, 2.4). The check needs only that the aim agrees with its own flight time.
    const float t = aim.Length() / 50.0f;
    EXPECT_NEAR(aim.y, 3.0f * t, 1e-3f);
    EXPECT_EQ(aim.x, 40.0f);
    EXPECT_EQ(PredictInterceptPoint(vect2f(0, 0), 50.0f, vect2f(40, 0), vect2f()), vect2f(40, 0));
    // With such speeds the shot cannot arrive, and the target's present position is returned. NaN
    // fails every ordered comparison, so a guard written as speed <= 0 would let it through.
    for (float speed : {0.0f, -5.0f, NAN})
        EXPECT_EQ(PredictInterceptPoint(vect2f(0, 0), speed, vect2f(40, 0), vect2f(0, 3)), vect2f(40, 0));
}

TEST(EntityFlags, CollisionFollowsTheOtherEntitysTeamBit)
{
    auto game = MakeHeadlessWorld();
    // These entities live on the stack and are not added to the world. The game is declared first
    // so that it outlives them.
    CTestEntity a(&EntitiesOf(*game));
    CTestEntity b(&EntitiesOf(*game));
    a.SetTeam(TEAM_RED);
    b.SetTeam(TEAM_RED);
    b.SetFlag(true, EF_PUSH_SAME_TEAM);
    // The flags of the other entity decide, not those of the one asking: a has no push flag set
    // here, while b pushes its own team.
    EXPECT_TRUE(a.GetCollidesWith(&b));
    // Changing the team changes which of b's two push bits is looked at, so the same-team bit no
    // longer helps.
    b.SetTeam(TEAM_BLUE);
    EXPECT_FALSE(a.GetCollidesWith(&b));
    b.SetFlag(true, EF_PUSH_OTHER_TEAM);
    EXPECT_TRUE(a.GetCollidesWith(&b));
    // The argument is a mask, and both bits are cleared in one call while the rest stay as they
    // were.
    b.SetFlag(false, EF_PUSH_OTHER_TEAM | EF_IN_GRID);
    EXPECT_FALSE(b.HasFlag(EF_IN_GRID));
    // HasFlag asks whether any bit of the mask is set, not all of them: EF_IN_GRID is clear, yet
    // the answer is true.
    EXPECT_TRUE(b.HasFlag(EF_PUSH_SAME_TEAM | EF_IN_GRID));
    EXPECT_TRUE(IsUnresistableDamage(DT_STASIS));
    EXPECT_FALSE(IsUnresistableDamage(DT_NORMAL));
}

TEST(EntityFlags, ANeverShootableEntityKeepsTheShootableBitOffForGood)
{
    auto game = MakeHeadlessWorld();
    CTestEntity entity(&EntitiesOf(*game));
    // The shootable bit is switched on first, so that MakeNeverShootable has something to clear
    // and not just later calls to block.
    entity.SetFlag(true, EF_SHOOTABLE | EF_PUSH_SAME_TEAM);
    entity.MakeNeverShootable();
    EXPECT_TRUE(entity.GetNeverShootable());
    EXPECT_FALSE(entity.HasFlag(EF_SHOOTABLE));
    // The other bits of the same call still take.
    entity.SetFlag(true, EF_SHOOTABLE | EF_WALL_COLLIDE);
    EXPECT_FALSE(entity.HasFlag(EF_SHOOTABLE));
    EXPECT_TRUE(entity.HasFlag(EF_WALL_COLLIDE));
    EXPECT_TRUE(entity.HasFlag(EF_PUSH_SAME_TEAM));
}
