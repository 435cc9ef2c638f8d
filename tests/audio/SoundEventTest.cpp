/*
 * Checks the rules a sound event applies when it is triggered: voice tokens, minimum wait, play
 * chance, variant and pitch cycles, decay over a burst, redirects and muting. Each test reads XML
 * into the engine singleton and looks events up by name. Trigger and Update take times the tests
 * choose, so those rules never wait on a real clock. Results come from the OpenAL source behind a
 * returned handle or from the event's own counters. TearDown shuts the shared singletons down
 * between tests.
 */
#include "audio/AudioEngine.h"
#include "audio/SoundManager.h"
#include "engine/Log.h"

#include "AudioTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <tinyxml.h>

namespace
{
// Identifies the variant a voice plays, since each file has its own buffer. The handle must not be
// empty: it is dereferenced unchecked.
ALint SourceBuffer(const SoundHandle& handle)
{
    ALint buffer = 0;
    alGetSourcei(handle->GetSource(), AL_BUFFER, &buffer);
    return buffer;
}

// Asks OpenAL rather than the handle, so it shows the pitch really applied. The starting 0 is no
// pitch expected here, so a query that writes nothing fails the comparison.
float SourcePitch(const SoundHandle& handle)
{
    float pitch = 0.0f;
    alGetSourcef(handle->GetSource(), AL_PITCH, &pitch);
    return pitch;
}

// Audio open on the null output, three distinct one-second tones under ROOT,
// and a helper that reads a "SoundEvents" section into the engine.
class SoundEventTest : public AudioTest::ToneSuite
{
protected:
    // GoogleTest runs this once before the first test, so the tests share the files. The tones are
    // 300, 500 and 700 Hz.
    static void SetUpTestSuite()
    {
        const std::string folder = MakeSuiteFolder().Path();
        for (int i = 0; i < 3; ++i)
            AudioTest::MakeToneOgg(folder, "Data/v" + std::to_string(i) + ".ogg", 1.0, 300.0 + 200.0 * i);
    }
    void TearDown() override
    {
        // The engine is a singleton, so a mute left on could reach the next test.
        Engine().SetMuted(false);
        Engine().Shutdown();
        // Sources are deleted here while the output is still open; closing it comes last.
        CSoundManager::GetInstance().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }
    static CAudioEngine& Engine() { return CAudioEngine::GetInstance(); }
    // Adds to what the engine already holds: the redirect test reads a second section that points
    // into the first. A failed parse returns from Read alone, so the calling test is marked failed
    // but runs on.
    void Read(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        ASSERT_NE(doc.RootElement(), nullptr) << xml;
        EXPECT_TRUE(Engine().Initialize(doc.RootElement()));
    }
    // The lookup follows redirects, so an alias yields its target's counters.
    CSoundEvent& Event(const std::string& name)
    {
        CSoundEvent* event = Engine().FindEvent(name);
        EXPECT_NE(event, nullptr) << name;
        return *event;
    }
};
} // namespace

// Refused triggers restart neither clock. With a 300 ms wait, the play at 10 blocks 309 (299 ms
// later) but not 310, although 110 was refused only 200 ms before. Likewise the token at 511 is
// back 501 ms after the play at 10, though only 491 ms after the refusal at 20.
TEST_F(SoundEventTest, VoiceTokensAndTheMinimumWaitRefusePlays)
{
    struct Step
    {
        uint32_t now;
        bool plays;
        // Read after the trigger, so it covers a token returned and one spent in the same call: at
        // 5000 the count goes from 0 to 1 and back to 0.
        int tokensAfter;
    };
    struct Case
    {
        const char* attributes;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Two tokens: the third quick play is refused; long after, only one
        // token comes back per trigger although both are due.
        {"voicecount='2' voicerefresh='1000'",
         {{10, true, 1}, {11, true, 0}, {12, false, 0}, {5000, true, 0}}},
        // Without voicerefresh neither tokens nor the wait apply.
        {"minplaywait='300'", {{10, true, 1}, {11, true, 1}, {12, true, 1}}},
        {"voicecount='5' voicerefresh='1000' minplaywait='300'",
         {{10, true, 4}, {110, false, 4}, {309, false, 4}, {310, true, 3}}},
        // Token count below 1 is raised to 1.
        {"voicecount='0' voicerefresh='500'", {{10, true, 0}, {20, false, 0}, {511, true, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        Read(std::string("<SoundEvents><SoundEvent id='e' ") + c.attributes +
             "><sound filepath='Data/v0.ogg'/></SoundEvent></SoundEvents>");
        CSoundEvent& event = Event("e");
        for (const Step& step : c.steps)
        {
            SCOPED_TRACE(step.now);
            EXPECT_EQ(static_cast<bool>(event.Trigger(step.now)), step.plays);
            EXPECT_EQ(event.GetVoiceTokens(), step.tokensAfter);
        }
        // Every case defines 'e' anew, so the event and its spent tokens must go before the next
        // section is read.
        Engine().Shutdown();
    }
}

TEST_F(SoundEventTest, AFailedPlayChanceStillUsesATokenAndRestartsTheBurst)
{
    Read(
        "<SoundEvents><SoundEvent id='e' playchance='0' voicecount='2' voicerefresh='1000' bg_recovery='500'>"
        "<sound filepath='Data/v0.ogg'/></SoundEvent></SoundEvents>");
    CSoundEvent& event = Event("e");
    EXPECT_FALSE(event.Trigger(100));
    EXPECT_FALSE(event.Trigger(101));
    EXPECT_EQ(event.GetVoiceTokens(), 0);
    event.Update(16);
    // The burst counts time although nothing was heard, and the empty pool below shows that no
    // source was taken for the failed plays.
    EXPECT_EQ(event.GetBusyTime(), 16.0f);
    EXPECT_EQ(CSoundManager::GetInstance().GetPoolSize(), 0u);
}

TEST_F(SoundEventTest, NoRepeatPlaysEveryVariantOncePerCycle)
{
    Read("<SoundEvents>"
         "<SoundEvent id='three' norepeat='true'><sound filepath='Data/v0.ogg'/><sound "
         "filepath='Data/v1.ogg'/>"
         "<sound filepath='Data/v2.ogg'/></SoundEvent>"
         "<SoundEvent id='one' norepeat='true'><sound filepath='Data/v0.ogg'/></SoundEvent>"
         "</SoundEvents>");
    CSoundEvent& event = Event("three");
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        // The set counts distinct variants whatever their order: a repeat within a cycle would
        // leave it with fewer than 3.
        std::set<ALint> buffers;
        for (int i = 0; i < 3; ++i)
        {
            SoundHandle handle = event.Trigger(100);
            ASSERT_TRUE(handle);
            buffers.insert(SourceBuffer(handle));
        }
        EXPECT_EQ(buffers.size(), 3u) << "cycle " << cycle;
    }
    // With a single variant there is nothing to alternate, so the flag reads false although the
    // XML sets it.
    EXPECT_FALSE(Event("one").GetNoRepeat());
}

// The empty shift adds no entry, so a cycle holds three pitches, not four.
TEST_F(SoundEventTest, APitchProfileGivesEachShiftOncePerCycle)
{
    Read("<SoundEvents><PitchProfile id='p'><shift>0.9</shift><shift/><shift>1.0</shift><shift>1.1</shift>"
         "</PitchProfile>"
         "<SoundEvent id='e' pitchprofile='p'><sound filepath='Data/v0.ogg'/></SoundEvent>"
         "<SoundEvent id='plain' pitchprofile='nothing'><sound filepath='Data/v0.ogg'/></SoundEvent>"
         "</SoundEvents>");
    for (int cycle = 0; cycle < 3; ++cycle)
    {
        std::vector<float> pitches;
        for (int i = 0; i < 3; ++i)
            pitches.push_back(SourcePitch(Event("e").Trigger(100)));
        // The order within a cycle is left open, so the pitches are sorted before comparing.
        std::sort(pitches.begin(), pitches.end());
        EXPECT_FLOAT_EQ(pitches[0], 0.9f);
        EXPECT_FLOAT_EQ(pitches[1], 1.0f);
        EXPECT_FLOAT_EQ(pitches[2], 1.1f);
    }
    // An undefined profile name leaves the pitch at 1.
    EXPECT_FLOAT_EQ(SourcePitch(Event("plain").Trigger(100)), 1.0f);
}

TEST_F(SoundEventTest, BackgroundDecayQuietensALongBurstAndRecoversAfterSilence)
{
    Read("<SoundEvents>"
         "<SoundEvent id='decay' bg_decayK='0.5' bg_floor='0.3' bg_recovery='500'>"
         "<sound filepath='Data/v0.ogg'/></SoundEvent>"
         "<SoundEvent id='flat'><sound filepath='Data/v0.ogg'/></SoundEvent>"
         "</SoundEvents>");
    CSoundEvent& event = Event("decay");
    SoundHandle first = event.Trigger(0);
    EXPECT_FLOAT_EQ(first->GetGainFactor(CSoundHandle::GF_BACKGROUND_DECAY), 1.0f);
    // A play every 100 ms keeps the burst going.
    for (int ms = 0; ms < 2000; ms += 100)
    {
        // Each silence of 100 ms stays under the 500 ms recovery and the trigger ends it, so 20
        // rounds make one burst of 2000 ms.
        event.Update(100);
        event.Trigger(0);
    }
    EXPECT_FLOAT_EQ(event.GetBusyTime(), 2000.0f);
    // The value fits floor + (1 - floor) * e^(-decayK * seconds): after 2 s, 0.3 + 0.7 * e^(-1) is
    // about 0.558.
    EXPECT_NEAR(event.GetBackgroundGain(), 0.558f, 0.001f);
    SoundHandle late = event.Trigger(0);
    EXPECT_NEAR(late->GetGainFactor(CSoundHandle::GF_BACKGROUND_DECAY), 0.558f, 0.001f);
    // 32 updates of 16 ms make 512 ms without a play, just past the recovery; 31 would reach only
    // 496.
    for (int step = 0; step < 32; ++step)
        event.Update(16);
    EXPECT_EQ(event.GetBusyTime(), 0.0f);
    EXPECT_FLOAT_EQ(event.GetBackgroundGain(), 1.0f);

    CSoundEvent& flat = Event("flat");
    flat.Trigger(0);
    flat.Update(1000);
    EXPECT_FLOAT_EQ(flat.GetBackgroundGain(), 1.0f);
}

// Decimals are read by TinyXML's typed query: a text it takes no number from,
// such as "0x", leaves the default (a play chance of 1, a floor of 1, a
// volume of 1) where reading the leading "0" would have silenced the event.
TEST_F(SoundEventTest, DecimalsWithoutANumberForTinyXmlKeepTheirDefaults)
{
    Read("<SoundEvents><SoundEvent id='e' playchance='0x' bg_decayK='1' bg_floor='0x' bg_recovery='500'>"
         "<sound filepath='Data/v0.ogg' volume='0x'/></SoundEvent></SoundEvents>");
    CSoundEvent& event = Event("e");
    SoundHandle played = event.Trigger(10);
    ASSERT_TRUE(played) << "a play chance of 1";
    EXPECT_FLOAT_EQ(played->GetGain(), 1.0f) << "the volume";
    // 400 ms is within the 500 ms recovery, so the burst still runs. With a floor of 0 the gain
    // would have dropped to e^(-0.4), about 0.67, which tells the two readings apart.
    event.Update(400);
    EXPECT_FLOAT_EQ(event.GetBusyTime(), 400.0f);
    // Decaying towards a floor of 1: no quieter at all.
    EXPECT_FLOAT_EQ(event.GetBackgroundGain(), 1.0f);
}

TEST_F(SoundEventTest, RedirectsResolveAfterTheSectionAndIgnoreTheirOtherAttributes)
{
    Read(
        "<SoundEvents>"
        "<SoundEvent id='Alias' redirect='Target' voicecount='9'><sound filepath='Data/v2.ogg'/></SoundEvent>"
        "<SoundEvent id='Target' voicecount='3' voicerefresh='100'><sound "
        "filepath='Data/v0.ogg'/></SoundEvent>"
        "<SoundEvent id='Dangling' redirect='Nobody'/>"
        // A chain resolves only where each link sorts before the name it serves.
        "<SoundEvent id='ChainB' redirect='Target'/>"
        "<SoundEvent id='ChainA' redirect='ChainB'/>"
        "<SoundEvent id='ChainC' redirect='ChainB'/>"
        "<SoundEvent voicecount='2'><sound filepath='Data/v1.ogg'/></SoundEvent>"
        "<SoundEvent id='Missing'><sound filepath='Data/none.ogg'/></SoundEvent>"
        "<SoundEvent id='Junk' voicecount='many' playchance='often'><sound "
        "filepath='Data/v1.ogg'/></SoundEvent>"
        "</SoundEvents>");
    EXPECT_EQ(Engine().FindEvent("Alias"), Engine().FindEvent("Target"));
    // The 3 is Target's count; the 9 written on the alias is dropped.
    EXPECT_EQ(Event("Alias").GetVoiceTokens(), 3);
    EXPECT_EQ(Event("Alias").CountVariants(), 1u);
    EXPECT_EQ(Engine().FindEvent("Dangling"), nullptr);
    EXPECT_FALSE(Engine().PlaySoundEvent("Dangling"));
    // ChainA is resolved while ChainB is not yet in place, so it gets nothing; ChainC comes after
    // ChainB and finds it.
    EXPECT_EQ(Engine().FindEvent("ChainA"), nullptr);
    EXPECT_EQ(Engine().FindEvent("ChainC"), Engine().FindEvent("Target"));
    EXPECT_EQ(Engine().FindEvent(""), nullptr);

    // An event whose only file is missing never plays and uses nothing.
    CSoundEvent& missing = Event("Missing");
    EXPECT_EQ(missing.CountVariants(), 0u);
    EXPECT_FALSE(missing.Trigger(10));
    EXPECT_EQ(missing.GetVoiceTokens(), 1);
    // Unreadable numbers keep their defaults.
    EXPECT_EQ(Event("Junk").GetVoiceTokens(), 1);
    // A chance read as 0 would refuse this play.
    EXPECT_TRUE(Event("Junk").Trigger(10));

    // A redirect to an event of an earlier section resolves too.
    Read("<SoundEvents><SoundEvent id='Later' redirect='Target'/></SoundEvents>");
    EXPECT_EQ(Engine().FindEvent("Later"), Engine().FindEvent("Target"));
}

TEST_F(SoundEventTest, MutedOrUnknownPlaysAreEmptyAndConsumeNothing)
{
    // One token and two variants let a single play move both counters. Tokens count only when
    // voicerefresh is set, and 100000 ms is long enough that none returns during the test.
    Read("<SoundEvents><SoundEvent id='e' voicecount='1' voicerefresh='100000' norepeat='true'>"
         "<sound filepath='Data/v0.ogg'/><sound filepath='Data/v1.ogg'/></SoundEvent></SoundEvents>");
    Engine().SetMuted(true);
    EXPECT_FALSE(Engine().PlaySoundEvent("e"));
    EXPECT_FALSE(Engine().PlaySoundEventAt("e", vect2f(1.0f, 1.0f)));
    EXPECT_EQ(Event("e").GetVoiceTokens(), 1);
    EXPECT_EQ(Event("e").CountRemainingVariants(), 2u);
    Engine().SetMuted(false);
    EXPECT_FALSE(Engine().PlaySoundEvent("Unknown"));
    // A real play moves both counters, tokens from 1 to 0 and variants from 2 to 1, so the
    // unchanged values above mean the muted calls spent nothing.
    EXPECT_TRUE(Engine().PlaySoundEvent("e"));
    EXPECT_EQ(Event("e").GetVoiceTokens(), 0);
    EXPECT_EQ(Event("e").CountRemainingVariants(), 1u);
}
