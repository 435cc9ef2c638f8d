/*
 * Takes one building through damage, its fixed figures and its life from unfinished to removed. A
 * fresh rig for each case keeps heat, hit points and bots from carrying over. Hits are applied
 * directly and the loss is read before the world steps again, because a step clears the heat and
 * moves the building's own construction on. Steps are run where time itself is tested: cooling,
 * regeneration, self-building and removal.
 */
#include "human/PropBuilding.h"

#include "human/CrateRig.h"
#include "world/core/EHandle.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"

#include <gtest/gtest.h>

namespace
{
CPropBuilding* AddProp(CrateRig& rig, bool complete)
{
    auto* prop = rig.Add(new CPropBuilding(&rig.Entities(), vect2f(100.0f, 100.0f)));
    if (complete)
        prop->CompleteBuilding();
    return prop;
}
} // namespace

TEST(PropBuilding, GrenadeHitsOfOneStepPileUpWithLessEffect)
{
    CrateRig rig;
    CPropBuilding* prop = AddProp(rig, true);
    // ScaleDamage is more than a query: a grenade hit leaves heat behind, which lowers the result
    // of the same call made next. The order of these two calls therefore matters.
    const int first = prop->ScaleDamage(1000, DT_GRENADE);
    const int second = prop->ScaleDamage(1000, DT_GRENADE);
    EXPECT_LT(second, first);
    // At little heat a hit deals about 0.17 x 50 x ln 10 (19.6) times itself.
    EXPECT_NEAR(static_cast<float>(first) / 1000.0f, 19.6f, 0.3f);
    rig.Step();
    EXPECT_FLOAT_EQ(prop->GetHeat(), 0.0f) << "each step starts cold";
    EXPECT_EQ(prop->ScaleDamage(1000, DT_GRENADE), first);
}

TEST(PropBuilding, ScalesItsDamageAndTakesItEvenWhileItBuildsItself)
{
    struct Case
    {
        int amount;
        int type;
        bool infested;
        // Hit points gone after one hit. The burn rows fit a whole-number division by 200 (199
        // gives 0, 400 gives 2). Normal damage passes unchanged, and doubles from 1000 to 2000
        // once the building is on the red team.
        int lost;
    } cases[] = {
        {199, DT_BURN, false, 0},      {400, DT_BURN, false, 2},  {1000, DT_NORMAL, false, 1000},
        {1000, DT_NORMAL, true, 2000}, {0, DT_GRENADE, false, 0}, // no hit: no heat, no division by it
        {-5, DT_GRENADE, false, 0},
    };
    for (const Case& c : cases)
    {
        CrateRig rig;
        CPropBuilding* prop = AddProp(rig, false);
        ASSERT_FALSE(prop->GetIsComplete());
        if (c.infested)
            prop->SetTeam(TEAM_RED);
        const int before = prop->GetHitPoints();
        prop->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(before - prop->GetHitPoints(), c.lost) << c.amount << " " << c.type << " " << c.infested;
        EXPECT_FLOAT_EQ(prop->GetHeat(), 0.0f) << c.amount << " " << c.type;
    }
}

TEST(PropBuilding, NeverRegeneratesByItself)
{
    CrateRig rig;
    CPropBuilding* prop = AddProp(rig, true);
    // Its heal bot would mend it: only the building's own regeneration is asked.
    KillHealBotsOf(rig.Entities().GetRoles(), prop);
    prop->Damage(1000, DT_NORMAL, 0, vect2f());
    // Read after the hit, so a difference some 20 seconds later could come from mending but not
    // from the damage itself.
    const int hit = prop->GetHitPoints();
    rig.Step(20000 / CrateRig::kStep);
    EXPECT_EQ(prop->GetHitPoints(), hit);
}

TEST(PropBuilding, ItsFiguresAreItsOwnAndNoBuildMenuOffersIt)
{
    const BuildingKind& kind = CPropBuilding::GetKind();
    EXPECT_STREQ(kind.className, "CPropBuilding");
    EXPECT_STREQ(kind.sprite, "PropBuilding");
    EXPECT_EQ(kind.priceConstant, nullptr) << "it costs nothing";
    EXPECT_FLOAT_EQ(kind.footprintRadius, 7.0f);
    EXPECT_FLOAT_EQ(kind.range, 12.0f);
    CrateRig rig;
    CPropBuilding* prop = AddProp(rig, false);
    EXPECT_FLOAT_EQ(prop->GetRadius(), kind.footprintRadius);
    EXPECT_FLOAT_EQ(prop->GetLook().GetRangeRing().GetPrimaryRadius(), kind.range);
    EXPECT_EQ(prop->GetLook().GetSpriteName(), kind.sprite);
    EXPECT_EQ(prop->GetBPCost(), 0);
    EXPECT_EQ(FindBuildingKind(kind.key), nullptr);
}

TEST(PropBuilding, BuildsItselfGetsAHealBotTakesNoOrdersAndGoesWithItsBot)
{
    CrateRig rig;
    CPropBuilding* prop = AddProp(rig, false);
    EXPECT_EQ(prop->GetCommandable(), nullptr);
    rig.Step(15100 / CrateRig::kStep);
    ASSERT_TRUE(prop->GetIsComplete()) << "it raises itself for nothing";
    rig.Step();
    ASSERT_EQ(rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT).size(), 1u);
    // Held by handle because the bot is removed below; a plain pointer could not then be asked
    // whether it is still valid.
    const EHandle<> bot(rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT)[0]);

    // Twice the maximum is sure to finish it at the normal rate of one hit point per point of
    // damage.
    prop->Damage(prop->GetMaxHitPoints() * 2, DT_NORMAL, 0, vect2f());
    rig.Step(2);
    EXPECT_FALSE(IsInWorld(*rig.world, prop)) << "removed, not ruined";
    EXPECT_FALSE(bot.GetIsValid());
}
