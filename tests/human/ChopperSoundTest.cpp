/*
 * Checks that a chopper leaves an OpenAL source alone once the pool has given it to another sound.
 * The test starts real audio on a generated tone, lets the rotor take a source, stops everything
 * and starts a second event that must get the same source. The chopper then flies, is killed and
 * deleted, and the second voice must keep its position, state and gain.
 */
#include "human/Chopper.h"

#include "audio/AudioEngine.h"
#include "audio/SoundManager.h"
#include "support/AliasScope.h"
#include "support/HeadlessWorld.h"
#include "support/TempDir.h"
#include "support/ToneOgg.h"
#include "world/contracts/HumanForces.h"
#include "world/core/EHandle.h"
#include "world/core/EntityWorld.h"
#include "world/core/WorldServices.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
vect2f SourcePosition(ALuint source)
{
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    alGetSource3f(source, AL_POSITION, &x, &y, &z);
    return vect2f(x, y);
}

ALint SourceState(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

class ChopperSoundTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The audio classes are process-wide singletons, so they are shut down even after a failed
        // assertion; the test's world and handles are gone by then.
        CAudioEngine::GetInstance().Shutdown();
        CSoundManager::GetInstance().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }
};
} // namespace

TEST_F(ChopperSoundTest, ARotorWhoseVoiceWentToAnotherSoundLeavesThatSoundAlone)
{
    CTempDir dir;
    ASSERT_TRUE(WriteToneOgg(dir.Path(), "tone.ogg"));
    CAliasScope root("ROOT", dir.Path());
    ASSERT_TRUE(CSoundManager::GetInstance().InitAudio());
    TiXmlDocument doc;
    // The rotor's id must stay as spelt here, since the chopper finds its event by it. Both events
    // loop, so the voice can still be playing at the end however short the tone is.
    doc.Parse("<SoundEvents>"
              "<SoundEvent id='ChoppperRotor'><sound filepath='tone.ogg' loop='true'/></SoundEvent>"
              "<SoundEvent id='Other' framefalloff='no'><sound filepath='tone.ogg' loop='true'/></SoundEvent>"
              "</SoundEvents>");
    CAudioEngine::GetInstance().Initialize(doc.RootElement());

    HeadlessWorld world = MakeHeadlessWorld();
    IEntityWorld& entities = EntitiesOf(*world);
    CEntity* chopper = entities.GetServices().Find<IHumanForces>()->CreateBareChopper(vect2f(10.0f, 10.0f));
    entities.AddEntity(chopper, false);
    const SoundHandle rotor = static_cast<Chopper*>(chopper)->GetRotorSound();
    ASSERT_TRUE(rotor && rotor->IsAttached());
    // Kept as a plain id, because the rotor's handle is detached below.
    const ALuint source = rotor->GetSource();

    // The pool takes the rotor's source back and hands it to another sound.
    CSoundManager::GetInstance().StopAll();
    CSoundManager::GetInstance().Update(16);
    const vect2f elsewhere(-40.0f, 70.0f);
    const SoundHandle other = CAudioEngine::GetInstance().PlaySoundEventAt("Other", elsewhere);
    ASSERT_TRUE(other && other->IsAttached());
    ASSERT_EQ(other->GetSource(), source) << "the test needs the same source reused";
    EXPECT_FALSE(rotor->IsAttached());

    // The chopper flies, fades out as it is killed and is deleted: the other
    // voice keeps its place and keeps playing.
    for (int step = 0; step < 10; ++step)
        SimulateWorld(*world, 16);
    EXPECT_EQ(SourcePosition(source), elsewhere);
    // The chopper pointer dangles once the world deletes it; the handle then reads as null.
    const EHandle<> handle(chopper);
    chopper->Kill();
    SimulateWorld(*world, 16);
    ASSERT_EQ(handle.GetPtr(), nullptr) << "the world deleted it";
    CSoundManager::GetInstance().Update(600);
    EXPECT_EQ(SourcePosition(source), elsewhere);
    EXPECT_EQ(SourceState(source), AL_PLAYING);
    EXPECT_TRUE(other->IsAttached());
    EXPECT_FLOAT_EQ(other->GetGain(), 1.0f) << "no fade reached it";
}
