/*
 * The tests set a mimic egg in a headless world of fakes and drive it two ways: through repeated
 * OnThreatNearby pings between 16 ms steps, or by calling Hatch, Damage or Kill directly. What
 * comes out is read from the fakes: marines made, blasts, after-images and sound names. EggRig
 * holds those fakes and the world they are attached to. The play observer, the audio managers and
 * the colour manager are singletons shared by the whole process, so what a test sets on them is
 * undone when it ends. A hatched egg is removed by the world, hence the handles in place of plain
 * pointers.
 */
#include "AlienRig.h"

#include "alien/MimicEgg.h"
#include "audio/SoundManager.h"
#include "engine/ColourManager.h"
#include "human/Human.h"
#include "human/BaseWeapon.h"
#include "world/core/WeaponType.h"
#include "world/level/GameWorld.h"
#include "support/fakes/FakeHumanForces.h"
#include "support/fakes/FakeMarine.h"
#include "support/AliasScope.h"
#include "support/TempDir.h"
#include "support/ToneOgg.h"
#include "world/core/EHandle.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>

namespace
{
const vect2f kSpot(100.0f, 100.0f);

// The aliens' level with the human side's fake, whose marines are the ones
// that wake the egg and whose factory makes the mimic.
struct EggRig
{
    // The fakes are handed over by address, so the world must not outlive them. Members are
    // destroyed in reverse order of declaration, and with world declared last it goes first.
    EggRig()
        : world(MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                  AllOf({Attach<IEffectSpawner>(&effects), Attach<IHumanForces>(&forces)})))
    {
        // A fixed seed makes random choices, such as whose weapon the mimic copies, repeat from
        // run to run.
        CRandomGenerator::GetInstance().Seed(4501u);
        // The lambda keeps this rig's address inside a singleton, so the rig must stay where it
        // was built.
        CAudioEngine::GetInstance().SetPlayObserver([this](const std::string& name) { sounds.push_back(name); });
    }
    // The audio engine outlives the rig; an observer left behind would write into a destroyed
    // vector at the next sound.
    ~EggRig() { CAudioEngine::GetInstance().SetPlayObserver(nullptr); }

    IEntityWorld& Entities() { return EntitiesOf(*world); }
    CMimicEgg* AddEgg()
    {
        auto* egg = new CMimicEgg(&Entities(), kSpot);
        Entities().AddEntity(egg, true);
        // Merging at once puts the egg into the world's list without a step, so no time passes
        // before the test begins.
        MergePendingEntitiesOf(*world);
        return egg;
    }
    CFakeMarine* AddMarine(const vect2f& pos, int weapon)
    {
        // The unchecked downcast holds because the factory is the fake one, which makes
        // CFakeMarine objects.
        auto* marine = static_cast<CFakeMarine*>(forces.CreateMarine(pos, weapon, false));
        marine->SetNotable(true);
        Entities().AddEntity(marine, true);
        MergePendingEntitiesOf(*world);
        forces.marines.clear(); // only mimics are counted from here on
        return marine;
    }
    // Steps while a marine pings the egg every 304 ms, as the proximity
    // notices do. The egg is followed by handle: once it has hatched the
    // world removes it at the end of that step.
    void PingFor(const EHandle<CMimicEgg>& egg, CEntity* marine, int ms)
    {
        // Time is counted from zero in each call, so a new call pings at once. 304 is 19 steps of
        // 16, so the remainder test does hit it. A call for 600 ms pings at 0 and 304 and runs 38
        // steps, 608 ms in all. The null check comes first because the egg may vanish during the
        // step before.
        for (int t = 0; t < ms && egg.GetPtr() && !egg.GetPtr()->GetIsDead(); t += 16)
        {
            if (t % 304 == 0)
                egg.GetPtr()->OnThreatNearby(marine);
            SimulateWorld(*world, 16);
        }
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), name)); }

    CFakeEffectSpawner effects;
    CFakeHumanForces forces;
    std::vector<std::string> sounds;
    HeadlessWorld world;
};

TEST(MimicEgg, HatchesAfterFourSecondsOfMarinesNearIntoAMimicThatAssaults)
{
    EggRig rig;
    const EHandle<CMimicEgg> egg(rig.AddEgg());
    // The two marines carry different weapons, 2 and 5, and both stand near the egg, so either one
    // is a valid choice for the mimic.
    CFakeMarine* waker = rig.AddMarine(kSpot + vect2f(30.0f, 0.0f), 2);
    rig.AddMarine(kSpot + vect2f(0.0f, 20.0f), 5);

    rig.PingFor(egg, waker, 2000);
    ASSERT_NE(egg.GetPtr(), nullptr);
    EXPECT_TRUE(egg.GetPtr()->GetIsHatching());
    EXPECT_FALSE(egg.GetPtr()->GetWaves().empty()) << "the ground shakes while it hatches";
    EXPECT_EQ(rig.Count("MimicEggHatching"), 1);

    // With the 2000 ms before, this passes the four seconds; the loop ends early once the egg is
    // gone.
    rig.PingFor(egg, waker, 3000);
    ASSERT_EQ(egg.GetPtr(), nullptr) << "it hatched, and the world removed it";
    ASSERT_EQ(rig.forces.marines.size(), 1u);
    CFakeMarine* mimic = rig.forces.marines[0];
    EXPECT_EQ(mimic->infestations, 1) << "the mimic is an infested marine";
    EXPECT_EQ(mimic->GetTeam(), TEAM_RED);
    EXPECT_TRUE(mimic->weapon == 2 || mimic->weapon == 5) << "a weapon of a marine near the egg";
    ASSERT_EQ(mimic->assaults.size(), 1u);
    // The waker never moves, so its position now is still the one it had when the egg hatched.
    EXPECT_EQ(mimic->assaults[0], waker->GetPos());
    ASSERT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u) << "it bursts in poison";
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION][0].sparedTeam, TEAM_NONE);
}

TEST(MimicEgg, CalmsDownWhenLeftAndIgnoresHiddenMarinesAndOthers)
{
    EggRig rig;
    // A plain pointer will do here: the egg is pinged for 2 of its 4 seconds and never hatches.
    CMimicEgg* egg = rig.AddEgg();
    CFakeMarine* marine = rig.AddMarine(kSpot + vect2f(30.0f, 0.0f), 2);
    rig.PingFor(EHandle<CMimicEgg>(egg), marine, 2000);
    ASSERT_TRUE(egg->GetIsHatching());
    // The pings go on with a null threat, which must not count as company.
    rig.PingFor(EHandle<CMimicEgg>(egg), nullptr, 600);
    EXPECT_FALSE(egg->GetIsHatching()) << "half a second alone starts it over";
    // The timer is back at its full value, so earlier progress is lost and not just paused.
    EXPECT_EQ(egg->GetHatchTimer().GetValue(), CMimicEgg::kHatchMs);

    marine->SetIsInvisible(true);
    CTestEntity* building = new CTestEntity(&rig.Entities(), kSpot + vect2f(5.0f, 0.0f));
    // The building is still pending here; the merge inside the next AddMarine brings it in.
    rig.Entities().AddEntity(building, true);
    // 41 units is out of the egg's reach, while the marine at 30 woke it.
    CFakeMarine* far = rig.AddMarine(kSpot + vect2f(41.0f, 0.0f), 2);
    // The element type is spelled out because a braced list of three different pointer types would
    // not deduce one.
    for (CEntity* threat : std::vector<CEntity*>{marine, building, far})
    {
        egg->OnThreatNearby(threat);
        SimulateWorld(*rig.world, 16);
        EXPECT_FALSE(egg->GetIsHatching());
    }
}

// The mimic is a real marine of the class it copies: infested before it
// takes its gun, it is exactly as tough as that class (not half as), and
// its gun points where it faces.
TEST(MimicEgg, TheMimicTakesItsClassToughnessAndAimsWhereItFaces)
{
    const struct
    {
        int weapon;
        float limiterRate;
    } cases[] = {{WT_AUTORIFLE, 40000.0f}, {WT_MINIGUN, 75000.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.weapon);
        // No fake human side is attached here, so the world's own forces make real marines with
        // real toughness. The spawner is declared before the world so that it outlives it.
        CFakeEffectSpawner effects;
        HeadlessWorld world = MakeHeadlessWorld(200.0f, 200.0f, nullptr, CParamMap(),
                                                AllOf({Attach<IEffectSpawner>(&effects)}));
        IEntityWorld& entities = EntitiesOf(*world);
        IHumanForces* forces = entities.GetServices().Find<IHumanForces>();
        ASSERT_NE(forces, nullptr);
        auto* egg = new CMimicEgg(&entities, kSpot);
        entities.AddEntity(egg, true);
        CEntity* waker = forces->CreateMarine(kSpot + vect2f(20.0f, 0.0f), c.weapon, false);
        entities.AddEntity(waker, true);
        MergePendingEntitiesOf(*world);

        // Calling Hatch directly skips the four seconds. The waker is the one marine present, so
        // the copied weapon can only be c.weapon.
        egg->Hatch(waker);
        MergePendingEntitiesOf(*world);
        CHuman* mimic = nullptr;
        // The mimic is found by elimination: it is the human that is not the waker.
        for (CEntity* entity : world->GetEntities())
            if (auto* human = dynamic_cast<CHuman*>(entity))
                if (human != waker)
                    mimic = human;
        ASSERT_NE(mimic, nullptr);
        EXPECT_TRUE(mimic->GetIsInfested());
        EXPECT_EQ(mimic->GetWeaponType(), c.weapon);
        // A mimic at half toughness would read 20000 with the autorifle and 37500 with the
        // minigun.
        EXPECT_FLOAT_EQ(mimic->GetDamageLimiterRate(), c.limiterRate);
        EXPECT_FLOAT_EQ(mimic->GetWeapon()->GetAngle(), mimic->GetAngle());
    }
}

// The after-images that flash over a hatching egg take the colour of the
// tremor wave that comes with them, a blend of the two tremor colours.
TEST(MimicEgg, ItsAfterImagesTakeTheirWavesBlendedColour)
{
    TiXmlDocument colours;
    // One colour is pure red and the other pure blue, so a linear blend keeps r + b at 1: three
    // tenths of the way gives r 0.7 and b 0.3.
    colours.Parse("<colours><colour id='TremorWaveEffect1' r='1' a='1'/>"
                  "<colour id='TremorWaveEffect2' b='1' a='1'/></colours>");
    CColourManager::GetInstance().Initialize(colours.RootElement());
    EggRig rig;
    const EHandle<CMimicEgg> egg(rig.AddEgg());
    CFakeMarine* waker = rig.AddMarine(kSpot + vect2f(30.0f, 0.0f), 2);
    size_t seen = 0;
    // The loop stops short of four seconds, so the egg is still there and its handle can be used
    // without a null check.
    for (int t = 0; t < 3800; t += 16)
    {
        if (t % 304 == 0)
            egg.GetPtr()->OnThreatNearby(waker);
        SimulateWorld(*rig.world, 16);
        const std::vector<LastingRequest>& ghosts = rig.effects.lastings[LE_SILHOUETTE];
        if (ghosts.size() == seen)
            continue;
        ASSERT_EQ(ghosts.size(), seen + 1);
        seen = ghosts.size();
        ASSERT_TRUE(ghosts.back().tinted);
        // The newest wave belongs to the newest after-image only while both are read in the step
        // that made them.
        const CColour& wave = egg.GetPtr()->GetWaves().back().colour;
        EXPECT_TRUE(ghosts.back().tint == wave);
        EXPECT_NEAR(wave.r + wave.b, 1.0f, 1e-5f);
    }
    // Without this count the test would pass even if no after-image ever appeared.
    EXPECT_GT(seen, 3u);
    CColourManager::GetInstance().Clear();
}

// A hatching egg with a real voice for its hatching sound.
class MimicEggSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WriteToneOgg(m_dir.Path(), "tone.ogg"));
        ASSERT_TRUE(CSoundManager::GetInstance().InitAudio());
        TiXmlDocument sounds;
        // The tone loops, so it cannot end by itself before the test has looked at it.
        sounds.Parse("<SoundEvents><SoundEvent id='MimicEggHatching'><sound filepath='tone.ogg' loop='true'/>"
                     "</SoundEvent></SoundEvents>");
        CAudioEngine::GetInstance().Initialize(sounds.RootElement());
    }
    void TearDown() override
    {
        // The engine that plays the events goes down before the sound manager and audio device
        // beneath it.
        CAudioEngine::GetInstance().Shutdown();
        CSoundManager::GetInstance().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }

    CTempDir m_dir;
    // Built from the path of m_dir, so it must stay declared after it.
    CAliasScope m_root{"ROOT", m_dir.Path()};
};

// The hatching sound fades when the marines leave the egg alone, and only
// then: hatched or killed, the egg bursts and the sound plays out.
TEST_F(MimicEggSoundTest, TheHatchingSoundFadesOnlyWhenTheEggIsLeftAlone)
{
    const struct
    {
        const char* name;
        // What becomes of an egg that has hatched for a second.
        std::function<void(EggRig&, const EHandle<CMimicEgg>&, CEntity*)> then;
        bool fades;
    } cases[] = {
        {"left alone",
         [](EggRig& rig, const EHandle<CMimicEgg>& egg, CEntity*) { rig.PingFor(egg, nullptr, 600); }, true},
        {"hatched",
         [](EggRig& rig, const EHandle<CMimicEgg>& egg, CEntity* marine) { rig.PingFor(egg, marine, 4000); },
         false},
        {"killed",
         [](EggRig& rig, const EHandle<CMimicEgg>& egg, CEntity*)
         {
             egg.GetPtr()->Kill();
             SimulateWorld(*rig.world, 16);
         },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EggRig rig;
        const EHandle<CMimicEgg> egg(rig.AddEgg());
        CFakeMarine* marine = rig.AddMarine(kSpot + vect2f(30.0f, 0.0f), 2);
        rig.PingFor(egg, marine, 1000);
        ASSERT_TRUE(egg.GetPtr()->GetIsHatching());
        // The test keeps its own handle to the sound, since the egg that started it is gone in two
        // of the three cases.
        const SoundHandle hatching = egg.GetPtr()->GetHatchSound();
        ASSERT_TRUE(hatching && hatching->IsAttached());
        ASSERT_FALSE(hatching->IsFadingOut());
        c.then(rig, egg, marine);
        // Only the egg left alone survives, so one flag gives both the egg's fate and the fade.
        EXPECT_EQ(egg.GetPtr() == nullptr, !c.fades) << "burst and removed";
        EXPECT_EQ(hatching->IsFadingOut(), c.fades);
    }
}

TEST(MimicEgg, BurstsOnceWhenDestroyedAndReleasesNothing)
{
    EggRig rig;
    CMimicEgg* egg = rig.AddEgg();
    // Damage equal to the full hit points kills at once; the Kill that follows is a second death
    // and must not burst again. No step runs, so the pointer stays valid.
    egg->Damage(CMimicEgg::kHitPoints, DT_NORMAL, 0, vect2f());
    egg->Kill();
    EXPECT_TRUE(egg->GetIsDead());
    EXPECT_EQ(rig.effects.blasts[BK_EXPLOSION].size(), 1u);
    EXPECT_TRUE(rig.forces.marines.empty());
}
} // namespace
