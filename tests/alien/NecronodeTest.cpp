/*
 * Necronodes and the walkers that turn into them are tested in a plain alien level with a fake
 * attack director. A node gathers charge from hits or from FillSpawnCounter, an enemy's ping
 * alerts it, and the director's target decides whether it leaves idle and where its burst goes. A
 * test therefore sets charge and target first, then pings, then steps. The walker tests wait out
 * half a second before pinging, and read the result from the nodes alive and the notices recorded
 * on the bus.
 */
#include "AlienRig.h"

#include "alien/Bulwark.h"
#include "alien/Necronode.h"
#include "alien/SuicideZombie.h"
#include "support/fakes/FakeAttackDirector.h"
#include "support/fakes/FakeCapturePoint.h"
#include "world/WorldTestSupport.h"
#include "world/core/RoleIndex.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const vect2f kSite(60.0f, 60.0f);

// A base class and not a member of NodeRig: bases are built in order and before members, so the
// director exists before AlienRig takes its address and is destroyed after it.
struct DirectorHolder
{
    CFakeAttackDirector director;
};

// The aliens' plain level with an attack director that answers what the
// test sets: the necronodes' bursts go where it points.
struct NodeRig : DirectorHolder, AlienRig
{
    NodeRig() : AlienRig(200.0f, Attach<IAttackDirector>(&director)) { bus.Listen(Entities()); }

    CNecronode* AddNode(const vect2f& at = kSite) { return Add(new CNecronode(&Entities(), at)); }

    CRecordingNotifications bus;
};
} // namespace

TEST(Necronode, StandsGuardedByARingOfTenBoneWalls)
{
    NodeRig rig;
    CNecronode* node = rig.AddNode();
    // The walls are live as soon as the node has been added; no step is needed.
    const std::vector<CBulwark*> walls = rig.Live<CBulwark>();
    ASSERT_EQ(walls.size(), static_cast<size_t>(CNecronode::kGuardWalls));
    // The radius comes out at 20 / 6.283, about 3.18 units.
    for (const CBulwark* wall : walls)
        // A ring whose circumference is 20 units.
        EXPECT_NEAR((wall->GetPos() - node->GetPos()).Length(), 20.0f / (2.0f * 3.14159265f), 1e-3f);
    EXPECT_EQ(node->GetMode(), CNecronode::kIdle);
    // No kind was loaded for this node, so it has one of its own choosing, which is never below
    // ST_BRUTE.
    EXPECT_GE(node->GetSpawnType(), CNecronode::ST_BRUTE);
}

TEST(Necronode, HitsChargeItByTypeButPoisonDoesNot)
{
    struct Case
    {
        int type;
        int amount;
        int charge;
    } cases[] = {
        {DT_NORMAL, 1000, 93},    // int(23400 x 2 x 1000 / 500000)
        {DT_GRENADE, 1000, 1123}, // 12000 damage
        {DT_BURN, 10000, 93},     // 1000 damage
        {DT_POISON, 100000, 0},
    };
    // The grenade's 1000 counts twelvefold: 46800 x 12000 / 500000 = 1123.2, cut to 1123. The
    // poison amount is large on purpose: at the plain rate it would give 9360, so a leak could not
    // be missed.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        // A new rig for each case starts the charge from zero again.
        NodeRig rig;
        CNecronode* node = rig.AddNode();
        node->Damage(c.amount, c.type, 0, vect2f(1.0f, 0.0f));
        EXPECT_EQ(node->GetSpawnEnergy().GetValue(), c.charge);
    }
}

TEST(Necronode, WithoutATargetItNeverLeavesIdleHoweverCharged)
{
    NodeRig rig;
    CNecronode* node = rig.AddNode();
    CTestEntity* marine = rig.AddMarine(kSite + vect2f(30.0f, 0.0f));
    node->FillSpawnCounter();
    // By the plain rate this hit is worth 28080 more charge, yet the counter must still read
    // kFullCharge at the end.
    node->Damage(300000, DT_NORMAL, marine->GetHandleKey(), vect2f());
    for (int i = 0; i < 100; ++i)
    {
        node->OnThreatNearby(marine);
        rig.Step();
    }
    EXPECT_EQ(node->GetMode(), CNecronode::kIdle);
    EXPECT_EQ(node->GetSpawnEnergy().GetValue(), CNecronode::kFullCharge);
    EXPECT_TRUE(rig.Live<CBaseZombie>().empty());
    // Shows that the node did ask and got no target, so it is not idle merely because it never got
    // that far.
    EXPECT_GE(rig.director.targetQuestions, 1);
    // Charging shows: rings converge on it, and near full it flashes.
    EXPECT_FALSE(node->GetWaves().empty());
    EXPECT_FALSE(rig.effects.lastings[LE_SILHOUETTE].empty());
}

TEST(Necronode, AChargedNodeNearAnEnemyPoursItsKindOutAlongThePathToTheTarget)
{
    NodeRig rig;
    // Built by hand, not with AddNode, because the kind must be loaded before the node enters the
    // world.
    CNecronode* node = new CNecronode(&rig.Entities(), kSite);
    TiXmlDocument doc;
    doc.Parse("<CNecronode><kind>MIMIC</kind></CNecronode>");
    node->LoadFromXML(doc.RootElement());
    rig.Add(node);
    EXPECT_EQ(node->GetSpawnType(), CNecronode::ST_KAMI);

    CTestEntity* marine = rig.AddMarine(kSite + vect2f(40.0f, 30.0f));
    // The target has to be set before the step, which is when the charged and alerted node starts
    // its burst.
    rig.director.target.Set(marine);
    node->FillSpawnCounter();
    node->OnThreatNearby(marine);
    rig.Step();
    // While it pours, the mode holds the value of the kind being sent out.
    EXPECT_EQ(node->GetMode(), CNecronode::ST_KAMI);
    EXPECT_EQ(rig.effects.flashes[FK_INFO_WAVE].size(), 1u);
    ASSERT_FALSE(node->GetBurstPath().IsEmpty());
    // The path leads to the target; its start (the node itself) was dropped.
    EXPECT_LT((node->GetBurstPath().m_points.front() - marine->GetPos()).Length(), 1.0f);
    // Its length is what is left to walk: the dropped leg no longer counts.
    const std::vector<vect2f>& points = node->GetBurstPath().m_points;
    // Adds up the legs between the remaining points; a length still holding the dropped first leg
    // would come out longer.
    float walk = 0.0f;
    for (size_t i = 1; i < points.size(); ++i)
        walk += (points[i] - points[i - 1]).Length();
    EXPECT_NEAR(node->GetBurstPath().GetLength(), walk, 1e-3f);

    rig.Step(120);
    EXPECT_EQ(node->GetMode(), CNecronode::kIdle);
    const std::vector<CSuicideZombie*> pack = rig.Live<CSuicideZombie>();
    // 100 from the full charge, and a few more from what the alert adds meanwhile.
    EXPECT_GE(pack.size(), 100u);
    EXPECT_LE(pack.size(), 110u);
    // Equal counts mean that no other kind of zombie came out with the pack.
    EXPECT_EQ(pack.size(), rig.Live<CBaseZombie>().size());
    for (const CSuicideZombie* alien : pack)
        EXPECT_EQ(alien->GetTeam(), TEAM_RED);
}

TEST(Necronode, ItsDeathThroesComeOnceHoweverOftenItIsKilled)
{
    NodeRig rig;
    CNecronode* node = rig.AddNode();
    node->Kill();
    // No step runs between the two calls, so the second one reaches a node that is dead but not
    // yet removed.
    node->Kill();
    EXPECT_EQ(rig.CountSounds("NecronodeDeath"), 1);
    EXPECT_EQ(rig.effects.spills[SK_BLOOD_BURST].size(), 1u);
}

TEST(NecronodeSpawner, DeploysIntoAChargedNodeWhenAnEnemyComesCloseOnOpenGround)
{
    NodeRig rig;
    auto* walker = rig.Add(new CNecronodeSpawner(&rig.Entities(), kSite));
    // 500 / 16 + 1 is 32 steps, 512 ms, just past the half second after which the walker may
    // deploy.
    rig.Step(500 / 16 + 1);
    ASSERT_TRUE(walker->GetCanDeploy());

    // 50 units away is too far to settle for.
    CTestEntity* far = rig.AddMarine(kSite + vect2f(50.0f, 0.0f));
    walker->OnThreatNearby(far);
    EXPECT_FALSE(walker->GetIsDead());

    CTestEntity* near = rig.AddMarine(kSite + vect2f(0.0f, 40.0f));
    // The change happens inside this call, without a step: the walker dies and the node takes its
    // place.
    walker->OnThreatNearby(near);
    // Shot as it settles: still one node.
    walker->Kill();
    EXPECT_TRUE(walker->GetIsDead());
    const std::vector<CNecronode*> nodes = rig.Live<CNecronode>();
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->GetSpawnEnergy().GetValue(), CNecronode::kFullCharge);
    EXPECT_EQ(rig.effects.flashes[FK_PHYSICAL_EXPLOSION].size(), 1u);
    int announced = 0;
    // Other kinds of notice may be on the bus too, so they are filtered by type before counting.
    for (const auto& notice : rig.bus.notices)
        if (notice.type == NT_ALIEN_STRUCTURE_SPAWNED)
        {
            ++announced;
            EXPECT_EQ(notice.text2, "CNecronode");
            EXPECT_EQ(notice.text, nodes[0]->GetId());
        }
    EXPECT_EQ(announced, 1);
}

TEST(NecronodeSpawner, NeverSettlesNearACapturePointOrAnotherAlienBuilding)
{
    // The cases come in pairs on either side of a limit: 14 and 16 around a point's clearance, 11
    // and 13 around the 12 that the two radii add up to.
    struct Case
    {
        const char* what;
        bool point;
        vect2f offset;
        bool deploys;
    } cases[] = {
        {"a point 14 away", true, vect2f(14.0f, 0.0f), false},
        {"a point 16 away", true, vect2f(16.0f, 0.0f), true},
        {"a node 11 away (radius 2 + 10)", false, vect2f(11.0f, 0.0f), false},
        {"a node 13 away", false, vect2f(13.0f, 0.0f), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NodeRig rig;
        if (c.point)
            rig.AddPoint(kSite + c.offset);
        else
            rig.AddNode(kSite + c.offset);
        auto* walker = rig.Add(new CNecronodeSpawner(&rig.Entities(), kSite));
        // The wait is the same as in the deploying test, so a refusal comes from the place and not
        // from the time.
        rig.Step(500 / 16 + 1);
        EXPECT_EQ(walker->GetCanDeploy(), c.deploys);
        walker->OnThreatNearby(rig.AddMarine(kSite + vect2f(0.0f, 20.0f)));
        // A walker that settles dies in doing so, so its death stands for the deployment.
        EXPECT_EQ(walker->GetIsDead(), c.deploys);
    }
}
