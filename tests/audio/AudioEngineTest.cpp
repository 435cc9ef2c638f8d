/*
 * Drives the audio engine through XML sound sections and checks what comes out, either as computed
 * gains or as source and listener values read back from OpenAL. The engine, the sound manager and
 * the music player are process-wide singletons, so whatever one test sets is still there for the
 * next unless the fixture's teardown puts it back. The two tests that work on gain alone never
 * start the audio. The other two call InitAudio before they read any section, one with a generated
 * tone in a temporary folder and one with the game's own data.
 */
#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"

#include "AudioTestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tinyxml.h>

namespace
{
class AudioEngineTest : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, and after tests that never called InitAudio. What the
    // tests bring up first goes last: the engine and the music player, then the sound manager,
    // then the audio itself. Handles held by a test body are already gone by now, being its
    // locals.
    void TearDown() override
    {
        Engine().SetCameraFrame(0.0f, 0.0f, 0.0f, 0.0f);
        Engine().Shutdown();
        // Shutdown keeps the frame gain a section set: the next test starts
        // from the defaults, as the game does.
        ReadSection(
            FrameGainSection(CAudioEngine::kDefaultFrameGainFloor, CAudioEngine::kDefaultFrameFalloff));
        CMusicPlayer::GetInstance().Shutdown();
        CSoundManager::GetInstance().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }
    static CAudioEngine& Engine() { return CAudioEngine::GetInstance(); }
    // A section that sets only the frame gain, each float written exactly.
    static std::string FrameGainSection(float floor, float falloff)
    {
        // The fixed text takes 62 characters and a float in this format at most 15, so two of them
        // and the terminator come to 93 and fit. Nine significant digits are enough for a float to
        // read back as the same value.
        char text[160];
        std::snprintf(text, sizeof text,
                      "<SoundEvents camframegain_floor='%.9g' camframegain_falloff_k='%.9g'/>", floor,
                      falloff);
        return text;
    }
    // The document lives only for this call, so the element handed to Initialize is gone once it
    // returns.
    static void ReadSection(const std::string& text)
    {
        TiXmlDocument doc;
        doc.Parse(text.c_str());
        Engine().Initialize(doc.RootElement());
    }
    // The gain far outside the frame: the floor.
    static float FloorGain()
    {
        // Replaces whatever camera frame was set, so a test that needs its own frame must set it
        // again afterwards. The point is level with the frame and almost a million units past its
        // right edge, where nothing of the falloff is left above the floor.
        Engine().SetCameraFrame(0.0f, 10.0f, 0.0f, 10.0f);
        return Engine().GetCameraFrameGain(vect2f(1e6f, 5.0f));
    }
};
} // namespace

// The frame gain's two numbers stay as a section set them, through a
// shutdown too; TinyXML's typed query reads them, so a text it takes no
// number from ("0x", "x1") leaves the value as it was.
TEST_F(AudioEngineTest, TheFrameGainStaysAsASectionSetIt)
{
    ReadSection(FrameGainSection(0.5f, 0.1f));
    EXPECT_FLOAT_EQ(FloorGain(), 0.5f);
    // TearDown shuts the engine down once more after this, so a second shutdown in a row has to be
    // harmless.
    Engine().Shutdown();
    EXPECT_FLOAT_EQ(FloorGain(), 0.5f) << "kept through a shutdown";
    // The floor stands at 0.5 here, not at its default, so a text that reset it to the default
    // would show up as well as one read as zero.
    for (const char* text : {"0x", "x1", ""})
    {
        ReadSection(std::string("<SoundEvents camframegain_floor='") + text + "'/>");
        EXPECT_FLOAT_EQ(FloorGain(), 0.5f) << text;
    }
    // This is 1 times 2 to the power of -2, so 0.25, a value no earlier step has set.
    ReadSection("<SoundEvents camframegain_floor='0x1p-2'/>");
    EXPECT_FLOAT_EQ(FloorGain(), 0.25f) << "a number in C's own hexadecimal form";
}

TEST_F(AudioEngineTest, CameraFrameGainFallsFromOneTowardsTheFloorOutsideTheFrame)
{
    // No section is read first: the expected gains rest on the default floor and falloff, which
    // TearDown restores after each test.
    Engine().SetCameraFrame(-10.0f, 10.0f, -5.0f, 5.0f);
    struct Case
    {
        vect2f point;
        float gain;
    };
    // The floor is 0.2, as the farthest point shows. 0.4943 is 0.2 + 0.8 * 0.3679, so 30 units out
    // the part above the floor has dropped to 1/e of itself. The three points at that distance lie
    // off a side, off the bottom and off a corner, so only the straight-line distance to the frame
    // may count.
    const Case cases[] = {
        {vect2f(0.0f, 0.0f), 1.0f},
        {vect2f(10.0f, -5.0f), 1.0f},   // on the edge
        {vect2f(40.0f, 0.0f), 0.4943f}, // 30 beyond a vertical edge
        {vect2f(0.0f, -35.0f), 0.4943f},
        {vect2f(28.0f, 29.0f), 0.4943f}, // 18 and 24 beyond a corner: 30 away
        {vect2f(5000.0f, 0.0f), 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Engine().GetCameraFrameGain(c.point), c.gain, 1e-4f) << c.point.x << ", " << c.point.y;
}

TEST_F(AudioEngineTest, PositionedPlaysTakeThePositionAndTheFrameGainUnlessTurnedOff)
{
    CTempDir dir;
    AudioTest::SetRoot(dir.Path());
    AudioTest::MakeToneOgg(dir.Path(), "Data/t.ogg", 1.0, 500.0);
    ASSERT_TRUE(CSoundManager::GetInstance().InitAudio());
    TiXmlDocument doc;
    // Both events play the same file and differ only in framefalloff, so a difference in their
    // gain can come from nothing else.
    doc.Parse("<SoundEvents camframegain_floor='0.5'>"
              "<SoundEvent id='framed'><sound filepath='Data/t.ogg'/></SoundEvent>"
              "<SoundEvent id='free' framefalloff='no'><sound filepath='Data/t.ogg'/></SoundEvent>"
              "</SoundEvents>");
    Engine().Initialize(doc.RootElement());
    Engine().SetCameraFrame(0.0f, 10.0f, 0.0f, 10.0f);
    // 990 units past the right edge and level with the frame, so the frame gain is down to the
    // section's floor of 0.5.
    const vect2f far(1000.0f, 5.0f);

    SoundHandle centred = Engine().PlaySoundEvent("framed");
    ASSERT_TRUE(centred);
    // Starts as the opposite of the expected answer, so a query that writes nothing fails the
    // check.
    ALint relative = AL_FALSE;
    alGetSourcei(centred->GetSource(), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);

    SoundHandle framed = Engine().PlaySoundEventAt("framed", far);
    ASSERT_TRUE(framed);
    EXPECT_NEAR(framed->GetGainFactor(CSoundHandle::GF_CAMERA_FRAME), 0.5f, 1e-4f);
    // The depth starts at -1 so that the 0 expected below must come from OpenAL.
    float position[3] = {0.0f, 0.0f, -1.0f};
    alGetSourcefv(framed->GetSource(), AL_POSITION, position);
    EXPECT_EQ(position[0], 1000.0f);
    EXPECT_EQ(position[1], 5.0f);
    EXPECT_EQ(position[2], 0.0f);
    // The variable still holds AL_TRUE from the centred sound, so AL_FALSE can only come from this
    // source.
    alGetSourcei(framed->GetSource(), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_FALSE);
    float reference = 0.0f;
    alGetSourcef(framed->GetSource(), AL_REFERENCE_DISTANCE, &reference);
    EXPECT_EQ(reference, 50.0f);

    SoundHandle free = Engine().PlaySoundEventAt("free", far);
    ASSERT_TRUE(free);
    // At the same far point the framed event got 0.5.
    EXPECT_EQ(free->GetGainFactor(CSoundHandle::GF_CAMERA_FRAME), 1.0f);

    // The second argument ends up as the listener's z coordinate, while positioned sounds lie at z
    // 0.
    Engine().SetListenerPosition(vect2f(3.0f, 4.0f), 60.0f);
    float listener[3] = {0.0f, 0.0f, 0.0f};
    alGetListenerfv(AL_POSITION, listener);
    EXPECT_EQ(listener[2], 60.0f);

    Engine().StopAllSounds();
    // The voices are counted after one update pass. The three handles are still in scope, so
    // holding a handle must not keep its voice live.
    CSoundManager::GetInstance().Update(16);
    EXPECT_EQ(CSoundManager::GetInstance().CountLiveVoices(), 0u);
}

// The game's own data: every sound event and playlist the game names by
// literal resolves to a sound that decodes.
TEST_F(AudioEngineTest, EveryNameTheGamePlaysResolvesToASound)
{
    AudioTest::SetRoot(KRELVANE_GAME_DIR);
    ASSERT_TRUE(CSoundManager::GetInstance().InitAudio());
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile(std::string(KRELVANE_GAME_DIR) + "/Data/resources.xml"));
    const TiXmlElement* root = doc.RootElement();
    ASSERT_TRUE(root);
    // Sounds are read before the events and playlists that are checked against them. The document
    // stays in scope until the test ends.
    CSoundManager::GetInstance().Initialize(root->FirstChildElement("sounds"), nullptr);
    Engine().Initialize(root->FirstChildElement("SoundEvents"));
    CMusicPlayer::GetInstance().Initialize(root->FirstChildElement("Music"));

    const char* events[] = {
        // Front end and interface.
        "UIMenuClick", "UIMenuHover", "UIMenuTransition", "UIGameLaunch", "UIScrollbarMoved",
        "UITextFieldChange", "UIBuildMenuShown", "UIBuildMenuHidden", "UIBuildButtonHover", "UITechPurchased",
        "LogoIndent", "AudioTestSound", "TipOpened", "TipClosed", "NewTutText", "NoticeActivate",
        "NewAnnouncement", "NewObjective", "CompletedObjective", "BuildDenied", "PlacingBuilding",
        "ResearchDenied", "ResearchUpgraded", "ResearchUnlocked", "ResearchDowngraded", "MarineUpgraded",
        "MarineUpgradeDenied",
        // The world and the mission.
        "MissionWon", "MissionLost", "LockdownActivated", "LockdownDeactivated", "AlienChargeActivated",
        "AlienMutation", "SpecialAttackWarning", "FastRearmActivated", "CapturePointGained",
        "CapturePointLost", "CapturePointBeingLost", "MarineRespawn", "Teleport", "ChopperDrop",
        "ChoppperRotor",
        // Marines and their orders.
        "MarineSelected", "BuildingSelected", "MarineCommandMove", "MarineCommandAttack",
        "MarineCommandAssault", "MarineCommandStop", "MarineCommandGrenade", "MarineCommandRecycle",
        "MarineCommandActivate", "InfestedMarineCommandMove", "InfestedMarineSelected", "MarineDamageDirect",
        "MarineDamageDrain", "InfestedMarineDamage", "MarineDeath", "InfestedMarineDeath",
        "MarineGrenadeToss", "MarineProtonFire", "MarineMeleeStrike",
        // Weapons and impacts.
        "AutorifleShotVolley", "MinigunShot", "BunkerTurretShot", "TurretShot", "SilencerShot",
        "FusiongunShot", "SniperShot", "FlamethrowerVolleyShot", "GrenadeLauncherShot", "ChopperGunShot",
        "ChopperMissileLaunch", "SiegeGunShot", "MortarShot", "RobotMeleeStrike", "BlastExplosion",
        "ConcussionExplosion", "SapExplosion", "FusionExplosion", "StickyExplosion", "MineExplosion",
        "StickyMineAttack", "BulletImpactFlesh", "BulletImpactBuilding", "BulletImpactSoftBuilding",
        "FusionImpactFlesh", "FusionImpactBuilding", "FusionImpactSoftBuilding", "SmallSpikeImpact",
        "MediumSpikeImpact", "LargeSpikeImpact", "SharpSpikeImpact", "ImpactShield", "ImpactHardened",
        // Buildings.
        "PlanBuilding", "CompletedBuilding", "RecycleBuilding", "BuildingDeath", "BuildingDamageDirect",
        "BuildingDamageDrain", "RobotProduced", "RobotDeath", "HealBotHeal", "AlienBotHeal",
        "ShieldProjectorUsed", "BonusBPGain", "BonusAmmoGain",
        // Aliens.
        "AlienDeath", "AlienMeleeStrike", "SpitterShot", "AlienEggDeath", "AlienMineSpawned", "BonesSpawned",
        "HiveSpawned", "HiveSpawnsOffensive", "HiveUpgraded", "HiveTowerConsume", "HiveDamage", "HiveDeath",
        "HiveInvulnerable", "HiveSpitShot", "BoneShieldDeployed", "BurrowingHiveSpawned",
        "BurrowingHiveTremor", "TowerSpawned", "DefTowerDeath", "DefTowerAttackSpawned", "SpawnTowerSpawns",
        "SpitTowerShot", "HardpointSpawned", "HardpointDeath", "NecronodeSpawned", "NecronodeDeath",
        "SandKingSpawned", "SandKingShot", "SandKingDeath", "MimicSpawned", "MimicEggHatching",
        "BulwarkDamage", "BulwarkDeath", "AlienBuildingDamage", "CloneStrikeSpawned", "MineWarning"};
    for (const char* name : events)
    {
        const CSoundEvent* event = Engine().FindEvent(name);
        // Fatal, because the next line dereferences the event; the first missing name therefore
        // ends the test.
        ASSERT_NE(event, nullptr) << name;
        // An event can be found and still have no variant to play, so finding the name is not
        // enough.
        EXPECT_GT(event->CountVariants(), 0u) << name;
    }
    for (const char* name : {"Menu", "Campaign", "Battle", "Victory"})
    {
        const CPlayList* playList = CMusicPlayer::GetInstance().FindPlayList(name);
        ASSERT_NE(playList, nullptr) << name;
        EXPECT_GT(playList->CountTracks(), 0u) << name;
    }
}
