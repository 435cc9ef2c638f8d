#include "human/SpiderBot.h"

#include "engine/RandomGenerator.h"
#include "human/CrateRig.h"
#include "human/WeaponSaw.h"
#include "support/TestEntity.h"
#include "world/core/EHandle.h"

#include <gtest/gtest.h>

namespace
{
CTestEntity* AddEnemy(CrateRig& rig, const vect2f& at, int hitPoints = 1000000)
{
    auto* enemy = new CTestEntity(&rig.Entities(), at, 1.0f, hitPoints);
    enemy->SetTeam(TEAM_RED);
    enemy->SetNotable(true);
    enemy->SetFlag(true, EF_SHOOTABLE);
    return rig.Add(enemy);
}
} // namespace

TEST(SpiderBot, SeeksAnEnemyWithinReachAndCutsIt)
{
    CrateRig rig(true);
    CSpiderBot* bot = rig.Add(new CSpiderBot(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* near = AddEnemy(rig, vect2f(110.0f, 100.0f));
    CTestEntity* far = AddEnemy(rig, vect2f(100.0f, 130.0f));
    rig.Step();
    EXPECT_EQ(bot->GetTarget(), near);
    ASSERT_TRUE(rig.StepUntil([&] { return near->GetHitPoints() < near->GetMaxHitPoints(); }, 3000))
        << "it closes in and saws";
    EXPECT_EQ(far->GetHitPoints(), far->GetMaxHitPoints());
    EXPECT_LT(bot->GetPos().x, near->GetPos().x) << "it stops short of the target";
}

TEST(SpiderBot, ShrugsOffLightBulletsAndGuardsOnlyNearItsPost)
{
    struct Case
    {
        vect2f attackerAt;
        bool turns;
    } cases[] = {{vect2f(120.0f, 100.0f), true}, {vect2f(100.0f, 131.0f), false}};
    for (const Case& c : cases)
    {
        CrateRig rig;
        CSpiderBot* bot = rig.Add(new CSpiderBot(&rig.Entities(), vect2f(100.0f, 100.0f)));
        CTestEntity* attacker = AddEnemy(rig, c.attackerAt);
        const int before = bot->GetHitPoints();
        bot->Damage(250, DT_NORMAL, attacker->GetHandleKey(), vect2f());
        EXPECT_EQ(before - bot->GetHitPoints(), 1) << "bullets of 300 or less still cost 1";
        bot->Damage(1300, DT_NORMAL, attacker->GetHandleKey(), vect2f());
        EXPECT_EQ(before - bot->GetHitPoints(), 1001);
        EXPECT_EQ(bot->GetTarget() == attacker, c.turns) << c.attackerAt.y;
    }
}

// Whatever was killed earlier in the step is still in the world until the
// step ends: the bot keeps an enemy so killed as its target that step, and
// is still pushed off a body so killed.
TEST(SpiderBot, WhatWasKilledInTheStepStillCountsForTheBotThatStep)
{
    CrateRig rig;
    CSpiderBot* bot = rig.Add(new CSpiderBot(&rig.Entities(), vect2f(100.0f, 100.0f)));
    CTestEntity* enemy = AddEnemy(rig, vect2f(106.0f, 100.0f));
    bot->Update(CrateRig::kStep);
    ASSERT_EQ(bot->GetTarget(), enemy);
    enemy->Kill();
    bot->Update(CrateRig::kStep);
    EXPECT_EQ(bot->GetTarget(), enemy);

    CrateRig other;
    CSpiderBot* standing = other.Add(new CSpiderBot(&other.Entities(), vect2f(100.0f, 100.0f)));
    auto* mate = new CTestEntity(&other.Entities(), vect2f(100.5f, 100.0f), 0.5f, 1000);
    mate->SetTeam(TEAM_BLUE);
    mate->SetNotable(true);
    other.Add(mate);
    mate->Kill();
    standing->Update(CrateRig::kStep);
    EXPECT_LT(standing->GetVel().x, 0.0f);
}

// With nowhere to go the bot stands, facing the heading of no direction.
TEST(SpiderBot, AtRestItFacesThreeSixty)
{
    CrateRig rig;
    CSpiderBot* bot = rig.Add(new CSpiderBot(&rig.Entities(), vect2f(100.0f, 100.0f)));
    bot->SetAngle(45.0f);
    bot->Update(CrateRig::kStep);
    ASSERT_EQ(bot->GetVel(), vect2f());
    EXPECT_FLOAT_EQ(bot->GetAngle(), 360.0f);
    EXPECT_FLOAT_EQ(bot->GetWeapon()->GetAngle(), 360.0f);
}

TEST(SpiderBot, CirclesItsPostAndExplodesWhenItDies)
{
    CrateRig rig;
    CSpiderBot* bot = rig.Add(new CSpiderBot(&rig.Entities(), vect2f(104.0f, 100.0f)));
    bot->SetGoal(vect2f(100.0f, 100.0f));
    bot->SetOrbitRadius(3.0f);
    rig.Step(300);
    const float fromPost = (bot->GetPos() - vect2f(100.0f, 100.0f)).Length();
    EXPECT_NEAR(fromPost, 3.0f, 0.6f);
    EXPECT_GT(bot->GetVel().Length(), 1.0f) << "it keeps circling";

    bot->Kill();
    bot->Kill();
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].damage, 6300);
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].sparedTeam, TEAM_BLUE);
    // Its wreck burns.
    ASSERT_EQ(rig.effects.spills[SK_DEBRIS].size(), 1u);
    EXPECT_TRUE(rig.effects.spills[SK_DEBRIS][0].burning);
}

// A new bot draws, in order, its threat pulse's phase, the side it circles
// on and, last, its saw's angle, so a replay builds the same bot.
TEST(SpiderBot, DrawsItsSawsAngleAfterItsCirclingSide)
{
    CrateRig rig;
    CRandomGenerator::GetInstance().Seed(41u);
    CSpiderBot* bot = rig.Add(new CSpiderBot(&rig.Entities(), vect2f(100.0f, 100.0f)));

    CRandomGenerator reference(41u);
    reference.GetRangeInt(0, 1); // the threat pulse's phase
    reference.GetRangeInt(0, 1); // the circling side
    EXPECT_EQ(bot->GetWeapon()->GetAngle(), static_cast<float>(reference.GetRangeInt(0, 360)));
}
