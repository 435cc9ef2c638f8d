/*
 * Flies real choppers through headless worlds and checks their missions: strikes, deliveries,
 * hovering, the choice of cannon targets and calls from level scripts. ChopperRig attaches
 * recording fakes for effects and upgrades, while the choppers come from the world's own
 * IHumanForces. A mission is set first; stepping the world then carries it out, and a chopper that
 * flies home kills itself and is deleted, so tests that step that far watch it through a handle.
 * Outcomes are read from the recorded launches, the notifications heard and the chopper's own
 * state.
 */
#include "human/Chopper.h"

#include "engine/RandomGenerator.h"
#include "script/LevelScriptManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/contracts/HumanForces.h"
#include "world/core/EHandle.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/NotificationSubscriber.h"
#include "world/core/WorldCounters.h"
#include "world/core/WorldServices.h"
#include "world/squad/WorldSquad.h"

#include <gtest/gtest.h>
#include <luabind/object.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int kStep = 16;

struct Heard
{
    NotificationType type;
    std::string text;
    vect2f position;
    std::string text2;
};

class CListener : public CNotificationSubscriber
{
public:
    void OnNotification(NotificationType type, const std::string& text, const vect2f* position,
                        const std::string& text2) override
    {
        // The position is copied, and a null one is stored as vect2f(), so a test cannot tell the
        // two apart.
        heard.push_back({type, text, position ? *position : vect2f(), text2});
    }
    int Count(NotificationType type) const
    {
        return static_cast<int>(
            std::count_if(heard.begin(), heard.end(), [type](const Heard& h) { return h.type == type; }));
    }
    std::vector<Heard> heard;
};

// A 200 x 200 level with the real human side (its chopper), the chopper
// upgrade on, and effects that record the missiles asked for.
struct ChopperRig
{
    // Effects and upgrades are declared before the world and so exist when their addresses are
    // attached. The listener comes last and is destroyed first, while the notification centre it
    // subscribed to still exists.
    ChopperRig()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IEffectSpawner>(&effects), Attach<IMarineUpgradeManager>(&upgrades)})))
    {
        upgrades.active.insert(MU_CHOPPER);
        SetGamePhaseOf(*world, GS_RUNNING);
        for (NotificationType type : {NT_CHOPPER_DELIVERY, NT_CHOPPER_STRIKE_ORDER})
            listener.Subscribe(Entities().GetNotificationCenter(), type);
    }

    IEntityWorld& Entities() { return EntitiesOf(*world); }

    Chopper* AddChopper(const vect2f& at)
    {
        IHumanForces* forces = Entities().GetServices().Find<IHumanForces>();
        // The cast is unchecked: it relies on the rig attaching no fake IHumanForces, so the real
        // one answers. A bare chopper has no mission until SetMission is called.
        auto* chopper = static_cast<Chopper*>(forces->CreateBareChopper(at));
        Entities().AddEntity(chopper, false);
        return chopper;
    }

    CTestEntity* AddAlien(const vect2f& at, int hitPoints)
    {
        auto* alien = new CTestEntity(&Entities(), at, 1.0f, hitPoints);
        alien->SetTeam(TEAM_RED);
        alien->SetFlag(true, EF_SHOOTABLE);
        alien->SetNotable(true);
        Entities().AddEntity(alien, true);
        return alien;
    }

    // Steps until the entity is gone from the world or the time is up; the
    // steps taken.
    int StepUntilGone(CEntity* entity, int maxSteps)
    {
        // The entity may be deleted in a step, after which its pointer must not be used. The check
        // comes before each step, so a result below maxSteps proves it gone, while an entity that
        // vanishes in the very last step still gives maxSteps.
        const EHandle<> handle(entity);
        for (int step = 0; step < maxSteps; ++step)
        {
            if (!handle.GetPtr())
                return step;
            SimulateWorld(*world, kStep);
        }
        return maxSteps;
    }

    CFakeEffectSpawner effects;
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
    CListener listener;
};

int CountMissiles(CFakeEffectSpawner& effects)
{
    // Launches stay recorded, so this is the total fired so far, not the number in the air.
    return static_cast<int>(effects.launches[LK_SAP_GRENADE].size());
}
} // namespace

TEST(Chopper, AStrikeSpendsItsPriceFiresMissilesThenTheCannonAndFliesHome)
{
    CRandomGenerator::GetInstance().Seed(7);
    ChopperRig rig;
    const vect2f target(100.0f, 100.0f);
    // Sturdy aliens around the point: the cannon shoots at them.
    std::vector<CTestEntity*> aliens;
    // Six aliens 60 degrees apart (1.0472 radians) and 4 units from the point, well inside the
    // strike radius of 10. Their 1,000,000 hit points keep them alive as targets for the whole
    // run.
    for (int i = 0; i < 6; ++i)
        aliens.push_back(rig.AddAlien(target + MakePolar(4.0f, i * 1.0472f), 1000000));
    CWorldCounters& counters = CountersOf(*rig.world);
    SquadOf(*rig.world).SetChopperCost(4);

    SquadOf(*rig.world).ChopperStrike(target);

    // The counters start at 10, so a price of 4 leaves 6.
    EXPECT_EQ(counters.GetResources(), 6) << "the strike's price";
    ASSERT_EQ(rig.listener.Count(NT_CHOPPER_STRIKE_ORDER), 1);
    Chopper* chopper = dynamic_cast<Chopper*>(rig.Entities().GetEntityById(rig.listener.heard[0].text));
    ASSERT_NE(chopper, nullptr) << "the world's strike brings the real chopper";
    EXPECT_EQ(chopper->GetOrder(), CO_AIRSTRIKE_MISSILE);
    const vect2f centre(100.0f, 100.0f);
    // Half the map's side is 100, and 2.5 times that is 250. The tolerance of 0.5 also admits the
    // 249.577 that the fast normalisation gives in the script test.
    EXPECT_NEAR((chopper->GetPos() - centre).Length(), 250.0f, 0.5f) << "it enters far outside the map";

    // It flies in, fires its missiles, then its cannon run, then leaves.
    bool sawCannon = false;
    const EHandle<> handle(chopper);
    for (int steps = 0; steps < 6000 && handle.GetPtr(); ++steps)
    {
        if (chopper->GetOrder() == CO_AIRSTRIKE_CANNON)
        {
            sawCannon = true;
            // Checked at every step of the cannon run, so it also shows that no missile is fired
            // during it.
            EXPECT_EQ(CountMissiles(rig.effects), 20) << "every missile before the cannon";
        }
        SimulateWorld(*rig.world, kStep);
    }
    EXPECT_EQ(handle.GetPtr(), nullptr) << "it killed itself off the map";
    EXPECT_TRUE(sawCannon);
    EXPECT_EQ(CountMissiles(rig.effects), 20);
    for (const LaunchRequest& missile : rig.effects.launches[LK_SAP_GRENADE])
        EXPECT_LE((missile.target - target).Length(), 10.0f + 1e-3f) << "within the strike radius";
    int hurt = 0;
    for (CTestEntity* alien : aliens)
        hurt += alien->GetHitPoints() < alien->GetMaxHitPoints() ? 1 : 0;
    EXPECT_GT(hurt, 0) << "the cannon hit the aliens at the point";
    EXPECT_EQ(rig.listener.Count(NT_CHOPPER_DELIVERY), 0) << "a strike without a text reports nothing";
}

TEST(Chopper, TheAmmunitionFactorSetsEachPhasesShotsAtItsStart)
{
    ChopperRig rig;
    struct Case
    {
        float ammoK;
        int order;
        int shots;
    } cases[] = {
        {1.0f, CO_AIRSTRIKE_MISSILE, 20}, {1.0f, CO_AIRSTRIKE_CANNON, 25}, {0.5f, CO_AIRSTRIKE_MISSILE, 10},
        {0.5f, CO_AIRSTRIKE_CANNON, 12},  {0.0f, CO_AIRSTRIKE_CANNON, 0},
    };
    for (const Case& c : cases)
    {
        Chopper* chopper = rig.AddChopper(vect2f(0.0f, 0.0f));
        // The factor has to be set before the mission, which turns it into a number of shots: 20 x
        // 0.5 = 10 missiles, and 25 x 0.5 = 12.5 is cut to 12 cannon shots.
        chopper->SetAmmoK(c.ammoK);
        chopper->SetMission(c.order, vect2f(50.0f, 50.0f), "");
        EXPECT_EQ(chopper->GetShotsLeft().GetValue(), c.shots) << c.ammoK << " order " << c.order;
    }

    Chopper* chopper = rig.AddChopper(vect2f(0.0f, 0.0f));
    EXPECT_EQ(chopper->GetShotsLeft().GetValue(), 30) << "no mission yet: the default";
    chopper->SetMission(CO_AIRSTRIKE_MISSILE, vect2f(50.0f, 50.0f), "");
    chopper->SetAmmoK(0.5f);
    EXPECT_EQ(chopper->GetShotsLeft().GetValue(), 20) << "a later factor leaves the running phase";
    chopper->SetMission(CO_FLYBY, vect2f(50.0f, 50.0f), "");
    EXPECT_EQ(chopper->GetShotsLeft().GetValue(), 20) << "other orders leave the shots";
}

TEST(Chopper, ADeliveryReportsItsTextOnArrivalAndReturnsAnEmptyOneReportsNothing)
{
    for (const std::string text : {"Crate", ""})
    {
        ChopperRig rig;
        IHumanForces* forces = rig.Entities().GetServices().Find<IHumanForces>();
        CEntity* chopper =
            forces->CreateChopper(vect2f(-50.0f, 100.0f), CO_DELIVERY, vect2f(100.0f, 100.0f), text);
        rig.Entities().AddEntity(chopper, false);
        EXPECT_LT(rig.StepUntilGone(chopper, 8000), 8000) << "it went home: " << text;
        if (text.empty())
        {
            EXPECT_EQ(rig.listener.Count(NT_CHOPPER_DELIVERY), 0);
            continue;
        }
        ASSERT_EQ(rig.listener.Count(NT_CHOPPER_DELIVERY), 1);
        EXPECT_EQ(rig.listener.heard[0].text2, "Crate");
        // The point ordered is reported exactly, not the chopper's own position on arrival.
        EXPECT_EQ(rig.listener.heard[0].position, vect2f(100.0f, 100.0f));
    }
}

TEST(Chopper, AHoveringChopperStaysOverItsPoint)
{
    ChopperRig rig;
    Chopper* chopper = rig.AddChopper(vect2f(-50.0f, 100.0f));
    // The text is not empty, yet a hover reports no delivery: that depends on the order as well as
    // the text.
    chopper->SetMission(CO_HOVER, vect2f(100.0f, 100.0f), "here");
    for (int step = 0; step < 3000; ++step)
        SimulateWorld(*rig.world, kStep);
    ASSERT_TRUE(IsInWorld(*rig.world, chopper));
    EXPECT_EQ(chopper->GetOrder(), CO_HOVER);
    EXPECT_LT((chopper->GetPos() - vect2f(100.0f, 100.0f)).Length(), 7.0f);
    EXPECT_EQ(rig.listener.Count(NT_CHOPPER_DELIVERY), 0);
}

TEST(Chopper, TheCannonPrefersTargetsOnItsGunsSide)
{
    ChopperRig rig;
    Chopper* chopper = rig.AddChopper(vect2f(0.0f, 0.0f));
    const vect2f centre(100.0f, 100.0f);
    CTestEntity* left = rig.AddAlien(centre + vect2f(-5.0f, 0.0f), 100);
    CTestEntity* right = rig.AddAlien(centre + vect2f(5.0f, 0.0f), 100);
    // Repeated because a choice at random between the two would soon pick the left one: twenty
    // hits in a row by even chance are less likely than one in a million.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(chopper->PickStrikeTarget(centre, 10.0f, vect2f(1.0f, 0.0f)), right);
    // No step runs after the kill, so a dead alien still in the world has to be passed over at
    // once.
    right->Kill();
    EXPECT_EQ(chopper->PickStrikeTarget(centre, 10.0f, vect2f(1.0f, 0.0f)), left)
        << "any target in reach then";
    left->SetTeam(TEAM_BLUE);
    EXPECT_EQ(chopper->PickStrikeTarget(centre, 10.0f, vect2f(1.0f, 0.0f)), nullptr) << "never a friend";
}

TEST(Chopper, ScriptsCallInChoppersThatReachTheRealClass)
{
    CRandomGenerator::GetInstance().Seed(3);
    ChopperRig rig;
    LevelScriptManager& script = LevelScriptOf(*rig.world);
    // The factor comes before the mission here too: 20 x 0.5 gives the 10 shots checked below. The
    // ids are passed out through script globals because the test finds entities by id.
    ASSERT_TRUE(
        script.LoadBuffer("spawned = GameWorld:SpawnChopper(vect2f(0, 1), vect2f(100, 100))\n"
                          "spawned:SetAmmoK(0.5)\n"
                          "spawned:SetMission(ChopperOrder.CO_AIRSTRIKE_MISSILE, vect2f(100, 100), '')\n"
                          "delivered = GameWorld:DoChopperDelivery(vect2f(100, 100), 'Ammo')\n"
                          "spawnedId = spawned:GetId()\n"
                          "deliveredId = delivered:GetId()\n"));
    const luabind::object globals = script.GetGlobals();
    auto* spawned = dynamic_cast<Chopper*>(
        rig.Entities().GetEntityById(luabind::object_cast<std::string>(globals["spawnedId"])));
    auto* delivered = dynamic_cast<Chopper*>(
        rig.Entities().GetEntityById(luabind::object_cast<std::string>(globals["deliveredId"])));
    ASSERT_NE(spawned, nullptr);
    ASSERT_NE(delivered, nullptr);
    // From the side the direction names, 250 units out as the fast
    // normalisation has it: it makes (0, 1) (0, 0.998307168).
    EXPECT_EQ(spawned->GetPos().x, 100.0f);
    EXPECT_NEAR(spawned->GetPos().y, 349.577f, 1e-3f);
    EXPECT_EQ(spawned->GetShotsLeft().GetValue(), 10);
    EXPECT_EQ(delivered->GetOrder(), CO_DELIVERY);
    EXPECT_EQ(delivered->GetDeliveryText(), "Ammo");
    // The delivery call names no side, so just the distance is checked: 250 x 0.998307 = 249.577.
    EXPECT_NEAR((delivered->GetPos() - vect2f(100.0f, 100.0f)).Length(), 249.577f, 0.01f);
}

TEST(Chopper, AScriptChopperEntersAlongItsDirectionNormalisedTheFastWay)
{
    struct Case
    {
        const char* direction;
        // The map's centre plus 250 times the normalised direction. For (3, 4): 3 x 0.199689761 x
        // 250 = 149.767 and 4 x 0.199689761 x 250 = 199.690, added to 100 each; exact
        // normalisation would give 250 and 300.
        vect2f start;
    };
    // The fast inverse square root of 25 is 0.199689761; a zero direction
    // stays zero, so that chopper starts at the map's centre.
    const Case cases[] = {
        {"vect2f(3, 4)", vect2f(249.767f, 299.690f)},
        {"vect2f(0, 0)", vect2f(100.0f, 100.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.direction);
        ChopperRig rig;
        LevelScriptManager& script = LevelScriptOf(*rig.world);
        const std::string lua =
            std::string("id = GameWorld:SpawnChopper(") + c.direction + ", vect2f(100, 100)):GetId()\n";
        ASSERT_TRUE(script.LoadBuffer(lua.c_str()));
        const CEntity* chopper =
            rig.Entities().GetEntityById(luabind::object_cast<std::string>(script.GetGlobals()["id"]));
        ASSERT_NE(chopper, nullptr);
        EXPECT_NEAR(chopper->GetPos().x, c.start.x, 1e-3f);
        EXPECT_NEAR(chopper->GetPos().y, c.start.y, 1e-3f);
    }
}

// The step in which a homeward chopper passes out of bounds still draws its
// thrust jitter, as every other step does: a replay that reaches that step
// draws the same numbers afterwards whatever the chopper's order was.
TEST(Chopper, TheStepItLeavesTheMapDrawsAsEveryStepDoes)
{
    ChopperRig rig;
    // 2.5 times the larger half side from the centre is 250 units out.
    Chopper* chopper = rig.AddChopper(vect2f(100.0f, 400.0f));
    // It stands 300 units from the centre (100, 100), past the limit of 250, so the first update
    // on the way home ends it.
    chopper->SetMission(CO_RETURN, vect2f(), "");
    CRandomGenerator::GetInstance().Seed(77u);
    // Called directly instead of through SimulateWorld, so nothing else draws and the dead chopper
    // is still there to be asked.
    chopper->Update(kStep);
    EXPECT_TRUE(chopper->GetIsDead());

    CRandomGenerator reference(77u);
    reference.GetRange(1.0f, 3.0f);  // the rotor
    reference.GetRange(-1.0f, 1.0f); // forward jitter
    reference.GetRange(-1.0f, 1.0f); // sideways jitter
    // The next number matches if both generators have drawn equally often; a skipped jitter would
    // shift it.
    EXPECT_EQ(CRandomGenerator::GetInstance().GetRange(0.0f, 1.0f), reference.GetRange(0.0f, 1.0f));
}
