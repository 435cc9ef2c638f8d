// The mine field and the bunker: the buildings that defend by themselves.

#include "alien/DefTower.h"
#include "alien/Hive.h"
#include "alien/MimicEgg.h"
#include "engine/RandomGenerator.h"
#include "human/Bunker.h"
#include "human/HealBot.h"
#include "human/MineField.h"
#include "human/StickyBomb.h"
#include "human/WeaponBunkerTurret.h"
#include "support/HeadlessWorld.h"
#include "support/TestEntity.h"
#include "support/fakes/FakeMarineUpgradeManager.h"
#include "world/core/EntityConstants.h"
#include "world/core/EntityWorld.h"
#include "world/core/MarineUpgradeId.h"
#include "world/core/RangeRing.h"
#include "world/core/RoleIndex.h"
#include "world/queries/RoleQueries.h"
#include "world/queries/TargetFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Milliseconds in one world step. Times are turned into steps by whole division, so 300 / kStep is
// 18 steps or 288 ms.
constexpr int kStep = 16;
const vect2f kCentre(100.0f, 100.0f);

// The shared setting of both halves: an open level in which only the upgrade manager is a fake, so
// a test switches research on or off by editing its active set.
struct Ground
{
    Ground()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                  Attach<IMarineUpgradeManager>(&upgrades)))
    {
        // The pauses between strikes are random; a fixed seed makes each run repeat the same ones.
        CRandomGenerator::GetInstance().Seed(5u);
    }
    IEntityWorld& Entities() { return EntitiesOf(*world); }
    // Merging at once puts the entity in the world's list, so a test can step or search straight
    // after adding it.
    template <class T> T* Add(T* entity)
    {
        Entities().AddEntity(entity, true);
        MergePendingEntitiesOf(*world);
        return entity;
    }
    // Takes an offset from the centre, not a world position. The million hit points keep the alien
    // alive through the blows of a test, and the flag makes it open to bullets.
    CTestEntity* AddAlien(const vect2f& offset, float radius = 1.0f)
    {
        auto* alien = Add(new CTestEntity(&Entities(), kCentre + offset, radius, 1000000));
        alien->SetTeam(TEAM_RED);
        alien->SetNotable(true);
        alien->SetFlag(true, EF_SHOOTABLE);
        return alien;
    }
    void Step(int steps)
    {
        for (int i = 0; i < steps; ++i)
            SimulateWorld(*world, kStep);
    }
    // Merges first so that entities spawned in the last step are counted too. Dead ones can still
    // be in the list and are skipped.
    template <class T> int CountOf()
    {
        MergePendingEntitiesOf(*world);
        int n = 0;
        for (CEntity* e : EntityListOf(*world))
            if (dynamic_cast<T*>(e) && !e->GetIsDead())
                ++n;
        return n;
    }

    // Declared before the world because the world is built with a pointer to it; members are
    // destroyed in reverse order, so it also outlives the world.
    CFakeMarineUpgradeManager upgrades;
    HeadlessWorld world;
};

// --- mine field ------------------------------------------------------------------------------------

struct Minefield : Ground
{
    Minefield()
    {
        // CompleteBuilding skips the construction time. The two steps after it use up 32 ms of the
        // 250 ms wait before the first strike.
        field = Add(new CMineField(&Entities(), kCentre));
        field->CompleteBuilding();
        Step(2); // armed two steps later
    }
    CMineField* field = nullptr;
};

TEST(MineField, AFinishedFieldHidesArmsAndIsNoTarget)
{
    Minefield ground;
    EXPECT_EQ(ground.field->GetMines(), CMineField::kCapacity);
    EXPECT_TRUE(ground.field->GetIsInvisible());
    EXPECT_FALSE(ground.field->HasFlag(EF_SHOOTABLE)) << "bullets pass over it";
    // An alien's search does not find it.
    CTestEntity* alien = ground.AddAlien(vect2f(20.0f, 0.0f));
    // The search reaches 40 units and the field lies 20 away, so finding nothing is due to the
    // field being no target and not to its distance.
    CTargetFilter filter(ground.Entities().GetVectorMap(), alien->GetPos(), DT_NORMAL);
    EXPECT_EQ(alien->FindBestTarget(40.0f, filter, false, false), nullptr);
}

TEST(MineField, StrikesOnlyWithinRangeOfItsCentre)
{
    struct Case
    {
        float distance;
        float radius;
        bool struck;
    } cases[] = {
        {7.9f, 1.0f, true}, // 7 plus its own radius
        {8.1f, 1.0f, false},
        {9.5f, 3.0f, true},
    };
    // A new field for each case, as a strike spends a mine and starts a new wait.
    for (const Case& c : cases)
    {
        Minefield ground;
        CTestEntity* alien = ground.AddAlien(vect2f(c.distance, 0.0f), c.radius);
        // 288 ms takes the field past its first wait of 250 ms but not as far as a second strike,
        // which comes at least 500 ms after the first.
        ground.Step(300 / kStep);
        EXPECT_EQ(CStickyBomb::GetIsAttached(alien), c.struck) << c.distance << " radius " << c.radius;
    }
}

// A field killed earlier in the step is stepped like any other entity until
// the step ends, and still strikes.
TEST(MineField, KilledInTheStepItStillStrikesThatStep)
{
    Minefield ground;
    // 16 steps make 256 ms. The alien is added only afterwards, so the due strike has found nobody
    // and is still open when the field is killed.
    ground.Step(250 / kStep + 1); // its first strike is due
    CTestEntity* alien = ground.AddAlien(vect2f(5.0f, 0.0f));
    ground.field->Kill();
    // Called directly to stand for the rest of the step in which the field died; a full world step
    // could remove the dead field first.
    ground.field->Update(kStep);
    EXPECT_TRUE(CStickyBomb::GetIsAttached(alien));
}

TEST(MineField, StrikesSkipBombedEnemiesAndComeNoCloserThanHalfASecond)
{
    Minefield ground;
    std::vector<CTestEntity*> aliens;
    for (int i = 0; i < 4; ++i)
        aliens.push_back(ground.AddAlien(vect2f(2.0f + i, 1.0f)));
    // The first strike waits 250 ms after completion; the next ones 500-1500 ms each.
    int strikes = 0;
    // Far enough in the past that the first strike, which has none before it, cannot set the
    // smallest gap.
    int lastStrike = -100000;
    int smallestGap = 100000;
    for (int t = 0; t < 5000; t += kStep)
    {
        const int before = ground.field->GetMines();
        ground.Step(1);
        // A strike shows as a drop in the number of mines, so the count is compared around each
        // single step.
        if (ground.field->GetMines() < before)
        {
            ++strikes;
            smallestGap = std::min(smallestGap, t - lastStrike);
            lastStrike = t;
        }
    }
    // Even with the longest pauses there is time for four: about 250, 1750, 3250 and 4750 ms.
    EXPECT_GE(strikes, 4);
    EXPECT_GE(smallestGap, 500);
    int bombed = 0;
    // Some bombs may have gone off by now and no longer count as attached, so the test asks for
    // two marked aliens and not for four.
    for (CTestEntity* alien : aliens)
        bombed += alien->GetIsDead() || CStickyBomb::GetIsAttached(alien) ? 1 : 0;
    EXPECT_GE(bombed, 2) << "each strike took an enemy without a bomb";
}

// The bomb's blast cannot hurt a grown hive, a grown tower or a mimic egg:
// the field spends no mine on them, though they stand nearest, and strikes
// the alien behind them.
TEST(MineField, StrikesNothingTheBombCannotHurt)
{
    struct Case
    {
        const char* name;
        std::function<CEntity*(Minefield&, const vect2f&)> place;
    } cases[] = {
        {"a grown hive",
         [](Minefield& ground, const vect2f& at)
         {
             // Both stages have to be ended before the hive counts as grown; the immunity
             // assertion below confirms that it does.
             CHive* hive = ground.Add(new CHive(&ground.Entities(), at, false));
             hive->FinishSpawning();
             hive->EndYouth();
             return hive;
         }},
        {"a grown tower",
         [](Minefield& ground, const vect2f& at)
         {
             CCactus* tower = ground.Add(new CCactus(&ground.Entities(), at));
             tower->ResetAnimations();
             return tower;
         }},
        {"a mimic egg", [](Minefield& ground, const vect2f& at)
         { return ground.Add(new CMimicEgg(&ground.Entities(), at)); }},
    };
    for (const Case& c : cases)
    {
        Minefield ground;
        // The placing functions take a world position, while AddAlien takes an offset. The immune
        // entity stands 3 units from the field and the alien 6, so a field that simply took the
        // nearest would waste its mine.
        CEntity* shrugs = c.place(ground, kCentre + vect2f(3.0f, 0.0f));
        // Checks the setup: without this immunity the rest of the case would prove nothing.
        ASSERT_TRUE(shrugs->GetIsImmuneTo(DT_STICKY)) << c.name;
        CTestEntity* alien = ground.AddAlien(vect2f(-6.0f, 0.0f));
        ground.Step(300 / kStep);
        EXPECT_FALSE(CStickyBomb::GetIsAttached(shrugs)) << c.name;
        EXPECT_TRUE(CStickyBomb::GetIsAttached(alien)) << c.name << ": the mine goes to one it can hurt";
    }
}

TEST(MineField, AnEmptiedFieldRearmsTwoStepsLater)
{
    Minefield ground;
    ground.AddAlien(vect2f(3.0f, 0.0f));
    // Use up the mines by striking one alien again and again as its bombs go off.
    for (int i = 0; i < 200000 / kStep && ground.field->GetMines() > 0; ++i)
    {
        ground.Step(1);
        // The field passes over enemies that carry a bomb, so with a single alien each bomb has to
        // go before the next strike can follow.
        for (CEntity* e : EntityListOf(*ground.world))
            if (auto* bomb = dynamic_cast<CStickyBomb*>(e))
                if (!bomb->GetIsDead())
                    bomb->Kill(); // leaves the target free for the next mine
    }
    ASSERT_EQ(ground.field->GetMines(), 0);
    ground.Step(2);
    EXPECT_EQ(ground.field->GetMines(), CMineField::kCapacity);
}

// --- bunker ---------------------------------------------------------------------------------------------

struct Fort : Ground
{
    // The research is set before the bunker is added, so the bunker has it in force from the
    // start.
    explicit Fort(bool dispersal)
    {
        if (dispersal)
            upgrades.active.insert(MU_DISPERSAL);
        bunker = Add(new CBunker(&Entities(), kCentre));
    }
    CBunker* bunker = nullptr;
};

TEST(Bunker, BuildsItselfForFreeAndComesWithAHealBot)
{
    Fort fort(false);
    EXPECT_TRUE(fort.bunker->GetIsConstructing()) << "it starts as it is added";
    EXPECT_EQ(fort.bunker->GetCommandable(), nullptr) << "it takes no orders";
    EXPECT_TRUE(fort.Entities().GetRoles().Has(ER_BUNKER, fort.bunker));
    // The role index lists the bunker from the moment it is added, but the search passes over one
    // that is still being built.
    EXPECT_EQ(FindNearestBunker(fort.Entities().GetRoles(), kCentre), nullptr)
        << "marines come back at a bunker only once it stands";
    // The division rounds down, so one extra step makes sure the whole building time has passed.
    fort.Step(CBunker::kBuildMs / kStep + 1);
    ASSERT_TRUE(fort.bunker->GetIsComplete());
    EXPECT_EQ(FindNearestBunker(fort.Entities().GetRoles(), kCentre + vect2f(50.0f, 0.0f)), fort.bunker);
    EXPECT_EQ(fort.CountOf<CHealBot>(), 1);
    EXPECT_EQ(fort.bunker->GetRangeRing()->GetPrimaryRadius(), CBunker::kHealRange);
    EXPECT_EQ(fort.bunker->GetRangeRing()->GetSecondaryRadius(), 0.0f);
}

TEST(Bunker, WithDispersalItFiresAndKeepsASecondHealBot)
{
    for (bool dispersal : {false, true})
    {
        Fort fort(dispersal);
        fort.bunker->CompleteBuilding();
        CTestEntity* alien = fort.AddAlien(vect2f(20.0f, 0.0f));
        fort.Step(3000 / kStep);
        // Compares two truths: the alien is hurt exactly when dispersal is active. It stands 20
        // units away for 187 steps, nearly three seconds.
        EXPECT_EQ(alien->GetHitPoints() < alien->GetMaxHitPoints(), dispersal) << "dispersal " << dispersal;
        EXPECT_EQ(fort.CountOf<CHealBot>(), dispersal ? 2 : 1);
        EXPECT_EQ(fort.bunker->GetRangeRing()->GetPrimaryRadius(),
                  dispersal ? fort.bunker->GetWeapon().GetRange() : CBunker::kHealRange);

        // Losing the research takes gun and second bot away in the next step.
        fort.upgrades.active.clear();
        // Without dispersal the cleared set was empty already, and the single bot simply stays.
        fort.Step(1);
        EXPECT_EQ(fort.CountOf<CHealBot>(), 1);
    }
}

// The shield goes up only for a hit the bunker can resist. Burn, grenade and stasis damage get
// past it and still cost hit points, even with dispersal active.
TEST(Bunker, WithDispersalAResistableHitMakesItInvulnerableFirst)
{
    struct Case
    {
        int type;
        bool shielded;
    } cases[] = {{DT_NORMAL, true}, {DT_BURN, false}, {DT_GRENADE, false}, {DT_STASIS, false}};
    for (const Case& c : cases)
    {
        Fort fort(true);
        fort.bunker->CompleteBuilding();
        const int before = fort.bunker->GetHitPoints();
        fort.bunker->Damage(1000, c.type, 0, vect2f());
        EXPECT_EQ(fort.bunker->GetIsInvulnerable(), c.shielded) << "type " << c.type;
        if (!c.shielded)
        {
            EXPECT_LT(fort.bunker->GetHitPoints(), before) << "type " << c.type << " still hurts";
        }
    }
}

TEST(Bunker, DestroyedItIsGoneForGoodWithItsHealBots)
{
    Fort fort(true);
    fort.bunker->CompleteBuilding();
    // Gives the second heal bot time to appear.
    fort.Step(2);
    ASSERT_EQ(fort.CountOf<CHealBot>(), 2);
    // Stasis is used because a normal hit would make the bunker invulnerable instead of destroying
    // it.
    fort.bunker->Damage(fort.bunker->GetMaxHitPoints() * 10, DT_STASIS, 0, vect2f());
    EXPECT_TRUE(fort.bunker->GetIsDead()) << "a bunker leaves no ruin";
    // The heal bots are gone only after a step, not at the moment the bunker dies.
    fort.Step(1);
    EXPECT_EQ(fort.CountOf<CHealBot>(), 0);
}
} // namespace
