#include "audio/MusicPlayer.h"
#include "audio/SoundManager.h"

#include "AudioTestSupport.h"
#include "RefusingOpenAL.h"
#include "support/LogCapture.h"

#include <chrono>
#include <gtest/gtest.h>
#include <set>
#include <tinyxml.h>

namespace
{
// Music on the null output in real time: the stream thread runs as in the
// game, and the test plays the game's part by stepping the player every 16 ms.
class MusicPlayerTest : public AudioTest::ToneSuite
{
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = MakeSuiteFolder().Path();
        AudioTest::MakeToneOgg(folder, "Data/a.ogg", 0.3, 300.0);
        AudioTest::MakeToneOgg(folder, "Data/b.ogg", 0.3, 500.0);
        AudioTest::MakeToneOgg(folder, "Data/c.ogg", 0.3, 700.0);
        AudioTest::MakeToneOgg(folder, "Data/long.ogg", 8.0, 400.0, 2, 44100);
        // Over five megabytes of samples: well over a hundred chunks.
        AudioTest::MakeToneOgg(folder, "Data/marathon.ogg", 30.0, 400.0, 2, 44100);
    }
    void SetUp() override
    {
        ToneSuite::SetUp();
        if (HasFatalFailure())
            return;
        TiXmlDocument doc;
        doc.Parse("<Music>"
                  "<PlayList id='Two'><track filepath='Data/a.ogg'/><track filepath='Data/b.ogg'/></PlayList>"
                  "<PlayList id='TwoLooped' loop='true'><track filepath='Data/a.ogg'/>"
                  "<track filepath='Data/b.ogg'/></PlayList>"
                  "<PlayList id='Shuffled' loop='true' shuffle='true'><track filepath='Data/a.ogg'/>"
                  "<track filepath='Data/b.ogg'/><track filepath='Data/c.ogg'/></PlayList>"
                  "<PlayList id='Resuming'><track filepath='Data/a.ogg'/><track filepath='Data/long.ogg'/>"
                  "<track filepath='Data/b.ogg'/></PlayList>"
                  "<PlayList id='Long'><track filepath='Data/long.ogg'/></PlayList>"
                  "<PlayList id='Marathon'><track filepath='Data/marathon.ogg'/></PlayList>"
                  "<PlayList id='Empty'><track filepath='Data/none.ogg'/><track/></PlayList>"
                  "<PlayList><track filepath='Data/a.ogg'/></PlayList>"
                  "</Music>");
        Player().Initialize(doc.RootElement());
    }
    void TearDown() override
    {
        Player().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }
    static CMusicPlayer& Player() { return CMusicPlayer::GetInstance(); }
    const COggStream* Track(const char* playList, size_t index)
    {
        return Player().FindPlayList(playList)->GetTrack(index);
    }
    // Steps the player for ms of real time; returns each track as it starts.
    std::vector<const COggStream*> Run(int ms)
    {
        std::vector<const COggStream*> started;
        for (int t = 0; t < ms; t += 16)
        {
            const COggStream* before = Player().GetCurrentStream();
            const bool wasPlaying = Player().IsPlaying();
            Player().Update(16);
            if (Player().GetCurrentStream() != before || (!wasPlaying && Player().IsPlaying()))
                started.push_back(Player().GetCurrentStream());
            AudioTest::SleepMs(16);
        }
        return started;
    }

    CLogCapture m_log;
};
} // namespace

TEST_F(MusicPlayerTest, PlaysTracksInOrderAndStopsOrLoopsAfterTheLast)
{
    Player().PlayPlayList("Two", true);
    std::vector<const COggStream*> expected = {Track("Two", 0), Track("Two", 1)};
    EXPECT_EQ(Run(1200), expected);
    EXPECT_FALSE(Player().IsPlaying());

    Player().PlayPlayList("TwoLooped", true);
    // The fade-out of a silent source ends at once; then the looped list runs.
    const std::vector<const COggStream*> looped = Run(2200);
    ASSERT_GE(looped.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(looped[i], Track("TwoLooped", i % 2)) << i;
}

TEST_F(MusicPlayerTest, AShuffledListPlaysEachTrackOncePerCycle)
{
    const std::vector<const COggStream*> documentOrder = {Track("Shuffled", 0), Track("Shuffled", 1),
                                                          Track("Shuffled", 2)};
    // Named without restart, the first cycle keeps document order; every
    // start-over draws a new one.
    Player().PlayPlayList("Shuffled", false);
    const std::vector<const COggStream*> started = Run(3400);
    ASSERT_GE(started.size(), 6u);
    EXPECT_EQ(std::vector<const COggStream*>(started.begin(), started.begin() + 3), documentOrder);
    EXPECT_EQ(std::set<const COggStream*>(started.begin() + 3, started.begin() + 6).size(), 3u);
}

TEST_F(MusicPlayerTest, ALeftPlaylistResumesItsTrackWhereItWasLeft)
{
    Player().PlayPlayList("Resuming", true);
    Run(1000); // the short first track, then 0.6 s or so into the long one
    ASSERT_EQ(Player().GetCurrentStream(), Track("Resuming", 1));
    const float left = Player().GetPlayPosition();
    EXPECT_GT(left, 0.3f);

    Player().PlayPlayList("Two", false);
    EXPECT_FALSE(Player().IsFadingIn());
    // The old music fades out over a second before the new list starts.
    const std::vector<const COggStream*> during = Run(700);
    EXPECT_TRUE(during.empty());
    EXPECT_LT(Player().GetAppliedGain(), 0.4f);
    const std::vector<const COggStream*> after = Run(600);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), Track("Two", 0));

    Player().PlayPlayList("Resuming", false);
    const auto start = std::chrono::steady_clock::now();
    Run(1500);
    const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(Player().GetCurrentStream(), Track("Resuming", 1));
    // Resumed near where it was left (plus the time it has played since).
    const float now = Player().GetPlayPosition();
    EXPECT_GT(now, left);
    EXPECT_LT(now, left + elapsed + 0.1f);
}

// OpenAL stops a source whose queue runs dry. When the stream thread was late
// by about a second (a busy machine), nothing started the source again: the
// playlist took the track for finished and skipped to the next one.
TEST_F(MusicPlayerTest, ASourceTheThreadLeftToRunDryPlaysOnWithItsTrack)
{
    Player().PlayPlayList("Resuming", true);
    Run(1000); // the short first track, then into the long one
    ASSERT_EQ(Player().GetCurrentStream(), Track("Resuming", 1));
    const float before = Player().GetPlayPosition();

    // The queue holds about a second; the thread stays away for longer, while
    // the game goes on stepping the player.
    Player().StopStreamThread();
    ALint state = AL_PLAYING;
    for (int waited = 0; state != AL_STOPPED && waited < 20000; waited += 160)
    {
        Run(160);
        alGetSourcei(Player().GetSource(), AL_SOURCE_STATE, &state);
    }
    ASSERT_EQ(state, AL_STOPPED);
    Run(300);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(Player().GetCurrentStream(), Track("Resuming", 1));

    Player().StartStreamThread();
    for (int waited = 0; state != AL_PLAYING && waited < 20000; waited += 16)
    {
        Run(16);
        alGetSourcei(Player().GetSource(), AL_SOURCE_STATE, &state);
    }
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(Player().GetCurrentStream(), Track("Resuming", 1));
    // On from where it ran dry: what played before the stop counts.
    EXPECT_GT(Player().GetPlayPosition(), before + 0.5f);
    EXPECT_TRUE(m_log.Contains("Music: the stream ran dry; playing on"));
}

TEST_F(MusicPlayerTest, PlayPositionCountsFromTheStartTime)
{
    Player().PlayPlayList("Long", true);
    Player().Update(16);
    const auto start = std::chrono::steady_clock::now();
    Player().PlayStream(Player().FindPlayList("Long")->GetTrack(0), 5.0f);
    // Queued, not yet started by the thread: it already counts as playing.
    EXPECT_TRUE(Player().IsPlaying());
    // How soon the stream thread starts the source and how closely the null
    // output keeps time depend on the machine's load (and on a sanitizer's
    // slowdown): step until it has played a while, within a generous limit,
    // rather than for a fixed time.
    Run(1000);
    for (int waited = 0; Player().GetPlayPosition() < 5.1f && waited < 20000; waited += 160)
        Run(160);
    const float elapsed = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    // Counted from the start time and on with what has played since, never
    // more than the time that passed.
    EXPECT_LE(Player().GetPlayPosition(), 5.0f + elapsed + 0.05f);
    EXPECT_GE(Player().GetPlayPosition(), 5.1f);
}

TEST_F(MusicPlayerTest, FadesScaleWithTheVolumeAndAFadedOutTrackStops)
{
    Player().PlayPlayList("Long", true);
    Run(160);
    ASSERT_TRUE(Player().IsPlaying());
    // 300 ms fade-in, about half way: changing the volume keeps the progress.
    const float before = Player().GetAppliedGain();
    EXPECT_GT(before, 0.2f);
    EXPECT_LT(before, 0.8f);
    Player().SetVolume(0.5f);
    float gain = 0.0f;
    alGetSourcef(Player().GetSource(), AL_GAIN, &gain);
    EXPECT_NEAR(gain, before * 0.5f, 1e-5f);

    Player().StartFade(100, false);
    Run(200);
    EXPECT_FALSE(Player().IsPlaying());
    Player().SetVolume(1.0f);
}

TEST_F(MusicPlayerTest, AnUnknownNameLetsTheTrackPlayOutWithNoSuccessor)
{
    Player().PlayPlayList("Long", true);
    Run(200);
    ASSERT_TRUE(Player().IsPlaying());
    Player().PlayPlayList("Nothing", true);
    EXPECT_EQ(Player().GetCurrentPlayList(), nullptr);
    Run(100);
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_EQ(Player().GetCurrentStream(), Track("Long", 0));
}

TEST_F(MusicPlayerTest, AnEmptyListStaysSilentWithoutErrors)
{
    ASSERT_NE(Player().FindPlayList("Empty"), nullptr);
    EXPECT_EQ(Player().FindPlayList("Empty")->CountTracks(), 0u);
    const std::string logBefore = m_log.Text();
    Player().PlayPlayList("Empty", true);
    Player().PlayPlayList("Empty", true); // the current one: nothing changes
    EXPECT_TRUE(Run(300).empty());
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_EQ(m_log.Text(), logBefore);
}

// While OpenAL refused every buffer, the track counted as playing in silence
// until the stream had decoded and dropped the rest of it, a chunk a pass
// (about 16 s of this one; a long track, for good), and the playlist never
// went on. Refused for a second, the track ends; music plays again once
// OpenAL takes buffers again.
TEST_F(MusicPlayerTest, ATrackWhoseBuffersOpenALRefusesEndsAndMusicGoesOn)
{
    {
        CRefusingOpenAL refusing;
        Player().PlayPlayList("Marathon", true);
        Run(160);
        ASSERT_EQ(Player().GetCurrentStream(), Track("Marathon", 0));
        int waited = 0;
        for (; Player().IsPlaying() && waited < 8000; waited += 160)
            Run(160);
        EXPECT_FALSE(Player().IsPlaying()) << "still reported as playing after " << waited << " ms";
        EXPECT_GT(CRefusingOpenAL::GetRefusals(), 0);
        EXPECT_TRUE(
            m_log.Contains("Music: OpenAL refused the track's buffers for 1000 ms; the track ends early"))
            << m_log.Text();
    }
    Player().PlayPlayList("Two", true);
    const std::vector<const COggStream*> started = Run(1200);
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.front(), Track("Two", 0));
}
