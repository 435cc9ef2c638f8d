#include "audio/AudioEngine.h"
#include "engine/ColourManager.h"
#include "engine/RandomGenerator.h"
#include "human/Bunker.h"
#include "human/HumanBuilding.h"
#include "human/MediCenter.h"
#include "human/MineField.h"
#include "human/Mortar.h"
#include "human/PropBuilding.h"
#include "human/SiegeGun.h"
#include "human/TechStation.h"
#include "human/TeleBeacon.h"
#include "human/Turret.h"
#include "render/TextureManager.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeEffectSpawner.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "support/fakes/FakeMutationManager.h"
#include "world/contracts/EffectSpawner.h"
#include "world/contracts/SpillRequest.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/Commandable.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kPrice = 5;
constexpr int kBuildMs = 1000;
constexpr int kStep = 16;

// The smallest building: the base with a price, a build time and hit points.
class CShed : public CHumanBuilding
{
public:
    CShed(IEntityWorld* world, const vect2f& pos, int price = kPrice, int buildMs = kBuildMs)
        : CHumanBuilding(world, price, buildMs)
    {
        m_pos = pos;
        m_radius = 1.0f;
        SetMaxHitPoints(10000);
        SetNoteName("Shed");
        SetInfestable(true);
    }
};

// A level with fakes for the upgrades, mutations and effects, the sounds
// asked for, and a worker of the player's team beside the site.
struct Yard
{
    Yard()
        : world(MakeHeadlessWorld(
              200.0f, 200.0f, nullptr, CParamMap(),
              AllOf({Attach<IMarineUpgradeManager>(&upgrades), Attach<IMutationManager>(&mutations),
                     Attach<IEffectSpawner>(&effects)})))
    {
        CRandomGenerator::GetInstance().Seed(7u);
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { sounds.push_back(name); });
        worker = new CTestEntity(&Entities(), vect2f(95.0f, 100.0f));
        worker->SetTeam(TEAM_BLUE);
        Entities().AddEntity(worker, true);
        SetBuildPoints(12);
    }
    ~Yard() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    CWorldCounters& Counters() { return CountersOf(*world); }
    int BuildPoints() { return Counters().GetBuildPoints(); }
    void SetBuildPoints(int points) { Counters().ChangeBuildPoints(points - BuildPoints()); }

    // In the world's list at once, so that each Step updates it.
    CShed* AddShed(int price = kPrice, int buildMs = kBuildMs)
    {
        auto* shed = new CShed(&Entities(), vect2f(100.0f, 100.0f), price, buildMs);
        Entities().AddEntity(shed, true);
        MergePendingEntitiesOf(*world);
        return shed;
    }
    // A shed paid for and finished.
    CShed* AddCompleteShed()
    {
        CShed* shed = AddShed();
        EXPECT_TRUE(shed->Activate());
        shed->CompleteBuilding();
        return shed;
    }

    // Steps the world; with work, the worker keeps at the site as a marine
    // at it would, until the site has no more work for it.
    void Step(int steps, CHumanBuilding* work = nullptr)
    {
        for (int i = 0; i < steps; ++i)
        {
            if (work && !work->GetIsDead())
                work->CanActivate(worker);
            SimulateWorld(*world, kStep);
        }
    }
    bool Heard(const std::string& name) const
    {
        return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
    }

    CFakeMarineUpgradeManager upgrades;
    CFakeMutationManager mutations;
    CFakeEffectSpawner effects;
    HeadlessWorld world;
    CTestEntity* worker = nullptr;
    std::vector<std::string> sounds;
};

TEST(HumanBuilding, ABlueprintTheBuildPointsCannotPayIsRefusedAndStaysPlanned)
{
    Yard yard;
    yard.SetBuildPoints(kPrice - 1);
    CShed* shed = yard.AddShed();
    EXPECT_TRUE(shed->GetIsActivationAvailable(yard.worker));

    EXPECT_FALSE(shed->Activate());
    EXPECT_TRUE(shed->GetIsPlanned());
    EXPECT_EQ(yard.BuildPoints(), kPrice - 1) << "nothing is spent";
    EXPECT_TRUE(yard.Heard("BuildDenied"));

    yard.SetBuildPoints(kPrice);
    EXPECT_TRUE(shed->Activate());
    EXPECT_TRUE(shed->GetIsConstructing());
    EXPECT_EQ(yard.BuildPoints(), 0);
    EXPECT_FALSE(shed->GetIsActivationAvailable(yard.worker)) << "a paid site is not paid twice";
    EXPECT_FALSE(shed->Activate());
}

TEST(HumanBuilding, AnAutoBuiltBlueprintStartsOnItsOwnOnceThePointsCoverIt)
{
    Yard yard;
    yard.SetBuildPoints(0);
    auto* shed = new CShed(&yard.Entities(), vect2f(100.0f, 100.0f));
    shed->SetAutoBuild(true);
    yard.Entities().AddEntity(shed, true);
    yard.Step(3);
    EXPECT_TRUE(shed->GetIsPlanned());

    yard.SetBuildPoints(kPrice);
    yard.Step(1);
    EXPECT_TRUE(shed->GetIsConstructing());
    EXPECT_EQ(yard.BuildPoints(), 0);
    // Nobody works on it, yet it finishes in its build time.
    yard.Step(kBuildMs / kStep + 1);
    EXPECT_TRUE(shed->GetIsComplete());
}

TEST(HumanBuilding, ASiteAdvancesOnlyWhileAMarineWorksOnIt)
{
    Yard yard;
    CShed* shed = yard.AddShed();
    ASSERT_TRUE(shed->Activate());
    // Without work the site stays where it is.
    yard.Step(20);
    EXPECT_EQ(shed->GetConstruction().GetLeft().GetValue(), kBuildMs);

    yard.Step(kBuildMs / kStep, shed);
    EXPECT_TRUE(shed->GetIsConstructing()) << "1000 ms take 63 steps of 16 ms";
    yard.Step(1, shed);
    EXPECT_TRUE(shed->GetIsComplete());
    EXPECT_TRUE(shed->GetNotable());
    EXPECT_EQ(shed->GetHitPoints(), shed->GetMaxHitPoints());
    EXPECT_TRUE(yard.Heard("CompletedBuilding"));
    EXPECT_FALSE(shed->CanActivate(yard.worker)) << "the marine lets go of a finished building";

    CTestEntity alien(&yard.Entities());
    alien.SetTeam(TEAM_RED);
    EXPECT_FALSE(shed->CanActivate(&alien));
}

TEST(HumanBuilding, AnAbandonedSiteVanishesWithItsPriceBackUnlessItBuildsItself)
{
    Yard yard;
    CShed* shed = yard.AddShed();
    ASSERT_TRUE(shed->Activate());
    yard.Step(10, shed);
    shed->OnActivatorGone();
    EXPECT_TRUE(shed->GetIsDead());
    EXPECT_EQ(yard.BuildPoints(), 12);
    // It simply goes: no notice tells of it.
    EXPECT_TRUE(yard.mutations.notices.empty());
    shed->OnActivatorGone();
    EXPECT_EQ(yard.BuildPoints(), 12) << "refunded once";

    CShed* autoShed = yard.AddShed();
    autoShed->SetAutoBuild(true);
    yard.Step(1);
    ASSERT_TRUE(autoShed->GetIsConstructing());
    autoShed->OnActivatorGone();
    EXPECT_FALSE(autoShed->GetIsDead()) << "a site that builds itself is not abandoned";
    yard.Step(kBuildMs / kStep + 1);
    EXPECT_TRUE(autoShed->GetIsComplete());
    EXPECT_TRUE(yard.mutations.notices.empty());
}

TEST(HumanBuilding, ADestroyedBuildingBecomesABlueprintWithItsPriceBackOnce)
{
    Yard yard;
    CShed* shed = yard.AddCompleteShed();
    ASSERT_EQ(yard.BuildPoints(), 12 - kPrice);

    shed->Damage(shed->GetMaxHitPoints(), DT_NORMAL, 0, vect2f(1.0f, 0.0f));
    EXPECT_FALSE(shed->GetIsDead());
    EXPECT_TRUE(shed->GetIsPlanned());
    EXPECT_EQ(yard.BuildPoints(), 12);
    EXPECT_TRUE(yard.Heard("BuildingDeath"));
    ASSERT_EQ(yard.effects.blasts[BK_EXPLOSION].size(), 1u) << "a complete building blows up";
    EXPECT_EQ(yard.effects.blasts[BK_EXPLOSION][0].sparedTeam, TEAM_BLUE);

    // Rebuilding costs the full price again.
    ASSERT_TRUE(shed->Activate());
    EXPECT_EQ(yard.BuildPoints(), 12 - kPrice);
    EXPECT_FALSE(shed->GetPrice().GetIsRefunded());
}

TEST(HumanBuilding, OnlyACompleteBuildingTakesDamage)
{
    Yard yard;
    CShed* shed = yard.AddShed();
    EXPECT_FALSE(shed->Damage(1000, DT_NORMAL, 0, vect2f())) << "a blueprint";
    ASSERT_TRUE(shed->Activate());
    EXPECT_FALSE(shed->Damage(1000, DT_NORMAL, 0, vect2f())) << "a site";
    EXPECT_EQ(shed->GetHitPoints(), shed->GetMaxHitPoints());
}

TEST(HumanBuilding, DamageIsScaledByType)
{
    struct Case
    {
        int type;
        int amount;
        int expectedLoss;
    } cases[] = {
        {DT_NORMAL, 100, 100},
        {DT_BURN, 105, 10},      // a tenth, truncated
        {DT_GRENADE, 100, 1600}, // sixteen times
    };
    for (const Case& c : cases)
    {
        Yard yard;
        CShed* shed = yard.AddCompleteShed();
        const int before = shed->GetHitPoints();
        EXPECT_TRUE(shed->Damage(c.amount, c.type, 0, vect2f()));
        EXPECT_EQ(before - shed->GetHitPoints(), c.expectedLoss) << "type " << c.type;
        EXPECT_EQ(shed->GetRegenDelay().GetValue(), 10000) << "a hit restarts the regeneration delay";
    }
}

TEST(HumanBuilding, PoisonHurtsBuildingsOnlyUnderRust)
{
    for (bool rust : {false, true})
    {
        for (int type : {DT_POISON, DT_POISON_TICK})
        {
            Yard yard;
            if (rust)
                yard.mutations.active.insert(ZU_RUST);
            CShed* shed = yard.AddCompleteShed();
            yard.Step(1);
            EXPECT_EQ(shed->Damage(100, type, 0, vect2f()), rust) << "type " << type << " rust " << rust;
        }
    }
}

// Every 15000 points of damage throw debris back along the hit: the hit's
// direction normalised the game's fast way, out by 0.7 to 1 of the radius
// and turned by up to an eighth of a turn.
TEST(HumanBuilding, AHeavyHitThrowsDebrisBackAlongTheHit)
{
    Yard yard;
    CShed* shed = yard.AddCompleteShed();
    shed->SetMaxHitPoints(1000000);
    CRandomGenerator& random = CRandomGenerator::GetInstance();
    random.Seed(11u);
    shed->Damage(15000, DT_NORMAL, 0, vect2f(3.0f, 4.0f));
    ASSERT_EQ(yard.effects.spills[SK_DEBRIS].size(), 1u);
    random.Seed(11u);
    vect2f offset =
        vect2f(3.0f, 4.0f) * FastInvSqrt(25.0f) * (shed->GetRadius() * random.GetRange(0.7f, 1.0f));
    offset.Rotate(random.GetRange(-1.0f, 1.0f) * PI / 4.0f);
    const vect2f at = yard.effects.spills[SK_DEBRIS][0].position;
    EXPECT_NEAR(at.x, shed->GetPos().x + offset.x, 1e-5f);
    EXPECT_NEAR(at.y, shed->GetPos().y + offset.y, 1e-5f);
}

// A building without a sprite name plays the bare state names from its
// first change of status.
TEST(HumanBuilding, ABuildingWithoutASpriteNameShowsTheBareStateNames)
{
    const char* const kAtlas = R"xml(
        <assets>
          <atlases>
            <atlas id="4050" filename="no-such-image.raw">
              <sprite id="920001" tx="0" ty="0" width="8" height="8" scale="1" offset_x="-4" offset_y="-4"
                      raw_width="8" raw_height="8" radius="5"/>
            </atlas>
          </atlases>
          <names>
            <animation name="Blueprint" framelen="100"><id>920001</id></animation>
            <animation name="Complete" framelen="100"><id>920001</id></animation>
          </names>
        </assets>)xml";
    TiXmlDocument document;
    document.Parse(kAtlas);
    Yard yard;
    CTextureManager& textures = CTextureManager::GetInstance();
    ASSERT_TRUE(textures.LoadAtlases(document.RootElement(), "ROOT:nowhere"));
    CShed* shed = yard.AddShed();
    // The base constructor only tints: a class's sprites come with its name.
    EXPECT_EQ(shed->GetAnimationPlayer().GetAnimation(), nullptr);
    ASSERT_TRUE(shed->Activate());
    EXPECT_EQ(shed->GetAnimationPlayer().GetAnimation(), textures.GetAnimation("Blueprint"));
    shed->CompleteBuilding();
    EXPECT_EQ(shed->GetAnimationPlayer().GetAnimation(), textures.GetAnimation("Complete"));
    textures.Clear();
}

TEST(HumanBuilding, ConstructionSpeedFollowsTheMultiplier)
{
    struct Case
    {
        float multiplier;
        int steps;
        bool complete;
    } cases[] = {
        {0.0f, 200, false},  // frozen
        {-1.0f, 200, false}, // a script's negative speed only fills the time left up
        {1.0f, 62, false},   // 992 of 1000 ms
        {1.0f, 63, true},    // done
        {2.0f, 32, true},    // half the time
    };
    for (const Case& c : cases)
    {
        Yard yard;
        CShed* shed = yard.AddShed();
        shed->SetAutoBuild(true);
        shed->SetConstructionMultiplier(c.multiplier);
        yard.Step(c.steps);
        EXPECT_EQ(shed->GetIsComplete(), c.complete) << "multiplier " << c.multiplier;
        if (c.multiplier <= 0.0f)
        {
            EXPECT_EQ(shed->GetConstruction().GetLeft().GetValue(), kBuildMs);
        }
    }
}

TEST(HumanBuilding, EngineeringBuildsFromTheAmmunitionMeterAPercentAtATime)
{
    Yard yard;
    yard.upgrades.active.insert(MU_ENGINEERING);
    CWorldCounters& counters = yard.Counters();
    counters.FreezeAmmoRecharge(true);
    const float before = counters.GetResourcesWithCharge();
    CShed* shed = yard.AddShed();
    yard.Step(kBuildMs / kStep + 2);
    ASSERT_TRUE(shed->GetIsComplete()) << "engineering needs no marine";
    // 0.02 AP for each step that reached a new percent: with 10 ms to a
    // percent every one of the 63 steps does. The first spend is measured on
    // the full meter's fast charge, which then keeps its few milliseconds to
    // go under the slow one: it takes next to nothing off the level.
    EXPECT_NEAR(before - counters.GetResourcesWithCharge(), 62 * 0.02f, 0.01f);

    // Without the ammunition a site waits at the percent it reached: each
    // new percent (40 ms of a 4 s build) is taken back.
    Yard dry;
    dry.upgrades.active.insert(MU_ENGINEERING);
    dry.Counters().ChangeResourcesFraction(-dry.Counters().GetResourcesWithCharge());
    // Nothing of the next AP charged either.
    dry.Counters().GetResourceCharge().SetValue(dry.Counters().GetResourceCharge().GetMaximum());
    dry.Counters().FreezeAmmoRecharge(true);
    CShed* waiting = dry.AddShed(kPrice, 4000);
    dry.Step(200);
    EXPECT_TRUE(waiting->GetIsConstructing());
    EXPECT_GT(waiting->GetConstruction().GetLeft().GetValue(), 4000 - 2 * 40);
}

TEST(HumanBuilding, AnInfestedRuinGrowsBackAndAReclaimableOneReturnsToThePlayer)
{
    Yard yard;
    CShed* shed = yard.AddShed();
    shed->Infest(true);
    ASSERT_TRUE(shed->GetIsInfested());
    ASSERT_TRUE(shed->GetIsComplete());
    EXPECT_EQ(shed->GetCommandable(), nullptr);
    EXPECT_EQ(shed->GetActivatable(), nullptr);

    shed->Damage(shed->GetMaxHitPoints(), DT_NORMAL, 0, vect2f());
    EXPECT_TRUE(shed->GetIsRuined());
    yard.Step(1);
    EXPECT_TRUE(shed->GetIsConstructing()) << "the ruin regrows for the aliens";
    yard.Step(50000 / kStep + 1);
    EXPECT_TRUE(shed->GetIsComplete());
    EXPECT_TRUE(shed->GetIsInfested());

    // Taken by the infestation mutation, without a tentacle: its ruin is the player's again.
    Yard mutated;
    mutated.mutations.active.insert(ZU_INFESTATION);
    CShed* taken = mutated.AddCompleteShed();
    taken->Damage(taken->GetMaxHitPoints(), DT_NORMAL, 0, vect2f());
    ASSERT_TRUE(taken->GetIsInfested()) << "the mutation turns a destroyed infestable building";
    EXPECT_TRUE(taken->GetIsComplete());
    taken->Damage(taken->GetMaxHitPoints(), DT_NORMAL, 0, vect2f());
    EXPECT_FALSE(taken->GetIsInfested());
    EXPECT_TRUE(taken->GetIsPlanned());
    EXPECT_EQ(taken->GetCommandable(), &taken->GetOrders());
}

// The tint tells the player at a glance what a building is and whose: a ruin
// in the plan's tint, or a building the aliens hold in the player's, would
// say the wrong thing. The range circles go over to the aliens' look with it.
TEST(HumanBuilding, EachStatusAndSideWearsItsOwnTint)
{
    Yard yard;
    Yard mutated;
    mutated.mutations.active.insert(ZU_INFESTATION);
    // A colour of its own for each name, so that a swapped name shows.
    const char* const names[] = {"BuildingPlanned",  "BuildingConstructing", "BuildingComplete",
                                 "BuildingInfested", "BuildingRuined",       "BuildingConstructingInfested"};
    std::string xml = "<colours>";
    for (int i = 0; i < 6; ++i)
        xml += "<colour id=\"" + std::string(names[i]) + "\" r=\"" + std::to_string(0.1f * (i + 1)) +
               "\" a=\"1\"/>";
    xml += "</colours>";
    TiXmlDocument colours;
    colours.Parse(xml.c_str());
    CColourManager::GetInstance().Initialize(colours.RootElement());

    CShed* shed = yard.AddShed();
    auto tint = [shed, &names]() -> std::string
    {
        for (const char* name : names)
            if (shed->GetColour() == CColourManager::GetInstance().GetColour(name))
                return name;
        return "none";
    };
    auto alienRange = [shed] { return shed->GetLook().GetRangeRing().GetAltFlag(); };
    EXPECT_EQ(tint(), "BuildingPlanned");
    ASSERT_TRUE(shed->Activate());
    EXPECT_EQ(tint(), "BuildingConstructing");
    shed->CompleteBuilding();
    EXPECT_EQ(tint(), "BuildingComplete");
    EXPECT_FALSE(alienRange());

    shed->Infest(true);
    EXPECT_EQ(tint(), "BuildingInfested");
    EXPECT_TRUE(alienRange());
    shed->Damage(shed->GetMaxHitPoints(), DT_NORMAL, 0, vect2f());
    ASSERT_TRUE(shed->GetIsRuined());
    EXPECT_EQ(tint(), "BuildingRuined");
    yard.Step(1);
    ASSERT_TRUE(shed->GetIsConstructing());
    EXPECT_EQ(tint(), "BuildingConstructingInfested");

    // Won back by the player: the plan's tint and the player's range look.
    CShed* taken = mutated.AddCompleteShed();
    taken->Damage(taken->GetMaxHitPoints(), DT_NORMAL, 0, vect2f());
    ASSERT_TRUE(taken->GetIsInfested());
    EXPECT_TRUE(taken->GetLook().GetRangeRing().GetAltFlag());
    taken->Damage(taken->GetMaxHitPoints(), DT_NORMAL, 0, vect2f());
    ASSERT_TRUE(taken->GetIsPlanned());
    EXPECT_EQ(taken->GetColour(), CColourManager::GetInstance().GetColour("BuildingPlanned"));
    EXPECT_FALSE(taken->GetLook().GetRangeRing().GetAltFlag());
}

TEST(HumanBuilding, RecyclingNeedsTheResearchAndRefundsAPaidPriceOnce)
{
    Yard yard;
    CShed* shed = yard.AddCompleteShed();
    std::set<ICommandable::ECommandType> types;
    shed->GetOrders().GetCommandTypes(types);
    EXPECT_EQ(types.count(ICommandable::CT_RECYCLE), 0u);
    shed->Recycle();
    EXPECT_FALSE(shed->GetIsDead());

    yard.upgrades.active.insert(MU_RECYCLE);
    shed->GetOrders().GetCommandTypes(types);
    EXPECT_EQ(types.count(ICommandable::CT_RECYCLE), 1u);
    shed->GetOrders().IssueCommandAt(ICommandable::CT_RECYCLE, shed->GetPos(), nullptr, false);
    EXPECT_TRUE(shed->GetIsDead());
    EXPECT_EQ(yard.BuildPoints(), 12);
    ASSERT_EQ(yard.effects.lastings[LE_SILHOUETTE].size(), 1u) << "a complete building leaves an after-image";
    EXPECT_EQ(yard.effects.lastings[LE_SILHOUETTE][0].colour, "TeleportAfterimage");
    EXPECT_EQ(yard.effects.lastings[LE_SILHOUETTE][0].fadeExponent, 2.0f) << "fading fast, then slowly";

    CShed* free = yard.AddShed(0);
    free->Recycle();
    EXPECT_FALSE(free->GetIsDead()) << "a free building is never recycled";
}

TEST(HumanBuilding, AnUnbuiltBlueprintRecyclesItselfAfterAMinute)
{
    Yard yard;
    yard.upgrades.active.insert(MU_RECYCLE);
    // Followed by handle: the world removes it at the end of the step it recycles in.
    const EHandle<CShed> shed(yard.AddShed());
    yard.Step(60000 / kStep - 1);
    ASSERT_NE(shed.GetPtr(), nullptr);
    EXPECT_FALSE(shed.GetPtr()->GetIsDead());
    yard.Step(2);
    EXPECT_EQ(shed.GetPtr(), nullptr) << "it recycled itself, and the world removed it";
    EXPECT_EQ(yard.BuildPoints(), 12) << "nothing was paid, nothing comes back";
}

TEST(HumanBuilding, TheLevelObjectSetsTheStatusAndTheFlags)
{
    struct Case
    {
        const char* xml;
        CHumanBuilding::BuildingStatus status;
        int buildPoints; // after loading, from 12
        bool recyclable;
    } cases[] = {
        {"<o><status>complete</status></o>", CHumanBuilding::BS_COMPLETE, 12, true},
        // A ruin becomes a blueprint, and gives its price to the counter once.
        {"<o><status>ruined</status></o>", CHumanBuilding::BS_PLANNED, 12 + kPrice, true},
        {"<o><allowRecycle>false</allowRecycle></o>", CHumanBuilding::BS_PLANNED, 12, false},
        {"<o><allowRecycle>TRUE</allowRecycle></o>", CHumanBuilding::BS_PLANNED, 12, false},
        {"<o><status>rubble</status></o>", CHumanBuilding::BS_PLANNED, 12, true},
    };
    for (const Case& c : cases)
    {
        Yard yard;
        CShed* shed = yard.AddShed();
        TiXmlDocument doc;
        doc.Parse(c.xml);
        shed->LoadFromXML(doc.RootElement());
        EXPECT_EQ(shed->GetStatus(), c.status) << c.xml;
        EXPECT_EQ(yard.BuildPoints(), c.buildPoints) << c.xml;
        EXPECT_EQ(shed->GetRecycling().GetIsRecyclable(), c.recyclable) << c.xml;
    }
}
} // namespace

// What the view culls and a click finds reaches as far as each kind's own
// outer radius, which may lie well beyond or within its footprint.
TEST(HumanBuilding, EachKindReachesOutToItsOwnOuterRadius)
{
    Yard yard;
    IEntityWorld* world = &yard.Entities();
    const vect2f at(100.0f, 100.0f);
    struct Case
    {
        const char* name;
        std::unique_ptr<CEntity> building;
        float outer;
    };
    Case cases[] = {
        {"turret", std::make_unique<CTurret>(world, at), 3.0f},
        {"mortar", std::make_unique<CMortar>(world, at), 3.0f},
        {"bunker", std::make_unique<CBunker>(world, at), 12.0f},
        {"siege gun", std::make_unique<CSiegeGun>(world, at), 7.0f},
        {"mine field", std::make_unique<CMineField>(world, at), 8.0f},
        {"shield projector", std::make_unique<CMediCenter>(world, at), 40.0f},
        {"tech station", std::make_unique<CTechStation>(world, at, MU_ENGINEERING), 15.0f},
        {"teleport beacon", std::make_unique<CTeleBeacon>(world, at), 2.0f},
        {"prop building", std::make_unique<CPropBuilding>(world, at), 15.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.building->GetCullRadius(), c.outer) << c.name;
}
