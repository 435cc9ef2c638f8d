/*
 * Puts marines into a small test world, gives them an order, a hit or a notification, and checks
 * what follows: counters, sounds, texts, spawned entities, speeds and positions. A test builds a
 * MarineRig, places entities at fixed spots, advances time with StepWorld or StepUntil and then
 * reads the state. Texts are caught by a fake hud linked to the world, sounds by an observer on
 * the audio engine. The engine and the constants are singletons, so what is set there outlives a
 * rig.
 */
#include "human/Human.h"

#include "MarineRig.h"

#include "support/fakes/FakeWorkbench.h"
#include "support/fakes/FakeWorldHud.h"
#include "alien/MimicEgg.h"
#include "audio/AudioEngine.h"
#include "engine/ConstantManager.h"
#include "human/AmmoBelt.h"
#include "human/AmmoPool.h"
#include "human/BaseWeapon.h"
#include "human/WeaponCrate.h"
#include "script/NotificationType.h"
#include "world/contracts/Activatable.h"
#include "world/contracts/Commandable.h"
#include "world/core/MarineUpgradeId.h"
#include "world/contracts/MutationManager.h"
#include "world/contracts/StatManager.h"
#include "world/core/WorldCounters.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Records the sound events played while it lives.
struct HeardSounds
{
    // The observer captures this, so the object has to stay where it was built. The destructor
    // clears the observer instead of restoring an earlier one, so two of these must not overlap.
    HeardSounds()
    {
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name)
                                                    { names.push_back(name); });
    }
    ~HeardSounds() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }
    std::vector<std::string> names;
};

// Merges pending entities first, so that something dropped by a death or an order is found without
// a step in between. The dead can still be listed in the world, hence the check. The pointers are
// good only until the world next removes entities.
template <class T> std::vector<T*> LiveOf(CGameWorld& world)
{
    MergePendingEntitiesOf(world);
    std::vector<T*> found;
    for (CEntity* entity : EntityListOf(world))
        if (auto* typed = dynamic_cast<T*>(entity))
            if (!typed->GetIsDead())
                found.push_back(typed);
    return found;
}

// Counts every matching text the hud has recorded so far, not just new ones. It compares with the
// place where the text appeared, so a marine's current position serves only if the marine has not
// moved since.
int TextsAt(const CFakeHud& hud, const std::string& text, const vect2f& at)
{
    int count = 0;
    for (const CFakeHud::Text& shown : hud.texts)
        count += shown.text == text && (shown.pos - at).Length() < 0.5f ? 1 : 0;
    return count;
}

TEST(MarineReactionTest, LevelPropertiesPickTheClassAndTheKind)
{
    struct Case
    {
        const char* xml;
        int weaponType;
        bool playerControlled;
        int maxHitPoints;
        bool godMode;
    };
    const int plain = CHuman::kHitPoints;
    // A weapon is given by number or by name. An unknown name and the number 0 both leave the
    // rifle in place, and "yes" does not count as true for auto.
    const Case cases[] = {
        {"<e><weapon>4</weapon></e>", WT_FLAMETHROWER, true, plain, false},
        {"<e><weapon>WT_SNIPERRIFLE</weapon></e>", WT_SNIPERRIFLE, true, plain, false},
        // Nothing usable keeps the rifle.
        {"<e><weapon>0</weapon></e>", WT_AUTORIFLE, true, plain, false},
        {"<e><weapon>WT_LASERCANNON</weapon></e>", WT_AUTORIFLE, true, plain, false},
        {"<e><auto>true</auto></e>", WT_AUTORIFLE, false, plain, false},
        {"<e><auto>yes</auto></e>", WT_AUTORIFLE, true, plain, false},
        {"<e><hero>true</hero></e>", WT_AUTORIFLE, true, 4 * plain, false},
        {"<e><godmode>true</godmode><weapon>WT_MINIGUN</weapon></e>", WT_MINIGUN, true, plain, true},
    };
    for (const Case& c : cases)
    {
        // A fresh world for each case, as the hit at the end kills most of these marines.
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        TiXmlDocument doc;
        doc.Parse(c.xml);
        ASSERT_NE(doc.RootElement(), nullptr) << c.xml;
        marine->LoadFromXML(doc.RootElement());
        EXPECT_EQ(marine->GetWeaponType(), c.weaponType) << c.xml;
        EXPECT_EQ(marine->GetIsPlayerControlled(), c.playerControlled) << c.xml;
        EXPECT_EQ(marine->GetMaxHitPoints(), c.maxHitPoints) << c.xml;
        EXPECT_EQ(marine->GetHitPoints(), c.maxHitPoints) << c.xml << ": a new hero is whole";
        // God mode shows as the floor a killing hit stops at.
        marine->Damage(marine->GetHitPoints() * 10, DT_NORMAL, 0, vect2f());
        EXPECT_EQ(marine->GetIsDead(), !c.godMode) << c.xml;
    }
}

TEST(MarineReactionTest, HiddenSaboteurPaysAmmunitionForItsCloak)
{
    MarineRig rig;
    CFakeHud hud;
    SetHudOf(*rig.world, &hud);
    // With the recharge frozen, the pool changes only through the cloak's price and the test's own
    // calls, so exact values can be compared.
    CountersOf(*rig.world).FreezeAmmoRecharge(true);
    CAmmoPool* pool = FindAmmoPool(&rig.Entities());
    ASSERT_NE(pool, nullptr);
    // Adds a whole pool's worth to fill it up; the level reached is then read back as the starting
    // point.
    pool->Change(pool->GetMaxResources());
    const int full = pool->GetResources();
    ASSERT_GT(full, 2);

    CHuman* saboteur = rig.AddMarine(vect2f(60, 60), WT_SABOTEUR);
    // Neither a computer's saboteur nor another class pays.
    CHuman* computer = rig.AddMarine(vect2f(140, 60), WT_SABOTEUR);
    computer->MakeAutoMarine();
    rig.AddMarine(vect2f(100, 140), WT_MEDIC);
    EXPECT_TRUE(saboteur->GetIsInvisible());

    // The first point falls due after 3 s, the next every 35 s.
    for (int t = 0; t < 2900; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_EQ(pool->GetResources(), full);
    for (int t = 0; t < 200; t += kStep)
        StepWorld(*rig.world, kStep);
    // Time now stands at about 3.1 s, just past the first due point. A loss of exactly one also
    // shows that the computer's saboteur and the medic paid nothing.
    EXPECT_EQ(pool->GetResources(), full - 1);
    EXPECT_EQ(TextsAt(hud, "-1 AMMO", saboteur->GetPos()), 1);
    for (int t = 0; t < 35000; t += kStep)
        StepWorld(*rig.world, kStep);
    // About 38.1 s in, and the second point fell due at 3 + 35 = 38 s.
    EXPECT_EQ(pool->GetResources(), full - 2);

    // An empty pool does not lift the cloak; the next point is taken as soon
    // as there is one.
    pool->Change(-pool->GetResources());
    // Runs to about 74.1 s, past the third due point at 73 s, with nothing in the pool to take.
    for (int t = 0; t < 36000; t += kStep)
        StepWorld(*rig.world, kStep);
    EXPECT_TRUE(saboteur->GetIsInvisible());
    EXPECT_EQ(pool->GetResources(), 0);
    pool->Change(3);
    StepWorld(*rig.world, kStep);
    // The overdue point is taken on the first step after the refill, and just once: 3 - 1 = 2.
    EXPECT_EQ(pool->GetResources(), 2);
    // The hud is declared after the rig and so destroyed before it; the world has to let go of it
    // first.
    SetHudOf(*rig.world, nullptr);
}

TEST(MarineReactionTest, SpottedSaboteurSaysSoAtMostEveryFiveSeconds)
{
    MarineRig rig;
    CFakeHud hud;
    SetHudOf(*rig.world, &hud);
    CHuman* saboteur = rig.AddMarine(vect2f(60, 60), WT_SABOTEUR);
    CHuman* rifle = rig.AddMarine(vect2f(140, 140));
    StepWorld(*rig.world, kStep);
    // Two detections with no time between them must give a single text. The rifleman is asked as
    // well, because being visible should keep it silent.
    saboteur->OnDetected(nullptr);
    saboteur->OnDetected(nullptr);
    rifle->OnDetected(nullptr);
    EXPECT_EQ(TextsAt(hud, "DETECTED", saboteur->GetPos()), 1);
    EXPECT_EQ(TextsAt(hud, "DETECTED", rifle->GetPos()), 0) << "nothing to detect on a visible marine";
    for (int t = 0; t < 5000; t += kStep)
        StepWorld(*rig.world, kStep);
    saboteur->OnDetected(nullptr);
    // Two in all: the first text is still in the hud's list, and the saboteur has stood still, so
    // both match its position.
    EXPECT_EQ(TextsAt(hud, "DETECTED", saboteur->GetPos()), 2);
    SetHudOf(*rig.world, nullptr);
}

TEST(MarineReactionTest, HurtSoundsByKindOfHitAndSpacedOut)
{
    // The length of expected tells the cases apart: one name means the spacing swallowed the
    // second hit, two names mean the sound is not spaced, and an empty list means silence.
    struct Case
    {
        bool infested;
        int type;
        std::vector<std::string> expected; // from two hits in one step
    };
    const Case cases[] = {
        {false, DT_NORMAL, {"MarineDamageDirect"}},
        {true, DT_NORMAL, {"InfestedMarineDamage"}},
        // Draining poison is heard on every hit, but not on the aliens' side.
        {false, DT_POISON_TICK, {"MarineDamageDrain", "MarineDamageDrain"}},
        {true, DT_POISON_TICK, {}},
        {true, DT_POISON, {}},
        {false, DT_POISON, {"MarineDamageDirect"}},
        // Wasting away and the squad's shared wounds are silent.
        {false, DT_STASIS, {}},
        {false, DT_SQUAD_SHARE, {}},
    };
    for (const Case& c : cases)
    {
        // A new marine for each case, so the spacing left over from the previous case cannot
        // swallow the first sound.
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        if (c.infested)
            marine->Infest();
        // Listening starts after the infestation, so that only sounds from the two hits are
        // recorded.
        HeardSounds heard;
        marine->Damage(100, c.type, 0, vect2f(1, 0));
        marine->Damage(100, c.type, 0, vect2f(1, 0));
        EXPECT_EQ(heard.names, c.expected) << "type " << c.type << (c.infested ? " infested" : "");
    }

    // After the spacing the next hit is heard again.
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(100, 100));
    // The recorders of the loop are gone by now, so this one has the observer to itself.
    HeardSounds heard;
    marine->Damage(100, DT_NORMAL, 0, vect2f(1, 0));
    // 320 ms is enough for the spacing to run out; the two hits in one step above show that no gap
    // is not.
    for (int t = 0; t < 320; t += kStep)
        StepWorld(*rig.world, kStep);
    marine->Damage(100, DT_NORMAL, 0, vect2f(1, 0));
    EXPECT_EQ(heard.names, (std::vector<std::string>{"MarineDamageDirect", "MarineDamageDirect"}));
}

TEST(MarineReactionTest, OnlyAMedicsHealOfAPlayersMarineIsCredited)
{
    MarineRig rig;
    CHuman* patient = rig.AddMarine(vect2f(100, 100));
    CHuman* medic = rig.AddMarine(vect2f(104, 100), WT_MEDIC);
    // A healer that is an entity but no medic. Together with the key 0 below it covers both kinds
    // of uncredited heal.
    auto* pod = new CTestEntity(&rig.Entities(), vect2f(96, 100), 1.0f, 1000);
    pod->SetBuildingForTest(true);
    rig.Entities().AddEntity(pod, true);
    MergePendingEntitiesOf(*rig.world);
    // Later checks compare differences from this value, so they do not depend on where the
    // statistic starts.
    const float before = rig.Entities().GetStat(ST_HEALED_MEDIC_MARINES);

    // Negative damage of the heal type is a heal; the fourth argument's place in the call carries
    // no healer, the third names it by handle key.
    patient->Damage(-500, DT_HEAL, pod->GetHandleKey(), vect2f());
    patient->Damage(-500, DT_HEAL, 0, vect2f());
    EXPECT_FLOAT_EQ(rig.Entities().GetStat(ST_HEALED_MEDIC_MARINES), before) << "a building or nobody";

    patient->Damage(-500, DT_HEAL, medic->GetHandleKey(), vect2f());
    const float credited = rig.Entities().GetStat(ST_HEALED_MEDIC_MARINES) - before;
    // The credit is bounded rather than exact, because a heal of 500 need not count in full.
    EXPECT_GT(credited, 0.0f);
    EXPECT_LE(credited, 500.0f);

    // A medic's hit of the heal type that takes hit points away is counted
    // against the medic.
    const float weight = patient->GetHealFactor();
    // The hit is weighted by the patient's heal factor before it is taken off: with a factor of
    // 0.5, a hit of 300 would lower the statistic by 150.
    patient->Damage(300, DT_HEAL, medic->GetHandleKey(), vect2f());
    EXPECT_FLOAT_EQ(rig.Entities().GetStat(ST_HEALED_MEDIC_MARINES) - before, credited - 300.0f * weight);
    const float charged = rig.Entities().GetStat(ST_HEALED_MEDIC_MARINES) - before;

    // From here the patient no longer counts as the player's marine, so even the medic's heal must
    // leave the statistic where the last check put it.
    patient->Infest();
    patient->Damage(-500, DT_HEAL, medic->GetHandleKey(), vect2f());
    EXPECT_FLOAT_EQ(rig.Entities().GetStat(ST_HEALED_MEDIC_MARINES) - before, charged);
}

TEST(MarineReactionTest, AFallenMarineLeavesWhatTheUpgradesAndMutationsAskFor)
{
    struct Case
    {
        bool deathAmmo;
        bool necrophage;
        bool infested;
        size_t belts;
        size_t eggs;
    };
    // Ammunition is dropped whichever side the marine died on, while an egg needs a victim that
    // was not infested.
    const Case cases[] = {
        {false, false, false, 0, 0},
        {true, false, false, 1, 0},
        {true, false, true, 1, 0},
        {false, true, false, 0, 1},
        // The aliens do not feed on their own.
        {false, true, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        MarineRig rig;
        // Upgrades and mutations are switched on in the rig before the marine exists, so they hold
        // for its whole life.
        if (c.deathAmmo)
            rig.upgrades.active.insert(MU_DEATHAMMO);
        if (c.necrophage)
            rig.mutations.active.insert(ZU_NECROPHAGE);
        CHuman* marine = rig.AddMarine(vect2f(100, 100));
        if (c.infested)
            marine->Infest();
        // A fallen infested marine is counted among the clones killed.
        EXPECT_EQ(marine->GetKillCategory() == KC_CLONE, c.infested);
        // Twice the hit points it has left, so that one hit is certain to be the fatal one.
        marine->Damage(marine->GetHitPoints() * 2, DT_NORMAL, 0, vect2f(1, 0));
        ASSERT_TRUE(marine->GetIsDead());
        // No step has run since the death; LiveOf merges the pending entities and so finds the
        // belt.
        EXPECT_EQ(LiveOf<CAmmoBelt>(*rig.world).size(), c.belts) << c.deathAmmo << c.necrophage << c.infested;
        EXPECT_EQ(LiveOf<CMimicEgg>(*rig.world).size(), c.eggs) << c.deathAmmo << c.necrophage << c.infested;
        for (CMimicEgg* egg : LiveOf<CMimicEgg>(*rig.world))
            EXPECT_LT((egg->GetPos() - vect2f(100, 100)).Length(), 0.5f);
    }
}

TEST(MarineReactionTest, ExpensiveGunsMakeAMarineALesserChoiceForWork)
{
    // The price goes into the shared constants, not into the rig, which is why the test writes the
    // entry again at its end.
    CConstantManager::GetInstance().SetString("SniperRifleBPCost", "7");
    MarineRig rig;
    CHuman* rifle = rig.AddMarine(vect2f(60, 100));
    CHuman* sniper = rig.AddMarine(vect2f(60, 100), WT_SNIPERRIFLE);
    const vect2f work(140, 100);
    // Both stand on the same spot, so the walk itself cancels out and only the surcharge remains:
    // three units of path for each build point, 3 * 7 = 21.
    EXPECT_NEAR(sniper->GetPathDistance(work) - rifle->GetPathDistance(work), 3.0f * 7, 1e-3f);
    // A place that cannot be reached gives infinity, so it loses against any finite distance when
    // marines are compared.
    EXPECT_TRUE(std::isinf(rifle->GetPathDistance(vect2f(-500, -500))));
    CConstantManager::GetInstance().SetString("SniperRifleBPCost", "");
}

TEST(MarineReactionTest, RecycleOrderThrowsOutACrateWeaponAndTellsTheWorld)
{
    MarineRig rig;
    CHuman* bought = rig.AddMarine(vect2f(60, 100), WT_FLAMETHROWER);
    EXPECT_FALSE(bought->GetAcceptsCommand(ICommandable::CT_RECYCLE))
        << "a bought gun without the recycling upgrade";

    IHumanForces* forces = rig.Entities().GetServices().Find<IHumanForces>();
    // The last argument marks the flamethrower as coming from a crate. Such a gun can be given up
    // without the recycling upgrade that the bought one above lacks.
    auto* marine = static_cast<CHuman*>(forces->CreateMarine(vect2f(100, 100), WT_FLAMETHROWER, true));
    rig.Entities().AddEntity(marine, true);
    MergePendingEntitiesOf(*rig.world);
    ASSERT_TRUE(marine->GetAcceptsCommand(ICommandable::CT_RECYCLE));

    // Created after the marine, so that only sounds caused by the order are recorded.
    HeardSounds heard;
    rig.Order(marine, ICommandable::CT_RECYCLE, vect2f(), false);
    EXPECT_EQ(marine->GetWeaponType(), WT_AUTORIFLE);
    EXPECT_FALSE(marine->GetHasCrateWeapon());
    // The crate is dropped by the order itself and found without a step, since LiveOf merges what
    // is pending.
    const std::vector<CWeaponCrate*> crates = LiveOf<CWeaponCrate>(*rig.world);
    ASSERT_EQ(crates.size(), 1u);
    EXPECT_EQ(crates[0]->GetWeaponType(), WT_FLAMETHROWER);
    // The lists are compared in order: the change of weapon is heard before the confirmation of
    // the command.
    EXPECT_EQ(heard.names, (std::vector<std::string>{"MarineUpgraded", "MarineCommandRecycle"}));
    // Nothing left to give up.
    EXPECT_FALSE(marine->GetAcceptsCommand(ICommandable::CT_RECYCLE));
}

TEST(MarineReactionTest, ABoughtWeaponGivenUpComesBackAsRecycledPoints)
{
    CConstantManager::GetInstance().SetString("FlamethrowerBPCost", "5");
    MarineRig rig;
    rig.upgrades.active.insert(MU_RECYCLE);
    CWorldCounters& counters = CountersOf(*rig.world);
    counters.SetStartBuildPoints(20);
    // Bought at the training menu: the points are spent and in use.
    CHuman* marine = rig.AddMarine(vect2f(100, 100), WT_FLAMETHROWER);
    // Adding a marine through the rig does not charge for its gun, so the purchase is booked by
    // hand: 20 - 5 = 15 points left and 5 in use.
    counters.ChangeBuildPoints(-5);
    ASSERT_EQ(counters.GetBuildPointsInUse(), 5);
    ASSERT_TRUE(marine->GetAcceptsCommand(ICommandable::CT_RECYCLE));

    rig.Order(marine, ICommandable::CT_RECYCLE, vect2f(), false);
    EXPECT_EQ(marine->GetWeaponType(), WT_AUTORIFLE);
    // The refund restores the full price, 15 + 5 = 20, and the same 5 also leave the points in
    // use.
    EXPECT_EQ(counters.GetBuildPoints(), 20);
    EXPECT_EQ(counters.GetBuildPointsInUse(), 0) << "the price leaves the points in use";
    EXPECT_FLOAT_EQ(rig.stats.GetStat(ST_BP_RECYCLED), 5.0f);
    // Spent again, the most ever in use counts only what stands now.
    counters.ChangeBuildPoints(-3);
    // Now 3 points are in use, below the earlier peak of 5. Had the refund left the old 5 in use,
    // the peak would read 5 + 3 = 8.
    EXPECT_FLOAT_EQ(rig.stats.GetStat(ST_MAX_BP_USED), 5.0f);
    CConstantManager::GetInstance().SetString("FlamethrowerBPCost", "");
}

TEST(MarineReactionTest, SlowedMarineCrawlsAndRecoversToItsClassSpeed)
{
    struct Case
    {
        int weaponType;
        float full;
    };
    const Case cases[] = {{WT_AUTORIFLE, 8.0f}, {WT_SABOTEUR, 15.0f}, {WT_MINIGUN, 6.0f}};
    for (const Case& c : cases)
    {
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(100, 100), c.weaponType);
        EXPECT_FLOAT_EQ(marine->GetWalkSpeed(), c.full);
        marine->GetSlow().ApplyFullSlow();
        // At full slow the class makes no difference: fast and heavy marines alike crawl at 2.4.
        EXPECT_FLOAT_EQ(marine->GetWalkSpeed(), 2.4f);
        // Half way out of the 1.5 s slow: g = 0.25.
        for (int t = 0; t < 750; t += kStep)
            StepWorld(*rig.world, kStep);
        // The rifleman gets 0.75 * 2.4 + 0.25 * 8 = 3.8, the saboteur 5.55 and the minigunner 3.3.
        // Recovery is not linear: half way, a linear one would already give the rifleman 5.2. The
        // tolerance covers time advancing in whole steps.
        EXPECT_NEAR(marine->GetWalkSpeed(), 0.75f * 2.4f + 0.25f * c.full, 0.05f) << c.weaponType;
    }
}

TEST(MarineReactionTest, WalkingMarineKnifesAnEnemyRightAhead)
{
    for (const bool computer : {false, true})
    {
        MarineRig rig;
        CHuman* marine = rig.AddMarine(vect2f(60, 100));
        if (computer)
            marine->MakeAutoMarine();
        // The gun cannot fire: whatever hurts the enemy is the knife.
        marine->GetWeapon()->AddCooldown(1000000);
        // So many hit points that the enemy survives any strike, and the pointer stays good for
        // the checks after the loop.
        CTestEntity* enemy = rig.AddEnemy(vect2f(66, 100), 1000000);
        marine->MoveTo(vect2f(90, 100));
        bool slowed = false;
        // Ends at the first loss of hit points. For the computer's marine that must not happen, so
        // its loop runs the full 3 s, ample time to cover the 6 units to the enemy.
        for (int t = 0; t < 3000 && enemy->GetHitPoints() == 1000000; t += kStep)
        {
            StepWorld(*rig.world, kStep);
            // Overwritten on each pass, so after the loop it tells the state in the very step of
            // the strike. The slow wears off, so it has to be read at once.
            slowed = marine->GetSlow().GetSlowFraction() > 0.9f;
        }
        if (computer)
        {
            EXPECT_EQ(enemy->GetHitPoints(), 1000000) << "only the player's marines strike in passing";
            continue;
        }
        EXPECT_LT(enemy->GetHitPoints(), 1000000);
        EXPECT_TRUE(slowed) << "a strike stops the marine in its tracks";
    }
}

TEST(MarineReactionTest, OfficerAnnouncesADestroyedHiveToTheMarinesAround)
{
    MarineRig rig;
    CHuman* officer = rig.AddMarine(vect2f(100, 100), WT_OFFICER);
    // Within the officer's reach at 6 units; the next marine, about 99 units off, is out of it.
    // The riflemen stand together elsewhere to show that a group without an officer gains nothing.
    CHuman* near = rig.AddMarine(vect2f(106, 100));
    CHuman* far = rig.AddMarine(vect2f(170, 170));
    CHuman* rifle = rig.AddMarine(vect2f(40, 40));
    CHuman* rifleMate = rig.AddMarine(vect2f(44, 40));
    StepWorld(*rig.world, kStep);
    rig.Entities().PostNotification(NT_ALIEN_HIVE_KILLED, "", nullptr, "");
    StepWorld(*rig.world, kStep);
    // A step has already run since the announcement, so the check asks for more than 5 s left
    // instead of an exact time.
    EXPECT_GT(officer->GetInspiration().GetInspiredMs(), 5000);
    EXPECT_GT(near->GetInspiration().GetInspiredMs(), 5000);
    EXPECT_EQ(far->GetInspiration().GetInspiredMs(), 0);
    // Only officers answer.
    EXPECT_EQ(rifle->GetInspiration().GetInspiredMs(), 0);
    EXPECT_EQ(rifleMate->GetInspiration().GetInspiredMs(), 0);

    // An officer that became a rifleman no longer listens.
    officer->SetWeaponType(WT_AUTORIFLE);
    // The first inspiration has to run out before the second notification; otherwise time left
    // over from it would look like a new announcement.
    ASSERT_TRUE(rig.StepUntil([&] { return near->GetInspiration().GetInspiredMs() == 0; }, 7000));
    rig.Entities().PostNotification(NT_ALIEN_HIVE_KILLED, "", nullptr, "");
    StepWorld(*rig.world, kStep);
    EXPECT_EQ(near->GetInspiration().GetInspiredMs(), 0);
}

// The officer killed earlier in the step is still in the world until the
// step ends, and still answers.
TEST(MarineReactionTest, AnOfficerKilledInTheStepStillAnnouncesADestroyedHive)
{
    MarineRig rig;
    CHuman* officer = rig.AddMarine(vect2f(100, 100), WT_OFFICER);
    CHuman* near = rig.AddMarine(vect2f(106, 100));
    StepWorld(*rig.world, kStep);
    officer->Kill();
    // Posted with no step after the kill, as the end of a step would take the officer out of the
    // world. The check follows at once, so the officer has to answer within this call.
    rig.Entities().PostNotification(NT_ALIEN_HIVE_KILLED, "", nullptr, "");
    EXPECT_GT(near->GetInspiration().GetInspiredMs(), 5000);
}

TEST(MarineReactionTest, AFiringMarineGivesItsTargetToIdleTeammates)
{
    MarineRig rig;
    CHuman* shooter = rig.AddMarine(vect2f(100, 100));
    CHuman* idleMate = rig.AddMarine(vect2f(40, 160));
    CHuman* busyMate = rig.AddMarine(vect2f(160, 40));
    // The link is made on the shooter, which is the one that passes its target on.
    shooter->AddTeammate(idleMate);
    shooter->AddTeammate(busyMate);
    busyMate->MoveTo(vect2f(40, 40));
    // At half the gun's range the shooter can fire from where it stands, and the enemy has hit
    // points enough to outlast the whole wait.
    CTestEntity* enemy = rig.AddEnemy(vect2f(100 + shooter->GetWeapon()->GetRange() * 0.5f, 100), 1000000);
    bool busyTook = false;
    // The target is shared as soon as the shooter takes aim. Out of its own
    // reach the idle teammate holds it only until its next search of its
    // own: look on every step.
    EXPECT_TRUE(rig.StepUntil(
        [&]
        {
            // Collected over all steps: a target held briefly and dropped again would not show in
            // a single look at the end.
            busyTook = busyTook || busyMate->GetFocusTarget() == enemy;
            return idleMate->GetFocusTarget() == enemy;
        },
        5000));
    EXPECT_EQ(shooter->GetFocusTarget(), enemy);
    EXPECT_EQ(busyMate->GetState(), CHuman::MS_MOVE);
    EXPECT_FALSE(busyTook) << "a marine on the move keeps to its order";
}

TEST(MarineReactionTest, AttackOrderFollowsATargetThatMovesAway)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    CTestEntity* enemy = rig.AddEnemy(vect2f(140, 100), 3000);
    // The enemy dies in this test, and a plain pointer could not be asked about that afterwards;
    // the handle can.
    const EHandle<> followed(enemy);
    rig.Order(marine, ICommandable::CT_ATTACK, enemy->GetPos(), false, enemy);
    // One step with the target at its old place, so the marine is already following a path that
    // the move then makes stale.
    StepWorld(*rig.world, kStep);
    // The target slips away across the map, far from where the path leads.
    enemy->SetPos(vect2f(70, 160));
    // SetPos is called from outside a step, so the grid is rebuilt by hand for searches to find
    // the enemy at its new place.
    RebuildSpatialGridOf(*rig.world);
    StepWorld(*rig.world, kStep);
    MarineRoute route;
    ASSERT_TRUE(marine->GetOrderRoute(route));
    ASSERT_FALSE(route.path.empty());
    // The path is stored with its destination in front. The marine is still about 60 units away
    // from the enemy, so the check cannot be met by the marine's own end of the path.
    EXPECT_LT((route.path.front() - enemy->GetPos()).Length(), 1.0f)
        << "the path leads to where the target is now";
    EXPECT_TRUE(rig.StepUntil([&] { return HasDied(followed); }, 30000));
}

TEST(MarineReactionTest, AssaultStopsToFightWhatItMeetsAndThenWalksOn)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(40, 100));
    const float range = marine->GetWeapon()->GetRange();
    const EHandle<> enemy(rig.AddEnemy(vect2f(100, 100), 20000));
    // Start, enemy and goal lie on one line, so the way to the goal leads straight through the
    // enemy.
    const vect2f goal(160, 100);
    rig.Order(marine, ICommandable::CT_ATTACKMOVE, goal, false);
    ASSERT_EQ(marine->GetState(), CHuman::MS_ASSAULT);
    float closest = 1e9f;
    ASSERT_TRUE(rig.StepUntil(
        [&]
        {
            if (HasDied(enemy))
                return true;
            // Reached only while the enemy lives, so its pointer is valid here, and the walk past
            // its place after the fight does not count as coming close.
            closest = std::min(closest, (marine->GetPos() - enemy.GetPtr()->GetPos()).Length());
            return false;
        },
        30000));
    // A weak target is fought from 0.9 of the gun's range, not walked into.
    EXPECT_GT(closest, 0.8f * range);
    EXPECT_LT(closest, range);
    // The order survives the fight: the marine goes idle at the goal, 60 units beyond the enemy,
    // and not where it stood when the enemy died.
    ASSERT_TRUE(rig.StepUntil([&] { return marine->GetIsIdle(); }, 30000));
    EXPECT_LT((marine->GetPos() - goal).Length(), 1.5f);
}

TEST(MarineReactionTest, ActivationWalksUpWorksAndTellsTheTargetWhenTheWorkerLeaves)
{
    MarineRig rig;
    CHuman* marine = rig.AddMarine(vect2f(60, 100));
    auto* bench = new CFakeWorkbench(&rig.Entities(), vect2f(100, 100));
    rig.Entities().AddEntity(bench, true);
    MergePendingEntitiesOf(*rig.world);

    // Neither an unavailable nor a refusing target moves the marine.
    bench->available = false;
    rig.Order(marine, ICommandable::CT_ACTIVATE, bench->GetPos(), false, bench);
    // Checked straight after the order, with no step in between: a target that cannot be used is
    // turned down when the order is given, not on arrival.
    EXPECT_TRUE(marine->GetIsIdle());
    bench->available = true;
    bench->refuse = true;
    rig.Order(marine, ICommandable::CT_ACTIVATE, bench->GetPos(), false, bench);
    EXPECT_TRUE(marine->GetIsIdle());

    bench->refuse = false;
    rig.Order(marine, ICommandable::CT_ACTIVATE, bench->GetPos(), false, bench);
    ASSERT_TRUE(marine->GetIsActivating());
    ASSERT_TRUE(rig.StepUntil([&] { return bench->worked > 0; }, 20000));
    EXPECT_LT((marine->GetPos() - bench->GetPos()).Length(),
              bench->GetRadius() + bench->GetActivationRange());
    // Arriving and working must not count as leaving.
    EXPECT_EQ(bench->left, 0);

    // Called away mid-work: the bench hears of it once.
    rig.Order(marine, ICommandable::CT_MOVE, vect2f(60, 60), false);
    // The bench is told during the order itself, before any step runs.
    EXPECT_EQ(bench->left, 1);
    EXPECT_FALSE(marine->GetIsActivating());
    // A further step makes sure that the farewell is not repeated once the marine is on its way.
    StepWorld(*rig.world, kStep);
    EXPECT_EQ(bench->left, 1);

    // Work that ends by itself lets the marine go idle, and tells the bench too.
    bench->steps = bench->worked + 3;
    // The limit was set from the work done so far, because that count runs on from the first
    // visit: after 1 unit of work the bench would stop at 4.
    rig.Order(marine, ICommandable::CT_ACTIVATE, bench->GetPos(), false, bench);
    ASSERT_TRUE(rig.StepUntil([&] { return marine->GetIsIdle(); }, 20000));
    // One for the earlier call away and one for this finished job.
    EXPECT_EQ(bench->left, 2);
}
} // namespace
