/*
 * Drives tower hardpoints, and the walking spawners that turn into them, through a small simulated
 * world and checks what stands there afterwards. A rig supplies the world, its walls and recorders
 * for notices and effects; a test adds entities to it, advances it in steps and reads back units,
 * hit points or notices. Delays become step counts by dividing milliseconds by 16, so the timing
 * checks depend on that step length. Units and the spawners' decisions come out of a step, so
 * walls, capture points and level rules have to be set before it runs.
 */
#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "alien/DefTower.h"
#include "alien/HiveBoss.h"
#include "alien/MimicEgg.h"
#include "alien/SandKing.h"
#include "alien/TowerHardpoint.h"
#include "engine/ConstantManager.h"
#include "engine/MathUtil.h"
#include "support/fakes/FakeCapturePoint.h"
#include "world/WorldTestSupport.h"
#include "world/core/EHandle.h"
#include "world/core/EntityFactory.h"
#include "world/core/RoleIndex.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const vect2f kSite(100.0f, 100.0f);

struct HardpointRig : AlienRig
{
    // Listening starts before a test can add an entity, so even the first hardpoint's notice is
    // recorded.
    HardpointRig() { bus.Listen(Entities()); }

    CTowerHardpoint* AddHardpoint(int kind, const vect2f& at = kSite)
    {
        return Add(new CTowerHardpoint(&Entities(), at, kind));
    }
    // Both the notice type and the class name must match, and the name carries the kind, so a
    // hardpoint of the wrong kind leaves this count at 0.
    int Announced(const std::string& className) const
    {
        int count = 0;
        for (const auto& notice : bus.notices)
            if (notice.type == NT_ALIEN_STRUCTURE_SPAWNED && notice.text2 == className)
                ++count;
        return count;
    }

    // As a member of the derived rig it is destroyed before the base part that holds the world.
    CRecordingNotifications bus;
};
} // namespace

TEST(TowerHardpoint, FillsEverySlotOfItsKindOnItsFirstStep)
{
    struct Case
    {
        int kind;
        int slots;
        const char* className;
    } cases[] = {
        {CTowerHardpoint::HK_TOWERS, 6, "CTowerHardpoint_Towers"},
        {CTowerHardpoint::HK_MIMICS, 5, "CTowerHardpoint_Mimics"},
        {CTowerHardpoint::HK_GUARDS, 7, "CTowerHardpoint_Guards"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        HardpointRig rig;
        CTowerHardpoint* hardpoint = rig.AddHardpoint(c.kind);
        EXPECT_STREQ(CTowerHardpoint::GetClassName(c.kind), c.className);
        rig.Step();
        for (int j = 0; j < c.slots; ++j)
        {
            CEntity* unit = hardpoint->GetUnit(j);
            ASSERT_NE(unit, nullptr) << j;
            // Open floor: 5 units out, evenly spaced from the base angle.
            const float angle = TWO_PI * j / c.slots + hardpoint->GetBaseAngle();
            // With six slots the step is 60 degrees, so slot 2 is expected 120 degrees past the
            // base angle.
            const vect2f expected = kSite + vect2f(std::cos(angle), std::sin(angle)) * 5.0f;
            EXPECT_LT((unit->GetPos() - expected).Length(), 1e-3f) << j;
            // The kinds are compared as the bare numbers 0 and 1, with guards as the remainder;
            // renumbering the constants would break this choice.
            const bool rightKind = c.kind == 0   ? dynamic_cast<CCactus*>(unit) != nullptr
                                   : c.kind == 1 ? dynamic_cast<CMimicEgg*>(unit) != nullptr
                                                 : dynamic_cast<CSandKing*>(unit) != nullptr;
            EXPECT_TRUE(rightKind) << j;
        }
        // The slot after the last filled one is asked for only while it is a valid index below
        // kMaxSlots.
        if (c.slots < CTowerHardpoint::kMaxSlots)
        {
            EXPECT_EQ(hardpoint->GetUnit(c.slots), nullptr);
        }
        // The first fill is no attack.
        EXPECT_EQ(hardpoint->GetSpawnTimer().GetValue(), CTowerHardpoint::kRefillMs);
    }
}

TEST(TowerHardpoint, AWallCloseByPullsThatUnitIn)
{
    HardpointRig rig;
    // A wall whose face is 3 units east of the site, all along it.
    rig.SetWalls({AlienRig::Wall(kSite.x + 3.0f, kSite.y - 40.0f, kSite.x + 20.0f, kSite.y + 40.0f)});
    // Seven guards stand about 51 degrees apart, while a full 5 units out would cross the wall
    // wherever the angle is within 53 degrees of east (cosine above 0.6). That span of 106 degrees
    // catches at least two guards whatever the base angle, so the wall always matters here.
    CTowerHardpoint* hardpoint = rig.AddHardpoint(CTowerHardpoint::HK_GUARDS);
    rig.Step();
    for (int j = 0; j < 7; ++j)
    {
        CEntity* unit = hardpoint->GetUnit(j);
        ASSERT_NE(unit, nullptr);
        const float x = unit->GetPos().x - kSite.x;
        // Nothing stands inside the wall, nor closer to it than it must.
        EXPECT_LE(x, 3.0f) << j;
        EXPECT_LE((unit->GetPos() - kSite).Length(), 5.0f + 1e-3f) << j;
    }
}

TEST(TowerHardpoint, RegeneratesAfterTenQuietSeconds)
{
    HardpointRig rig;
    CTowerHardpoint* hardpoint = rig.AddHardpoint(CTowerHardpoint::HK_TOWERS);
    // Its heal bot goes, so that only its own healing counts.
    for (CEntity* bot : rig.Entities().GetRoles().GetEntities(ER_HEAL_BOT))
        bot->Kill();
    rig.Step();
    hardpoint->Damage(750000, DT_NORMAL, 0, vect2f());
    const int hurt = hardpoint->GetHitPoints();
    // 624 steps make 9984 ms, just short of ten seconds; the two steps after the check bring it to
    // 10016 ms.
    rig.Step(10000 / 16 - 1);
    EXPECT_EQ(hardpoint->GetHitPoints(), hurt) << "still within the quiet spell";
    rig.Step(2);
    EXPECT_GT(hardpoint->GetHitPoints(), hurt);
    // Killed earlier in the step, it heals all the same in its update.
    const int before = hardpoint->GetHitPoints();
    hardpoint->Kill();
    // Called directly rather than through a world step, so exactly one 16 ms slice is measured: a
    // tenth of the maximum each second is 150000, hence 2400.
    hardpoint->Update(16);
    EXPECT_EQ(hardpoint->GetHitPoints() - before, 2400); // 1500000 * 16 / 1000 / 10
}

TEST(TowerHardpoint, ReplacesLostUnitsAndItsWallAfterTheirDelays)
{
    HardpointRig rig;
    CTowerHardpoint* hardpoint = rig.AddHardpoint(CTowerHardpoint::HK_MIMICS);
    rig.Step();
    CEntity* lost = hardpoint->GetUnit(2);
    ASSERT_NE(lost, nullptr);
    // The id is copied before the unit dies. The replacement is told apart by id because a new
    // object could reuse the old address.
    const std::string lostId = lost->GetId();
    lost->Kill();
    CEntity* wall = hardpoint->GetBulwark();
    ASSERT_NE(wall, nullptr);
    wall->Kill();
    rig.Step();
    EXPECT_EQ(hardpoint->GetUnit(2), nullptr);

    // Counted from the kills, this reaches 626 steps or 10016 ms with the wall still missing. The
    // next 63 steps end at 11024 ms, by when it must be back.
    rig.Step(10000 / 16);
    EXPECT_EQ(hardpoint->GetBulwark(), nullptr);
    rig.Step(1000 / 16 + 1);
    EXPECT_NE(hardpoint->GetBulwark(), nullptr);

    // Another 250 steps end at 15024 ms, the latest moment at which slot 2 may still be waiting
    // for its new unit.
    rig.Step(4000 / 16);
    ASSERT_NE(hardpoint->GetUnit(2), nullptr);
    EXPECT_NE(hardpoint->GetUnit(2)->GetId(), lostId);
}

TEST(TowerHardpoint, DamageByType)
{
    struct Case
    {
        int type;
        int amount;
        // Hit points taken from a full hardpoint. Burn damage is cut to a 42nd, 4200 to 100, while
        // a grenade counts fifteenfold, 100 to 1500.
        int lost;
    } cases[] = {
        {DT_SNIPER, 1000, 1530}, // sniper fire hurts a hardpoint more
        {DT_BURN, 4200, 100},
        {DT_GRENADE, 100, 1500},
        {DT_NORMAL, 1000, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A fresh rig for each case keeps losses from adding up, and as no step runs, no healing
        // blurs the difference.
        HardpointRig rig;
        CTowerHardpoint* hardpoint = rig.AddHardpoint(CTowerHardpoint::HK_TOWERS);
        EXPECT_TRUE(hardpoint->Damage(c.amount, c.type, 0, vect2f()));
        EXPECT_EQ(hardpoint->GetMaxHitPoints() - hardpoint->GetHitPoints(), c.lost);
    }
}

TEST(TowerHardpoint, LevelKindAndGuardiansSetOnAThreat)
{
    HardpointRig rig;
    // Built as kind 0 so that the level data has to change it, and loaded before it joins the
    // world so that its first fill already uses the new kind.
    auto* hardpoint = new CTowerHardpoint(&rig.Entities(), kSite, 0);
    TiXmlDocument doc;
    doc.Parse("<CTowerHardpoint><kind>GUARDIANS</kind></CTowerHardpoint>");
    hardpoint->LoadFromXML(doc.RootElement());
    rig.Add(hardpoint);
    EXPECT_EQ(hardpoint->GetKind(), CTowerHardpoint::HK_GUARDS);
    rig.Step();

    // The hive boss calls the guardians of every base that can see its attacker.
    CHiveBoss* boss = rig.Add(new CHiveBoss(&rig.Entities(), kSite + vect2f(0.0f, -50.0f)));
    CTestEntity* marine = rig.AddMarine(kSite + vect2f(30.0f, -30.0f));
    rig.Step(3000 / 16 + 1);
    // The marine's handle key names the attacker; the guards' targets are compared with the same
    // key below.
    boss->Damage(1000, DT_GRENADE, marine->GetHandleKey(), vect2f());
    int guarding = 0;
    for (CSandKing* guard : rig.Live<CSandKing>())
        if (guard->GetTarget() == marine->GetHandleKey())
            ++guarding;
    EXPECT_GT(guarding, 0);
}

TEST(HardpointSpawner, SettlesIntoItsKindWhenAnEnemyComesWithin32)
{
    HardpointRig rig;
    auto* walker = rig.Add(new CHardpointSpawner(&rig.Entities(), kSite, CTowerHardpoint::HK_MIMICS));
    walker->SetPath(rig.Entities().GetVectorMap().FindPath(kSite, kSite + vect2f(-50.0f, 0.0f)));
    // Without a path the walk would end in the first step, and the checks on a walking spawner
    // would mean nothing.
    ASSERT_FALSE(walker->GetPath().IsEmpty());
    rig.Step();
    ASSERT_FALSE(walker->GetIsDead()) << "it walks on while nobody is near";
    ASSERT_TRUE(walker->GetCanDeploy());

    // Distances are taken from where the walker stands now, since it has moved: 40 is beyond the
    // limit of 32 and is ignored, 30 is inside it.
    walker->OnThreatNearby(rig.AddMarine(walker->GetPos() + vect2f(40.0f, 0.0f)));
    EXPECT_FALSE(walker->GetIsDead());
    walker->OnThreatNearby(rig.AddMarine(walker->GetPos() + vect2f(0.0f, 30.0f)));
    // A kill straight after the threat must still leave just one hardpoint, one notice and one
    // flash.
    walker->Kill();
    EXPECT_TRUE(walker->GetIsDead());
    const std::vector<CTowerHardpoint*> made = rig.Live<CTowerHardpoint>();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->GetKind(), CTowerHardpoint::HK_MIMICS);
    EXPECT_EQ(rig.Announced("CTowerHardpoint_Mimics"), 1);
    ASSERT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION].size(), 1u) << "one flash where it settles";
    EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION][0].position, made[0]->GetPos());
    EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION][0].scale, 4.5f);
}

TEST(HardpointSpawner, AtTheEndOfItsWalkItSettlesOnlyAwayFromCapturePoints)
{
    struct Case
    {
        const char* what;
        // Only 14 and 20 are tried, so the limit lies somewhere between them and is not pinned
        // down here.
        float pointDistance;
        bool counterAttack;
        bool settles;
    } cases[] = {
        {"a point 14 away", 14.0f, false, false},
        {"a point 20 away", 20.0f, false, true},
        {"a point 14 away with HiveCtrAttack", 14.0f, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HardpointRig rig;
        if (c.counterAttack)
            rig.Entities().GetLevelRules().SetString("HiveCtrAttack", "true");
        rig.AddPoint(kSite + vect2f(c.pointDistance, 0.0f));
        // No path: its walk is over at once.
        // Followed by handle: the world removes it at the end of the step it settles in.
        const EHandle<CHardpointSpawner> walker(
            rig.Add(new CHardpointSpawner(&rig.Entities(), kSite, CTowerHardpoint::HK_TOWERS)));
        rig.Step();
        // The walker goes in every case; one that may not settle leaves neither a hardpoint nor a
        // notice.
        EXPECT_EQ(walker.GetPtr(), nullptr) << "its walk is over";
        EXPECT_EQ(rig.Live<CTowerHardpoint>().size(), c.settles ? 1u : 0u);
        EXPECT_EQ(rig.Announced("CTowerHardpoint_Towers"), c.settles ? 1 : 0);
    }
}

TEST(TowerHardpoint, LevelsAndTheArrangerMakeEachKindByClassName)
{
    HardpointRig rig;
    for (int kind : {CTowerHardpoint::HK_TOWERS, CTowerHardpoint::HK_MIMICS, CTowerHardpoint::HK_GUARDS})
    {
        EntitySpawn spawn;
        spawn.world = &rig.Entities();
        spawn.position = kSite;
        // The class name passed to the factory is the same for all three, so the variant alone
        // selects the kind.
        spawn.variant = kind;
        CEntity* made = rig.Entities().GetEntityFactory().Create("CTowerHardpoint", spawn);
        auto* hardpoint = dynamic_cast<CTowerHardpoint*>(made);
        ASSERT_NE(hardpoint, nullptr) << kind;
        EXPECT_EQ(hardpoint->GetKind(), kind);
        rig.Add(hardpoint);
        // Every kind takes the guardian base role on being added, not just the guards, and needs
        // no step for it.
        EXPECT_TRUE(rig.Entities().GetRoles().Has(ER_GUARDIAN_BASE, hardpoint));
    }
}
