#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "alien/BruteZombie.h"
#include "alien/HiveBoss.h"
#include "world/core/RoleIndex.h"
#include "support/fakes/FakeWorldHud.h"
#include "world/contracts/GuardianBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const vect2f kLair(100.0f, 100.0f);

struct HiveBossRig : AlienRig
{
    HiveBossRig() { SetHudOf(*world, &hud); }
    ~HiveBossRig() { SetHudOf(*world, nullptr); }

    CHiveBoss* AddBoss() { return Add(new CHiveBoss(&Entities(), kLair)); }
    int Lost(const CHiveBoss* boss) const { return boss->GetMaxHitPoints() - boss->GetHitPoints(); }
    template <class T> int Count()
    {
        MergePendingEntitiesOf(*world);
        int count = 0;
        for (CEntity* e : EntityListOf(*world))
            if (dynamic_cast<T*>(e) && !e->GetIsDead())
                ++count;
        return count;
    }
    int Texts(const std::string& text) const
    {
        return static_cast<int>(std::count_if(hud.texts.begin(), hud.texts.end(),
                                              [&](const CFakeHud::Text& t) { return t.text == text; }));
    }

    CFakeHud hud;
};

// A guardian base that joins the roles given and records each call by name.
class CRecordingBase : public CTestEntity, public CGuardianBase
{
public:
    CRecordingBase(IEntityWorld* world, const vect2f& pos, std::string name, std::vector<EntityRole> roles,
                   std::vector<std::string>& calls)
        : CTestEntity(world, pos), CGuardianBase(this), m_name(std::move(name)), m_roles(std::move(roles)),
          m_calls(calls)
    {
    }
    void OnAddedToWorld(IEntityWorld* world) override
    {
        CTestEntity::OnAddedToWorld(world);
        for (EntityRole role : m_roles)
            world->GetRoles().Register(role, this);
    }
    void UpdateGuardians(CEntity*) override { m_calls.push_back(m_name); }

private:
    std::string m_name;
    std::vector<EntityRole> m_roles;
    std::vector<std::string>& m_calls;
};
} // namespace

TEST(HiveBoss, TakesItsBaseThreatFromItsFirstStep)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    EXPECT_EQ(boss->GetThreat(0.0f), 0.0f);
    rig.Step();
    EXPECT_EQ(boss->GetThreat(0.0f), 100.0f);
}

// A hit calls every guardian base in the order the bases joined the world,
// capture points and hardpoints alike, once the guardians' cooldown is over.
TEST(HiveBoss, CallsTheGuardianBasesInTheOrderTheyJoinedTheWorld)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    std::vector<std::string> calls;
    rig.Add(
        new CRecordingBase(&rig.Entities(), vect2f(40.0f, 40.0f), "hardpoint", {ER_GUARDIAN_BASE}, calls));
    rig.Add(new CRecordingBase(&rig.Entities(), vect2f(160.0f, 40.0f), "point",
                               {ER_CAPTURE_POINT, ER_GUARDIAN_BASE}, calls));
    CTestEntity* marine = rig.AddMarine(kLair + vect2f(20.0f, 0.0f));
    rig.Step(3000 / 16 + 1);
    ASSERT_TRUE(boss->Damage(1000, DT_NORMAL, marine->GetHandleKey(), vect2f()));
    EXPECT_EQ(calls, (std::vector<std::string>{"hardpoint", "point"}));
}

TEST(HiveBoss, ResistsThenScalesEachHitByType)
{
    struct Case
    {
        int type;
        int amount;
        int lost;
    } cases[] = {
        // 3000 / 2 = 1500, x 0.7f truncated: the single-precision 0.7 lies below 0.7.
        {DT_NORMAL, 3000, 1049},
        {DT_BURN, 15000, 100},   // 7500 / 75
        {DT_GRENADE, 100, 2250}, // 50 x 45
        {DT_SNIPER, 3000, 100},  // 1500 / 15
        {DT_POISON_TICK, 800, 400},
        // The scripts' DamageKill skips the resistance.
        {DT_STASIS, 1000, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        HiveBossRig rig;
        CHiveBoss* boss = rig.AddBoss();
        EXPECT_TRUE(boss->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f)));
        EXPECT_EQ(rig.Lost(boss), c.lost);
    }
}

TEST(HiveBoss, AStrongerResistanceAndAHitTooSmallToHurt)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    boss->SetDamageResistance(4.0f);
    boss->Damage(4000, DT_GRENADE, 0, vect2f());
    EXPECT_EQ(rig.Lost(boss), 45000);
    // 1 / 4 truncates to nothing: no hit, no bleeding restart.
    EXPECT_FALSE(boss->Damage(1, DT_STASIS + 1, 0, vect2f()));
}

TEST(HiveBoss, GodModeShowsEveryRealHitAsInvulnerableAndKeepsTheBossWhole)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    boss->SetHPFraction(0.5f);
    boss->SetGodMode(true);
    rig.Step();
    EXPECT_EQ(rig.Lost(boss), 0);
    EXPECT_TRUE(boss->GetIsImmuneTo(DT_BURN));
    EXPECT_EQ(boss->GetThreat(0.0f), 0.0f);

    EXPECT_TRUE(boss->Damage(100000, DT_GRENADE, 0, vect2f()));
    EXPECT_EQ(rig.Lost(boss), 0);
    EXPECT_EQ(rig.Texts("INVULNERABLE"), 1);
    // A hit the resistance brings to 0 is not a hit at all.
    EXPECT_FALSE(boss->Damage(1, DT_NORMAL, 0, vect2f()));
    EXPECT_EQ(rig.Texts("INVULNERABLE"), 1);

    boss->SetGodMode(false);
    rig.Step();
    EXPECT_FALSE(boss->GetIsImmuneTo(DT_BURN));
    EXPECT_EQ(boss->GetThreat(0.0f), 100.0f);
}

TEST(HiveBoss, TheHealthLockCapsTheBossAndRegenerationCannotLiftIt)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    boss->LockMaxHPFraction(0.5f);
    rig.Step();
    EXPECT_EQ(boss->GetHitPoints(), CHiveBoss::kHitPoints / 2);
    // 20 s without damage would heal it fully.
    rig.Step(1500);
    EXPECT_EQ(boss->GetHitPoints(), CHiveBoss::kHitPoints / 2);

    boss->LockMaxHPFraction(1.0f);
    rig.Step(5000 / 16 + 2);
    EXPECT_GT(boss->GetHitPoints(), CHiveBoss::kHitPoints / 2);
    // Killed earlier in the step, it heals all the same in its update. (The
    // first update takes in what its heal bots gave in the last step.)
    boss->Update(16);
    const int before = boss->GetHitPoints();
    boss->Kill();
    boss->Update(16);
    EXPECT_EQ(boss->GetHitPoints() - before, 12000); // 15000000 * 16 / 1000 / 20
}

TEST(HiveBoss, SendsItsCreaturesOnlyWhileAnEnemyIsNearAndItsEnergyLasts)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    CTestEntity* marine = rig.AddMarine(kLair + vect2f(60.0f, 0.0f));
    boss->SetDefensiveSpawn(CHiveBoss::ST_BRUTE);
    EXPECT_EQ(boss->GetSpawnEnergy().GetValue(), 15000);

    // Nobody near: no attempt.
    rig.Step(10);
    EXPECT_EQ(rig.Count<CBaseZombie>(), 0);
    EXPECT_EQ(rig.CountSounds("HiveSpawnsOffensive"), 0);

    boss->OnThreatNearby(marine);
    const int steps = 200;
    for (int i = 0; i < steps; ++i)
    {
        boss->OnThreatNearby(marine);
        rig.Step();
    }
    // An attempt every step, each a one-in-three chance of a brute.
    EXPECT_EQ(rig.CountSounds("HiveSpawnsOffensive"), steps);
    const int brutes = rig.Count<CBruteZombie>();
    EXPECT_GT(brutes, steps / 5);
    EXPECT_LT(brutes, steps / 2);
    EXPECT_EQ(brutes, rig.Count<CBaseZombie>());
    // Each attempt costs a step's worth, the refill gives back 3 (none in the
    // first step, when the bar was full).
    EXPECT_EQ(boss->GetSpawnEnergy().GetValue(), 15000 - 16 - (steps - 1) * (16 - 3));

    // A threat beyond the boss's reach does not keep it going.
    CTestEntity* far = rig.AddMarine(kLair + vect2f(-80.0f, -80.0f));
    rig.Step(5000 / 16 + 1);
    const int before = rig.CountSounds("HiveSpawnsOffensive");
    boss->OnThreatNearby(far);
    rig.Step(5);
    EXPECT_EQ(rig.CountSounds("HiveSpawnsOffensive"), before);

    // No spawn type: nothing at all, and the alert stands still.
    boss->SetDefensiveSpawn(CHiveBoss::ST_NONE);
    boss->OnThreatNearby(marine);
    rig.Step(20);
    EXPECT_EQ(rig.CountSounds("HiveSpawnsOffensive"), before);
    EXPECT_EQ(boss->GetAlertTimer().GetValue(), 5000);
}

TEST(HiveBoss, ThrowsUpItsBoneShieldOnTheFirstHitAndAtMostEveryTenSeconds)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    CTestEntity* marine = rig.AddMarine(kLair + vect2f(40.0f, 0.0f));
    // Without an attacker that still lives nothing is thrown up.
    boss->Damage(1000, DT_GRENADE, 0, vect2f());
    EXPECT_TRUE(boss->GetBoneShield().GetBulwarkIds().empty());

    boss->Damage(1000, DT_GRENADE, marine->GetHandleKey(), vect2f());
    const std::vector<int> first = boss->GetBoneShield().GetBulwarkIds();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(rig.CountSounds("BoneShieldDeployed"), 1);

    rig.Step(9000 / 16);
    boss->Damage(1000, DT_GRENADE, marine->GetHandleKey(), vect2f());
    EXPECT_EQ(boss->GetBoneShield().GetBulwarkIds(), first);
    rig.Step(1000 / 16 + 1);
    boss->Damage(1000, DT_GRENADE, marine->GetHandleKey(), vect2f());
    EXPECT_NE(boss->GetBoneShield().GetBulwarkIds(), first);
    EXPECT_EQ(rig.CountSounds("BoneShieldDeployed"), 2);
}

TEST(HiveBoss, KeepsFiveHealBotsAndDiesWithoutRewards)
{
    HiveBossRig rig;
    CHiveBoss* boss = rig.AddBoss();
    rig.Step();
    EXPECT_EQ(rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT).size(), 5u);
    EXPECT_EQ(boss->GetRangeRing()->GetSecondaryRadius(), CHiveBoss::kHealBotRange);

    const float rewards = rig.stats.GetStat(ST_XENOCIDE_REWARD);
    boss->Die(0);
    EXPECT_EQ(rig.effects.spills[SK_BLOOD_BURST].size(), 1u);
    EXPECT_EQ(rig.CountSounds("HiveDeath"), 1);
    EXPECT_EQ(rig.stats.GetStat(ST_XENOCIDE_REWARD), rewards);
}
