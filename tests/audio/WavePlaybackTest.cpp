// What the game really plays, recorded through OpenAL Soft's loopback device.
// Time passes only as the test renders it: plays fall at exact points of the
// recording and the sound events' rules run on the recording's clock, so
// neither a loaded machine nor a sanitizer's slowdown moves a burst.
#include "audio/AudioEngine.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"

#include "AudioTestSupport.h"
#include "LoopbackRecorder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <chrono>

namespace
{
constexpr int kRate = AudioTest::CLoopbackRecorder::kRate;
// The game's step.
constexpr int kStepMs = 16;
// Sound above this is a burst; a quieter stretch longer than kGap ends one.
constexpr int kThreshold = 600;
constexpr size_t kGap = kRate * 30 / 1000;

class WavePlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AudioTest::SetRoot(m_dir.Path());
        AudioTest::MakeToneOgg(m_dir.Path(), "Data/beep.ogg", 0.1, 1000.0);
        AudioTest::MakeToneOgg(m_dir.Path(), "Data/loop.ogg", 0.4, 700.0);
        ASSERT_TRUE(m_recorder.Open());
    }
    void TearDown() override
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
    // Lets ms of the game pass: the sound manager steps as the game steps it
    // and the output is mixed onto the recording.
    void Advance(int ms)
    {
        for (int left = ms; left > 0; left -= kStepMs)
        {
            const int step = std::min(left, kStepMs);
            m_recorder.Render(step);
            CSoundManager::GetInstance().Update(step);
        }
    }
    // Plays an event at each of the given times (ms from now) on the
    // recording's clock, then lets the last voice finish.
    void PlayAt(const std::string& name, const std::vector<int>& times)
    {
        CSoundEvent* event = CAudioEngine::GetInstance().FindEvent(name);
        ASSERT_NE(event, nullptr) << name;
        int now = 0;
        for (int at : times)
        {
            Advance(at - now);
            now = at;
            event->Trigger(m_recorder.GetTimeMs());
        }
        Advance(300);
    }
    // The stream thread starts a switched track at its next pass, on the wall
    // clock; the recording waits for that, so no silence in it depends on
    // when the thread ran. False when the music does not play within seconds.
    static bool WaitUntilMusicPlays(const CMusicPlayer& player)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            const ALuint source = player.GetSource();
            ALint state = 0;
            if (source != 0)
                alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING)
                return true;
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            AudioTest::SleepMs(1);
        }
    }
    std::vector<std::pair<size_t, size_t>> Bursts() const
    {
        return AudioTest::FindBursts(m_recorder.GetSamples(), kThreshold, kGap);
    }

    CTempDir m_dir;
    AudioTest::CLoopbackRecorder m_recorder;
};
} // namespace

TEST_F(WavePlayback, APlayedEventIsHeardInTheRecording)
{
    ReadEvents(
        "<SoundEvents><SoundEvent id='Beep'><sound filepath='Data/beep.ogg'/></SoundEvent></SoundEvents>");
    Advance(100);
    ASSERT_TRUE(CAudioEngine::GetInstance().PlaySoundEvent("Beep"));
    Advance(300);
    const std::vector<int16_t>& samples = m_recorder.GetSamples();
    const auto bursts = Bursts();
    ASSERT_EQ(bursts.size(), 1u);
    // Heard from the moment it was played, for as long as the sound lasts.
    EXPECT_NEAR(static_cast<double>(bursts[0].first), 0.1 * kRate, 0.005 * kRate);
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
    const auto bursts = Bursts();
    ASSERT_EQ(bursts.size(), 6u);
    // Each burst starts where its play fell: 800 ms per event (its plays
    // plus the 300 ms to let the last one finish).
    const int heardAtMs[] = {0, 250, 500, 800, 1600, 2350};
    for (size_t i = 0; i < bursts.size(); ++i)
        EXPECT_NEAR(static_cast<double>(bursts[i].first) / kRate, heardAtMs[i] / 1000.0, 0.005) << i;
}

TEST_F(WavePlayback, MusicStreamsAndLoops)
{
    TiXmlDocument doc;
    doc.Parse("<Music><PlayList id='Loop' loop='true'><track filepath='Data/loop.ogg'/></PlayList></Music>");
    CMusicPlayer& player = CMusicPlayer::GetInstance();
    player.Initialize(doc.RootElement());
    player.PlayPlayList("Loop", true);
    for (int t = 0; t < 1700; t += kStepMs)
    {
        player.Update(kStepMs);
        ASSERT_TRUE(WaitUntilMusicPlays(player))
            << "the music stopped at " << t << " ms and did not start again";
        m_recorder.Render(kStepMs);
    }
    const std::vector<int16_t>& samples = m_recorder.GetSamples();
    // The 400 ms track is started over each time it runs dry, within a step,
    // so the recording holds its tone almost throughout: four times over,
    // less the quiet start of each fade-in (restarts follow so closely that
    // bursts merge, so the time is what counts).
    const auto bursts = Bursts();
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
    EXPECT_GT(static_cast<double>(heard) / kRate, 1.5);
}
