#include "effects/StaticSparks.h"
#include "effects/TeleWeakness.h"

#include "engine/MathUtil.h"
#include "engine/RandomGenerator.h"
#include "human/MarineRig.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeWorldHud.h"
#include "world/core/EntityWorld.h"
#include "effects/Silhouette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A unit that walks where the test says.
class CWalkingUnit : public CTestEntity
{
public:
    using CTestEntity::CTestEntity;
    void SetVelocity(const vect2f& velocity) { m_vel = velocity; }
};

class StaticSparksTest : public ::testing::Test
{
protected:
    StaticSparksTest() : game(MakeHeadlessWorld()), world(EntitiesOf(*game))
    {
        CRandomGenerator::GetInstance().Seed(11);
        SetHudOf(*game, &hud);
    }
    ~StaticSparksTest() override { SetHudOf(*game, nullptr); }

    template <class T = CTestEntity> T* AddUnit(const vect2f& at, float radius = 1.0f)
    {
        auto* unit = new T(&world, at, radius);
        world.AddEntity(unit, true);
        return unit;
    }
    CStaticSparks* AddSparks(CEntity* on, int lifetimeMs)
    {
        auto* sparks = (new CStaticSparks(&world, on->GetPos()))->SetLifetime(lifetimeMs)->AttachTo(on);
        world.AddEntity(sparks, false);
        return sparks;
    }
    // Steps the whole world, so that the dead leave it and handles clear.
    void Run(int ms)
    {
        for (int t = 0; t < ms; t += kStep)
            StepWorld(*game, kStep);
    }

    HeadlessWorld game;
    IEntityWorld& world;
    CFakeHud hud;
};
} // namespace

TEST_F(StaticSparksTest, AUnitCarriesOneSystemAtATime)
{
    CTestEntity* unit = AddUnit(vect2f(50, 50));
    CStaticSparks* first = AddSparks(unit, 2000);
    CStaticSparks* second = AddSparks(unit, 5000);
    EXPECT_EQ(first->GetTarget(), unit);
    EXPECT_EQ(second->GetTarget(), nullptr) << "the unit already sparks";
    EXPECT_TRUE(CStaticSparks::HasSparks(unit));

    first->Update(kStep);
    second->Update(kStep);
    EXPECT_TRUE(second->GetIsDead()) << "an unattached system ends on its first update";
    EXPECT_EQ(second->GetParticles().GetSize(), 0u);
    EXPECT_FALSE(first->GetIsDead());
    EXPECT_GT(first->GetParticles().GetSize(), 0u);
    EXPECT_TRUE(CStaticSparks::HasSparks(unit)) << "the dud left the first system's entry alone";
}

// Sparks and invulnerability exclude each other: an invulnerable unit loses
// it in the sparks' first step, cannot regain it while they last, and can
// once they have expired.
TEST_F(StaticSparksTest, KeepAUnitFromBeingInvulnerableWhileTheyLast)
{
    CTestEntity* unit = AddUnit(vect2f(50, 50));
    unit->ApplyInvulnerability(10000);
    ASSERT_TRUE(unit->GetIsInvulnerable());
    CStaticSparks* sparks = AddSparks(unit, 500);
    sparks->Update(kStep);
    EXPECT_FALSE(unit->GetIsInvulnerable());

    unit->ApplyInvulnerability(10000);
    EXPECT_FALSE(unit->GetIsInvulnerable()) << "refused through the world's effects";

    Run(520);
    EXPECT_FALSE(CStaticSparks::HasSparks(unit)) << "expired after 500 ms";
    unit->ApplyInvulnerability(10000);
    EXPECT_TRUE(unit->GetIsInvulnerable());
}

// "OVERHEAT" rises once, in the step in which a tenth of the lifetime has
// gone, and only over the player's units.
TEST_F(StaticSparksTest, ShowOverheatOnceOverThePlayersUnitsOnly)
{
    const struct
    {
        CEntity::TeamId team;
        int shown;
    } cases[] = {{GetPlayerTeam(), 1}, {TEAM_RED, 0}, {TEAM_NONE, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.team);
        hud.texts.clear();
        CTestEntity* unit = AddUnit(vect2f(50, 50));
        unit->SetTeam(c.team);
        CStaticSparks* sparks = AddSparks(unit, 1000);
        // 96 ms gone: still in the first tenth.
        for (int i = 0; i < 6; ++i)
            sparks->Update(kStep);
        EXPECT_TRUE(hud.texts.empty());
        for (int i = 0; i < 50; ++i)
            sparks->Update(kStep);
        EXPECT_EQ(static_cast<int>(std::count_if(hud.texts.begin(), hud.texts.end(),
                                                 [](const CFakeHud::Text& shown)
                                                 { return shown.text == "OVERHEAT"; })),
                  c.shown);
        sparks->Kill();
    }
}

TEST_F(StaticSparksTest, ANeverSetLifetimeDetachesAtOnceAndEmitsNothing)
{
    CTestEntity* unit = AddUnit(vect2f(50, 50));
    auto* sparks = (new CStaticSparks(&world, unit->GetPos()))->AttachTo(unit);
    world.AddEntity(sparks, false);
    ASSERT_EQ(sparks->GetTarget(), unit);
    sparks->Update(kStep);
    EXPECT_EQ(sparks->GetTarget(), nullptr);
    EXPECT_EQ(sparks->GetParticles().GetSize(), 0u);
    EXPECT_TRUE(sparks->GetIsDead());
    EXPECT_FALSE(CStaticSparks::HasSparks(unit));
}

// The wait between sparks is int(max(1, 3.5 / radius)) ms, and the first
// step starts with 50 ms in hand: a 16 ms step emits (50 + 16) / wait ring
// sparks and as many flying ones.
TEST_F(StaticSparksTest, BiggerUnitsSparkMore)
{
    const struct
    {
        float radius;
        size_t particles;
    } cases[] = {
        {3.5f, 2 * 66}, // one a millisecond
        {7.0f, 2 * 66}, // never faster than that
        {1.0f, 2 * 22}, // every 3 ms
        {0.5f, 2 * 9},  // every 7 ms
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        CTestEntity* unit = AddUnit(vect2f(50, 50), c.radius);
        CStaticSparks* sparks = AddSparks(unit, 1000);
        sparks->Update(kStep);
        EXPECT_EQ(sparks->GetParticles().GetSize(), c.particles);
        EXPECT_FLOAT_EQ(sparks->GetRadius(), c.radius);
        sparks->Kill();
    }
}

// A tiny unit waits as long as the formula says, past a second: at radius
// 0.0025 that is 1400 ms, so the 50 ms in hand and 1334 more make no spark
// and 16 more make the first. A unit of no size never sparks.
TEST_F(StaticSparksTest, TinyUnitsWaitAsLongAsTheirSizeSays)
{
    CTestEntity* tiny = AddUnit(vect2f(50, 50), 0.0025f);
    CStaticSparks* sparks = AddSparks(tiny, 100000);
    sparks->Update(1334);
    EXPECT_EQ(sparks->GetParticles().GetSize(), 0u);
    sparks->Update(16);
    EXPECT_EQ(sparks->GetParticles().GetSize(), 2u) << "one ring spark, one flying";
    sparks->Kill();

    for (float radius : {0.0f, 1e-30f})
    {
        SCOPED_TRACE(radius);
        CTestEntity* point = AddUnit(vect2f(80, 50), radius);
        CStaticSparks* none = AddSparks(point, 100000);
        for (int i = 0; i < 100; ++i)
            none->Update(1000);
        EXPECT_EQ(none->GetParticles().GetSize(), 0u);
        none->Kill();
    }
}

// The sparks ride with their unit; when the unit dies they stop and end
// once their last spark has gone.
TEST_F(StaticSparksTest, FollowTheirUnitAndEndAfterIt)
{
    auto* unit = AddUnit<CWalkingUnit>(vect2f(50, 50), 2.0f);
    CStaticSparks* sparks = AddSparks(unit, 5000);
    unit->SetPos(vect2f(60, 55));
    unit->SetVelocity(vect2f(3, 4));
    sparks->Update(kStep);
    EXPECT_EQ(sparks->GetPos(), vect2f(60, 55));
    // Normalised with the fast inverse square root, as every effect does.
    EXPECT_FLOAT_EQ(sparks->GetVel().x, 3.0f * FastInvSqrt(25.0f) * 80.0f);
    EXPECT_FLOAT_EQ(sparks->GetVel().y, 4.0f * FastInvSqrt(25.0f) * 80.0f);

    MergePendingEntitiesOf(*game);
    unit->Kill();
    Run(16);
    const size_t left = sparks->GetParticles().GetSize();
    EXPECT_GT(left, 0u);
    Run(300);
    EXPECT_FALSE(IsInWorld(*game, sparks)) << "the last sparks are gone within 255 ms";
}

TEST_F(StaticSparksTest, TeleportWeaknessSendsItsUnitAwayAfterThirtySeconds)
{
    CTestEntity* unit = AddUnit(vect2f(70, 80), 2.0f);
    unit->SetTeam(GetPlayerTeam());
    auto* weakness = new CTeleWeakness(&world, unit);
    world.AddEntity(weakness, false);
    EXPECT_EQ(weakness->GetTeam(), GetPlayerTeam());
    EXPECT_TRUE(CTeleWeakness::HasTeleWeakness(unit));
    MergePendingEntitiesOf(*game);

    for (int t = 0; t < CTeleWeakness::kLifetimeMs - kStep; t += kStep)
        weakness->Update(kStep);
    unit->SetPos(vect2f(72, 81));
    weakness->Update(1);
    EXPECT_EQ(weakness->GetPos(), vect2f(72, 81)) << "it follows while time is left";
    EXPECT_FALSE(unit->GetIsDead());

    weakness->Update(kStep);
    EXPECT_TRUE(weakness->GetIsDead());
    EXPECT_TRUE(unit->GetIsDead());
    EXPECT_FALSE(CTeleWeakness::HasTeleWeakness(unit));
    int images = 0;
    for (CEntity* added : PendingEntitiesOf(*game))
        if (auto* image = dynamic_cast<CSilhouette*>(added))
        {
            ++images;
            EXPECT_EQ(image->GetPos(), vect2f(72, 81));
        }
    EXPECT_EQ(images, 1);
}

TEST_F(StaticSparksTest, TeleportWeaknessEndsQuietlyWhenItsUnitDiesFirst)
{
    CTestEntity* unit = AddUnit(vect2f(70, 80));
    auto* weakness = new CTeleWeakness(&world, unit);
    world.AddEntity(weakness, false);
    Run(1000);
    unit->Kill();
    // The step that sees the death also frees the unit: ask about its
    // registration while it is still there.
    weakness->Update(kStep);
    EXPECT_TRUE(weakness->GetIsDead());
    EXPECT_FALSE(CTeleWeakness::HasTeleWeakness(unit));
    Run(32);
    EXPECT_FALSE(IsInWorld(*game, weakness));
    for (CEntity* entity : EntityListOf(*game))
        EXPECT_EQ(dynamic_cast<CSilhouette*>(entity), nullptr) << "no after-image for a death";
}

// A unit beamed in twice carries both weaknesses: the first to run out sends
// it away, and the second then ends with it.
TEST_F(StaticSparksTest, ASecondTeleportWeaknessOnOneUnitRunsUntilTheFirstSendsItAway)
{
    CTestEntity* unit = AddUnit(vect2f(70, 80));
    auto* first = new CTeleWeakness(&world, unit);
    world.AddEntity(first, false);
    first->Update(10000);
    auto* second = new CTeleWeakness(&world, unit);
    world.AddEntity(second, false);
    second->Update(kStep);
    EXPECT_FALSE(second->GetIsDead()) << "the second one runs too";
    EXPECT_EQ(second->GetPos(), unit->GetPos());
    EXPECT_EQ(second->GetRemaining(), CTeleWeakness::kLifetimeMs - kStep);
    EXPECT_TRUE(CTeleWeakness::HasTeleWeakness(unit));

    first->Update(CTeleWeakness::kLifetimeMs - 10000);
    EXPECT_TRUE(first->GetIsDead());
    EXPECT_TRUE(unit->GetIsDead()) << "sent away on the first clock";
    EXPECT_FALSE(CTeleWeakness::HasTeleWeakness(unit));
    second->Update(kStep);
    EXPECT_TRUE(second->GetIsDead()) << "its unit is gone";
}

// The disc keeps its colour until the last seconds: (1 - g^7) of it.
TEST(TeleWeaknessTint, FadesOnlyAtTheEnd)
{
    const struct
    {
        float gone;
        float share;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f - 0.0078125f}, {0.9f, 1.0f - 0.4782969f}, {1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.gone);
        const CColour tint = CTeleWeakness::TintAt(c.gone);
        EXPECT_NEAR(tint.r, 0.3f * c.share, 1e-5f);
        EXPECT_NEAR(tint.g, 0.4f * c.share, 1e-5f);
        EXPECT_NEAR(tint.a, 0.3f * c.share, 1e-5f);
    }
}

// A marine in sparks stays slowed and seen: its hit timer never falls below
// a third, and a saboteur cannot cloak while they crackle; both come back
// once the sparks are gone.
TEST(StaticSparksOnAMarineTest, KeepItSlowedAndASaboteurSeen)
{
    MarineRig rig;
    CHuman* rifle = rig.AddMarine(vect2f(60, 60));
    CHuman* saboteur = rig.AddMarine(vect2f(140, 60), WT_SABOTEUR);
    saboteur->Update(kStep);
    ASSERT_TRUE(saboteur->GetIsInvisible()) << "cloaked before the sparks";
    for (CHuman* marine : {rifle, saboteur})
    {
        auto* sparks =
            (new CStaticSparks(&rig.Entities(), marine->GetPos()))->SetLifetime(1000)->AttachTo(marine);
        rig.Entities().AddEntity(sparks, false);
    }
    MergePendingEntitiesOf(*rig.world);
    // The marines step before the sparks: the first step's sparks count from the second.
    StepWorld(*rig.world, kStep);
    // A third of the slow's full length, less the step the marine counts
    // down before the sparks raise it again (and a millisecond of rounding).
    const float least = (0.33f * CMarineSlow::kRecoveryMs - kStep - 1.0f) / CMarineSlow::kRecoveryMs;
    for (int t = kStep; t < 900; t += kStep)
    {
        StepWorld(*rig.world, kStep);
        ASSERT_GE(rifle->GetSlow().GetSlowFraction(), least) << t << " ms";
        ASSERT_TRUE(saboteur->GetSlow().GetIsRevealed()) << t << " ms";
        ASSERT_FALSE(saboteur->GetIsInvisible()) << t << " ms";
    }
    for (int t = 0; t < 2000; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_EQ(0.0f, rifle->GetSlow().GetSlowFraction());
    EXPECT_TRUE(saboteur->GetIsInvisible()) << "cloaked again";
}
