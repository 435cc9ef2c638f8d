// What the game really plays, recorded by OpenAL Soft's wave writer. The
// writer must be chosen before the process first opens a device, so each of
// these tests needs a process of its own (as the suite runs them).
#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"

#include "AudioTestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>
#include <tinyxml.h>

namespace
{
constexpr int kRate = 22050;
// Sound above this is a burst; a quieter stretch longer than kGap ends one.
constexpr int kThreshold = 600;
constexpr size_t kGap = kRate * 30 / 1000;

class WavePlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_wav = m_dir.File("out.wav");
        AudioTest::UseWaveWriter(m_dir, m_wav);
        AudioTest::SetRoot(m_dir.Path());
        AudioTest::MakeToneOgg(m_dir.Path(), "Data/beep.ogg", 0.1, 1000.0);
        AudioTest::MakeToneOgg(m_dir.Path(), "Data/loop.ogg", 0.4, 700.0);
        ASSERT_TRUE(CSoundManager::GetInstance().InitAudio());
        // The writer creates its file as the device opens.
        if (!boost::filesystem::exists(m_wav))
            GTEST_SKIP() << "a device was opened earlier in this process; run this test on its own";
        m_open = true;
    }
    void TearDown() override { Close(); }
    // Ends playback and flushes the recording.
    void Close()
    {
        CMusicPlayer::GetInstance().Shutdown();
        CAudioEngine::GetInstance().Shutdown();
        CSoundManager::GetInstance().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }
    void ReadEvents(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        CAudioEngine::GetInstance().Initialize(doc.RootElement());
    }
    // Plays an event at each of the given times (ms from now), stepping the
    // sound manager as the game does, then lets the last voice finish.
    void PlayAt(const std::string& name, const std::vector<int>& times)
    {
        int now = 0;
        for (int at : times)
        {
            AudioTest::SleepMs(at - now);
            now = at;
            CAudioEngine::GetInstance().PlaySoundEvent(name);
            CSoundManager::GetInstance().Update(16);
        }
        AudioTest::SleepMs(300);
    }
    std::vector<int16_t> Recording()
    {
        Close();
        int rate = 0;
        std::vector<int16_t> samples = AudioTest::ReadWaveSamples(m_wav, rate);
        EXPECT_EQ(rate, kRate);
        return samples;
    }

    CTempDir m_dir;
    std::string m_wav;
    bool m_open = false;
};
} // namespace

TEST_F(WavePlayback, APlayedEventIsHeardInTheRecording)
{
    ReadEvents(
        "<SoundEvents><SoundEvent id='Beep'><sound filepath='Data/beep.ogg'/></SoundEvent></SoundEvents>");
    AudioTest::SleepMs(100);
    PlayAt("Beep", {0});
    const std::vector<int16_t> samples = Recording();
    const auto bursts = AudioTest::FindBursts(samples, kThreshold, kGap);
    ASSERT_EQ(bursts.size(), 1u);
    const size_t length = bursts[0].second - bursts[0].first;
    EXPECT_NEAR(static_cast<double>(length), 0.1 * kRate, 0.02 * kRate);
    // It is our beep: 1000 Hz, not some other tone.
    const double beep = AudioTest::ToneLevel(samples, bursts[0].first, length, 1000.0, kRate);
    const double other = AudioTest::ToneLevel(samples, bursts[0].first, length, 1300.0, kRate);
    EXPECT_GT(beep, 0.1);
    EXPECT_LT(other, beep / 10.0);
}

TEST_F(WavePlayback, TheVoiceLimitAndTheMinimumWaitDropPlays)
{
    ReadEvents("<SoundEvents>"
               "<SoundEvent id='Free'><sound filepath='Data/beep.ogg'/></SoundEvent>"
               "<SoundEvent id='OneVoice' voicecount='1' voicerefresh='2000'>"
               "<sound filepath='Data/beep.ogg'/></SoundEvent>"
               "<SoundEvent id='Waiting' voicecount='5' voicerefresh='3000' minplaywait='500'>"
               "<sound filepath='Data/beep.ogg'/></SoundEvent>"
               "</SoundEvents>");
    // Three plays 250 ms apart each time: the control is heard three times,
    // the one-voice event once, the waiting one at 0 and 750 ms only.
    PlayAt("Free", {0, 250, 500});
    PlayAt("OneVoice", {0, 250, 500});
    PlayAt("Waiting", {0, 250, 750});
    const auto bursts = AudioTest::FindBursts(Recording(), kThreshold, kGap);
    ASSERT_EQ(bursts.size(), 6u);
    // Gaps between bursts show which plays were dropped: the free event's
    // bursts are 250 ms apart; the waiting event's two are 750 ms apart.
    const double secondGap = static_cast<double>(bursts[5].first - bursts[4].first) / kRate;
    EXPECT_NEAR(secondGap, 0.75, 0.1);
    const double freeGap = static_cast<double>(bursts[1].first - bursts[0].first) / kRate;
    EXPECT_NEAR(freeGap, 0.25, 0.1);
}

TEST_F(WavePlayback, MusicStreamsAndLoops)
{
    TiXmlDocument doc;
    doc.Parse("<Music><PlayList id='Loop' loop='true'><track filepath='Data/loop.ogg'/></PlayList></Music>");
    CMusicPlayer& player = CMusicPlayer::GetInstance();
    player.Initialize(doc.RootElement());
    player.PlayPlayList("Loop", true);
    for (int t = 0; t < 1700; t += 16)
    {
        player.Update(16);
        AudioTest::SleepMs(16);
    }
    const std::vector<int16_t> samples = Recording();
    // The 400 ms track is started over each time it runs dry, so the
    // recording holds well over two tracks' worth of its tone (restarts may
    // follow so closely that bursts merge, so the time is what counts).
    const auto bursts = AudioTest::FindBursts(samples, kThreshold, kGap);
    ASSERT_FALSE(bursts.empty());
    size_t heard = 0;
    for (const auto& burst : bursts)
    {
        const size_t length = burst.second - burst.first;
        heard += length;
        const double tone = AudioTest::ToneLevel(samples, burst.first, length, 700.0, kRate);
        const double other = AudioTest::ToneLevel(samples, burst.first, length, 1000.0, kRate);
        EXPECT_GT(tone, 5.0 * other);
    }
    EXPECT_GT(static_cast<double>(heard) / kRate, 2.2 * 0.4);
}
