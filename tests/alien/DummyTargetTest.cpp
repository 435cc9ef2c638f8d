/*
 * Kills and wounds a dummy target and checks what it leaves behind. Each test puts one target at a
 * fixed spot in a fresh rig and hits it by direct calls, without stepping the world. The results
 * are then read from the world's entity list and from the sounds and spills the rig recorded.
 */
#include "AlienRig.h"

#include "alien/DummyTarget.h"

#include <gtest/gtest.h>

namespace
{
const vect2f kSpot(100.0f, 100.0f);

struct DummyRig : AlienRig
{
    CDummyTarget* AddTarget() { return Add(new CDummyTarget(&Entities(), kSpot)); }
    // Nothing steps the world here, so the defenders released by a death are still pending and
    // must be merged before the entity list shows them.
    std::vector<CBaseZombie*> Aliens()
    {
        MergePendingEntitiesOf(*world);
        std::vector<CBaseZombie*> aliens;
        for (CEntity* e : EntityListOf(*world))
            if (auto* alien = dynamic_cast<CBaseZombie*>(e))
                aliens.push_back(alien);
        return aliens;
    }
};

TEST(DummyTarget, ReleasesTenDefendersOnceHoweverItGoes)
{
    for (const bool byScript : {false, true})
    {
        DummyRig rig;
        CDummyTarget* target = rig.AddTarget();
        if (byScript)
            target->Kill();
        else
            target->Damage(CDummyTarget::kHitPoints, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
        // A second removal in the same step.
        target->Kill();
        const std::vector<CBaseZombie*> aliens = rig.Aliens();
        EXPECT_EQ(aliens.size(), static_cast<size_t>(CDummyTarget::kDefenders)) << byScript;
        // The extra 0.01 absorbs float rounding at the edge of the 3-unit release radius.
        for (CBaseZombie* alien : aliens)
            EXPECT_LE((alien->GetPos() - kSpot).Length(), 3.0f + 0.01f);
        EXPECT_EQ(rig.CountSounds("AlienEggDeath"), 1);
    }
}

TEST(DummyTarget, BlastsHitFifteenfoldAndSplashesComePerTenThousandTaken)
{
    struct Case
    {
        int type;
        int amount;
        int lost;
    } cases[] = {{DT_GRENADE, 100, 1500}, {DT_NORMAL, 100, 100}, {DT_BURN, 100, 100}};
    for (const Case& c : cases)
    {
        DummyRig rig;
        CDummyTarget* target = rig.AddTarget();
        target->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(CDummyTarget::kHitPoints - target->GetHitPoints(), c.lost) << "type " << c.type;
    }

    DummyRig rig;
    CDummyTarget* target = rig.AddTarget();
    // The gauge is capped at 10000, so what overflows a splash is dropped:
    // a splash on the fourth and on the eighth hit of 3000.
    for (int i = 0; i < 7; ++i)
        target->Damage(3000, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    // Seven hits tell dropping from carrying over: with 2000 kept from the fourth hit, the next
    // three would reach 11000 and splash already on the seventh.
    EXPECT_EQ(rig.effects.spills[SK_BLOOD_PUFF].size(), 1u);
    target->Damage(3000, DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    EXPECT_EQ(rig.effects.spills[SK_BLOOD_PUFF].size(), 2u);
}
} // namespace
