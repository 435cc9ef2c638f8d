#include "audio/SoundManager.h"
#include "engine/WorkProgressCounter.h"

#include "AudioTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
float SourceGain(ALuint source)
{
    float gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

ALint SourceState(ALuint source)
{
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Audio open on the suite's null output, ROOT on a temporary folder holding a
// 50 ms sound and a 3 s one.
class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioTest::SetRoot(m_dir.Path());
        AudioTest::MakeToneOgg(m_dir.Path(), "Data/short.ogg", 0.05, 880.0);
        AudioTest::MakeToneOgg(m_dir.Path(), "Data/long.ogg", 3.0, 440.0);
        ASSERT_TRUE(Manager().InitAudio());
        m_short = Manager().LoadSound("short", "Data/short.ogg");
        m_long = Manager().LoadSound("long", "Data/long.ogg");
        ASSERT_NE(m_short, nullptr);
        ASSERT_NE(m_long, nullptr);
    }
    void TearDown() override
    {
        Manager().SetEffectsVolume(1.0f);
        Manager().Shutdown();
        Manager().ShutdownAudio();
    }
    static CSoundManager& Manager() { return CSoundManager::GetInstance(); }
    std::string Log() const { return m_log.Text(); }
    // The null output plays in real time on OpenAL's mixer thread: wait for
    // the voice to run out rather than for a fixed time a loaded machine may
    // not give it.
    static void LetShortVoiceEnd(ALuint source)
    {
        for (int waited = 0; SourceState(source) == AL_PLAYING && waited < 10000; waited += 5)
            AudioTest::SleepMs(5);
        ASSERT_NE(SourceState(source), AL_PLAYING) << "a 50 ms voice still plays after 10 s";
    }

    CTempDir m_dir;
    CLogCapture m_log;
    CSoundBuffer* m_short = nullptr;
    CSoundBuffer* m_long = nullptr;
};
} // namespace

TEST_F(SoundManagerTest, PoolGrowsToTheOverlapAndReusesItsSourcesFirstSlotFirst)
{
    std::vector<SoundHandle> first;
    for (int i = 0; i < 10; ++i)
        first.push_back(m_long->Play());
    ASSERT_EQ(Manager().GetPoolSize(), 10u);
    Manager().StopAll();
    Manager().Update(16);
    EXPECT_EQ(Manager().CountLiveVoices(), 0u);
    for (const SoundHandle& handle : first)
        EXPECT_FALSE(handle->IsAttached());

    for (size_t i = 0; i < 10; ++i)
    {
        const SoundHandle handle = m_long->Play();
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->GetSource(), Manager().GetPoolSource(i));
    }
    EXPECT_EQ(Manager().GetPoolSize(), 10u);
}

TEST_F(SoundManagerTest, AVoiceThatEndsIsDetachedAtTheNextPassAndItsHandleGoesSilent)
{
    SoundHandle handle = m_short->Play();
    ASSERT_TRUE(handle);
    const ALuint source = handle->GetSource();
    WeakSoundHandle weak = handle;
    LetShortVoiceEnd(source);
    EXPECT_TRUE(handle->IsAttached());
    Manager().Update(16);
    EXPECT_FALSE(handle->IsAttached());
    EXPECT_EQ(Manager().CountLiveVoices(), 0u);

    const float gain = SourceGain(source);
    handle->SetGain(0.25f);
    handle->SetGainFactor(CSoundHandle::GF_CAMERA_FRAME, 0.5f);
    EXPECT_EQ(SourceGain(source), gain);
    // The pool let go: the caller's copy was the last one.
    handle.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(SoundManagerTest, AStaleHandleNeverSteersTheVoiceThatReusedItsSource)
{
    SoundHandle stale = m_short->Play();
    ASSERT_TRUE(stale);
    const ALuint source = stale->GetSource();
    LetShortVoiceEnd(source);
    // No pass in between: the next voice takes the stopped source at once.
    SoundHandle fresh = m_long->Play();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->GetSource(), source);
    EXPECT_FALSE(stale->IsAttached());

    stale->SetGain(0.0f);
    stale->Stop();
    stale->FadeOut(0);
    EXPECT_FLOAT_EQ(SourceGain(fresh->GetSource()), 1.0f);
    EXPECT_EQ(SourceState(fresh->GetSource()), AL_PLAYING);
}

// Shutdown deletes the sources and drops the pool's references; handles that
// callers still hold are left as they are, and calls on them reach only a
// deleted name, which OpenAL refuses.
TEST_F(SoundManagerTest, ShutdownLeavesHandlesCallersStillHold)
{
    SoundHandle playing = m_long->Play();
    ASSERT_TRUE(playing);
    const ALuint source = playing->GetSource();
    Manager().Shutdown();
    EXPECT_TRUE(playing->IsAttached());
    EXPECT_EQ(playing->GetSource(), source);
    EXPECT_EQ(Manager().GetPoolSize(), 0u);
    EXPECT_FALSE(alIsSource(source));
    playing->Stop();
    playing->SetPosition(vect2f(1.0f, 2.0f));
    alGetError(); // the refusals above
}

TEST_F(SoundManagerTest, EffectsVolumeScalesLiveVoicesAtOnceAndLaterOnes)
{
    m_long->SetVolume(0.8f);
    SoundHandle before = m_long->Play();
    Manager().SetEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(SourceGain(before->GetSource()), 0.4f);
    SoundHandle after = m_long->Play();
    EXPECT_FLOAT_EQ(SourceGain(after->GetSource()), 0.4f);
    EXPECT_FLOAT_EQ(after->GetGainFactor(CSoundHandle::GF_EFFECTS_VOLUME), 0.5f);
}

TEST_F(SoundManagerTest, FadesAndZeroGains)
{
    // A 0 ms fade stops at once.
    SoundHandle cut = m_long->Play();
    cut->FadeOut(0);
    EXPECT_EQ(SourceState(cut->GetSource()), AL_STOPPED);

    // The steeper of two fades wins: 200 ms, then a slower 1000 ms request.
    SoundHandle fading = m_long->Play();
    fading->FadeOut(200);
    fading->FadeOut(1000);
    EXPECT_TRUE(fading->IsFadingOut());
    Manager().Update(100);
    EXPECT_NEAR(fading->GetGain(), 0.5f, 1e-5f);
    EXPECT_NEAR(SourceGain(fading->GetSource()), 0.5f, 1e-5f);
    Manager().Update(100);
    EXPECT_EQ(SourceState(fading->GetSource()), AL_STOPPED);

    // A factor of 0 silences without stopping; a volume of 0 stops at the next step.
    SoundHandle muted = m_long->Play();
    muted->SetGainFactor(CSoundHandle::GF_BACKGROUND_DECAY, -3.0f);
    EXPECT_EQ(muted->GetGainFactor(CSoundHandle::GF_BACKGROUND_DECAY), 0.0f);
    m_short->SetVolume(0.0f);
    SoundHandle silent = m_short->Play();
    Manager().Update(16);
    EXPECT_EQ(SourceState(muted->GetSource()), AL_PLAYING);
    EXPECT_EQ(SourceGain(muted->GetSource()), 0.0f);
    EXPECT_EQ(SourceState(silent->GetSource()), AL_STOPPED);
    Manager().Update(16);
    EXPECT_FALSE(silent->IsAttached());
    EXPECT_TRUE(muted->IsAttached());
}

TEST_F(SoundManagerTest, SectionCountsEveryElementAndKeepsOnlySoundsThatLoad)
{
    m_dir.Write("Data/junk.ogg", "not a sound");
    TiXmlDocument doc;
    doc.Parse("<sounds>"
              "<sound id='a' filepath='Data/short.ogg' volume='0.4'/>"
              "<sound filepath='Data/short.ogg'/>"
              "<sound id='b'/>"
              "<sound id='c' filepath='Data/junk.ogg'/>"
              "<sound id='d' filepath='Data/nowhere.ogg'/>"
              "</sounds>");
    CWorkProgressCounter progress;
    progress.SetTotal(5.0f);
    EXPECT_EQ(Manager().CountSounds(doc.RootElement()), 5);
    EXPECT_TRUE(Manager().Initialize(doc.RootElement(), &progress));
    EXPECT_EQ(progress.GetDone(), 5.0f);
    EXPECT_NE(Manager().GetSound("a").GetBuffer(), 0u);
    EXPECT_FLOAT_EQ(Manager().GetSound("a").GetVolume(), 0.4f);
    for (const char* id : {"b", "c", "d", "never"})
    {
        EXPECT_EQ(Manager().GetSound(id).GetBuffer(), 0u) << id;
        EXPECT_FALSE(Manager().GetSound(id).Play()) << id;
    }
    EXPECT_NE(Log().find("OggVorbis: Unable to open file \"ROOT:Data/nowhere.ogg.\""), std::string::npos)
        << Log();
}

TEST_F(SoundManagerTest, WhenOpenALRefusesAnotherSourceThePlayIsEmptyAndLogged)
{
    std::vector<SoundHandle> voices;
    for (int i = 0; i < 4096; ++i)
    {
        SoundHandle handle = m_long->Play();
        if (!handle)
            break;
        voices.push_back(handle);
    }
    ASSERT_LT(voices.size(), 4096u);
    EXPECT_EQ(Manager().GetPoolSize(), voices.size());
    EXPECT_NE(Log().find("OpenAL: alGenSources. (Error = "), std::string::npos);
}

TEST(SoundManagerAudio, OpeningTwiceIsRefused)
{
    // The refusal is reported to the player; keep the box out of the test.
    setenv("KRELVANE_NO_MESSAGE_BOXES", "1", 1);
    CLogCapture log;
    CSoundManager& manager = CSoundManager::GetInstance();
    ASSERT_TRUE(manager.InitAudio());
    EXPECT_FALSE(manager.InitAudio());
    EXPECT_TRUE(manager.IsAudioOpen());
    manager.ShutdownAudio();
    EXPECT_FALSE(manager.IsAudioOpen());
    EXPECT_NE(log.Text().find("InitAudio failed."), std::string::npos);
}
