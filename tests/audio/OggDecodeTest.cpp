/*
 * Checks the whole-file decoder, the sound buffer and the chunked stream against oggdec's output
 * and against missing, cut and damaged files. Each test makes its files in the fixture's temporary
 * folder and passes them on under their aliased names. Tests that fill OpenAL buffers call
 * OpenAudio first; the others decode with no device opened by the test. Refusals are checked
 * through the captured log as well as the return values.
 */
#include "audio/OggDecode.h"
#include "audio/OggStream.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundManager.h"

#include "AudioTestSupport.h"
#include "support/LogCapture.h"

#include <AL/alc.h>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// A log file for the test and an open OpenAL device (the suite's null output).
class OggDecoding : public ::testing::Test
{
protected:
    // Runs after every test, including those that never called OpenAudio.
    void TearDown() override
    {
        CSoundManager::GetInstance().Shutdown();
        CSoundManager::GetInstance().ShutdownAudio();
    }
    std::string Log() const { return m_log.Text(); }
    void OpenAudio() { ASSERT_TRUE(CSoundManager::GetInstance().InitAudio()); }
    // The first bytes of an Ogg file, as a copy cut short would leave it.
    std::string Truncate(const std::string& path, size_t keep)
    {
        // A keep beyond the file's size gives the whole file, as substr stops at the end.
        const std::string bytes = CTempDir::Read(path).substr(0, keep);
        return m_dir.Write("cut_" + std::to_string(keep) + ".ogg", bytes);
    }
    // The headers alone: cut where the first page of sound begins (the first
    // page with a granule position above 0).
    std::string CutBeforeSound(const std::string& path)
    {
        const std::string bytes = CTempDir::Read(path);
        // Each Ogg page begins with the pattern "OggS"; the next search starts just past the one
        // found.
        for (size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 4))
        {
            int64_t granule = 0;
            // The granule position is the 8-byte little-endian number at offset 6 of the page,
            // after the pattern, a version byte and a flags byte. It is copied because it may be
            // unaligned, and read in the host's byte order. Header pages carry 0, and a page on
            // which no packet ends carries -1, so neither passes the test below.
            memcpy(&granule, bytes.data() + at + 6, sizeof granule);
            if (granule > 0)
                return m_dir.Write("headers_only.ogg", bytes.substr(0, at));
        }
        // An empty path means that no page of sound was found; the caller has to check for it.
        return std::string();
    }
    // The file with a stretch in the middle overwritten by junk.
    std::string Damage(const std::string& path)
    {
        std::string bytes = CTempDir::Read(path);
        // Overwrites 3000 bytes in place, so the length stays the same. As 7 is odd, the junk
        // steps through all 256 byte values before it repeats.
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i)
            bytes[i] = static_cast<char>(i * 7);
        return m_dir.Write("damaged.ogg", bytes);
    }

    // The aliased name the game reads a file of the folder by.
    std::string Named(const std::string& path) const
    {
        // The path must lie inside m_dir. The + 1 drops the separator: with the folder "/tmp/x",
        // "/tmp/x/good.ogg" becomes "good.ogg" before it is aliased.
        return m_dir.Aliased(path.substr(m_dir.Path().size() + 1));
    }

    CTempDir m_dir;
    CLogCapture m_log;
};
} // namespace

TEST_F(OggDecoding, MatchesAnIndependentDecoderSampleForSample)
{
    struct Case
    {
        int channels;
        int rate;
        ALenum format;
    };
    const Case cases[] = {{1, 22050, AL_FORMAT_MONO16}, {2, 44100, AL_FORMAT_STEREO16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channels);
        const std::string name = "tone" + std::to_string(c.channels) + ".ogg";
        // Three seconds decode to 132300 bytes in mono (22050 * 2 * 3) and 529200 in stereo (44100
        // * 4 * 3).
        const std::string path = AudioTest::MakeToneOgg(m_dir.Path(), name, 3.0, 440.0, c.channels, c.rate);
        std::vector<char> bytes;
        ALenum format = 0;
        int rate = 0;
        ASSERT_TRUE(DecodeOggFile(Named(path), bytes, format, rate));
        EXPECT_EQ(format, c.format);
        EXPECT_EQ(rate, c.rate);
        // Far more than one read, so the appending across reads is exercised.
        EXPECT_GT(bytes.size(), 2u * kOggReadBytes);
        // Compared as a plain bool, so a mismatch does not print sample bytes.
        EXPECT_TRUE(bytes == AudioTest::DecodeWithOggdec(path));
    }
}

TEST_F(OggDecoding, RefusesFilesItCannotReadWithTheDecodersMessage)
{
    const std::string good = AudioTest::MakeToneOgg(m_dir.Path(), "good.ogg", 0.5, 440.0);
    struct Case
    {
        std::string path;
        std::string message;
    };
    const std::string notVorbis = "OggVorbis: Bitstream is not Vorbis data. (File = ";
    const std::string text = m_dir.Write("text.ogg", "this is not an ogg file at all, just text");
    const std::string empty = m_dir.Write("empty.ogg", "");
    // Sixty bytes keep the first page, 58 bytes with Vorbis's identification header, but break off
    // in the next one, so the remaining headers are missing.
    const std::string cutInHeaders = Truncate(good, 60);
    const Case cases[] = {
        {m_dir.File("missing.ogg"),
         "OggVorbis: Unable to open file \"" + Named(m_dir.File("missing.ogg")) + ".\""},
        {text, notVorbis + Named(text) + ")"},
        {empty, notVorbis + Named(empty) + ")"},
        {cutInHeaders, notVorbis + Named(cutInHeaders) + ")"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::vector<char> bytes;
        ALenum format = 0;
        int rate = 0;
        EXPECT_FALSE(DecodeOggFile(Named(c.path), bytes, format, rate));
        // The log grows from case to case, but each message names its own file, so an earlier case
        // cannot satisfy a later one.
        EXPECT_NE(Log().find(c.message), std::string::npos) << Log();
        // The stream has to refuse the same file: Open returns nothing to check, so failure shows
        // in IsOpen, and filling an unopened stream must simply give false.
        COggStream stream;
        stream.Open(Named(c.path));
        EXPECT_FALSE(stream.IsOpen());
        EXPECT_FALSE(stream.FillNext());
    }
}

// The headers alone open: the whole-file reader gives no bytes, a sound gets
// an empty buffer that plays silence, and a stream has nothing to give.
TEST_F(OggDecoding, AFileOfHeadersAloneDecodesToNothing)
{
    OpenAudio();
    const std::string headersOnly =
        CutBeforeSound(AudioTest::MakeToneOgg(m_dir.Path(), "good.ogg", 0.5, 440.0, 2, 44100));
    ASSERT_FALSE(headersOnly.empty());
    // Starts with three bytes in it, so the empty result below proves that decoding discards what
    // the caller's vector held.
    std::vector<char> bytes(3, 'x');
    ALenum format = 0;
    int rate = 0;
    EXPECT_TRUE(DecodeOggFile(Named(headersOnly), bytes, format, rate));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(format, AL_FORMAT_STEREO16);
    EXPECT_EQ(rate, 44100);

    CSoundBuffer sound(CSoundManager::GetInstance());
    sound.Load(Named(headersOnly));
    ASSERT_NE(sound.GetBuffer(), 0u);
    // Starts at -1, so that the 0 expected below can only have come from OpenAL.
    ALint size = -1;
    alGetBufferi(sound.GetBuffer(), AL_SIZE, &size);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(Log().find("OpenAL:"), std::string::npos) << Log();
    sound.Release();

    COggStream stream;
    stream.Open(Named(headersOnly));
    EXPECT_TRUE(stream.IsOpen());
    EXPECT_FALSE(stream.FillNext());
}

TEST_F(OggDecoding, KeepsWhatPrecedesTheDamageOfACutOrDamagedFile)
{
    // Noise, so that audio pages follow the headers closely.
    const std::string good = AudioTest::MakeOgg(m_dir.Path(), "noise.ogg", 10.0, "pinknoise");
    const std::vector<char> whole = AudioTest::DecodeWithOggdec(good);
    // The cut file ends half way; the damaged one goes on after the junk, yet the whole-file
    // reader must give only what came before it.
    const std::string paths[] = {Truncate(good, CTempDir::Read(good).size() / 2), Damage(good)};
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        std::vector<char> bytes;
        ALenum format = 0;
        int rate = 0;
        ASSERT_TRUE(DecodeOggFile(Named(path), bytes, format, rate));
        ASSERT_GT(bytes.size(), 0u);
        // Strictly shorter shows that the damage cost something, and it also keeps the std::equal
        // below within whole, whose end is not passed.
        ASSERT_LT(bytes.size(), whole.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin()));
    }
}

TEST_F(OggDecoding, StreamReadsOnPastADamagedSpotWhereTheWholeFileReaderStops)
{
    OpenAudio();
    const std::string good = AudioTest::MakeOgg(m_dir.Path(), "noise.ogg", 10.0, "pinknoise");
    const std::string damaged = Damage(good);
    std::vector<char> bytes;
    ALenum format = 0;
    int rate = 0;
    ASSERT_TRUE(DecodeOggFile(Named(damaged), bytes, format, rate));
    // Shows that the reader stopped because it met the damage; without this the size comparison at
    // the end would prove little.
    EXPECT_NE(Log().find("OggVorbis: Interruption in data."), std::string::npos) << Log();

    COggStream stream;
    stream.Open(Named(damaged));
    size_t streamed = 0;
    while (stream.FillNext())
    {
        // FillNext readies a buffer, TakeReadyBuffer hands it over and ReturnBuffer frees it for
        // the next fill, so the loop runs through the file without playing anything.
        const ALuint buffer = stream.TakeReadyBuffer();
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        streamed += size;
        stream.ReturnBuffer(buffer);
    }
    // The bytes above stop at the damage, so a larger total means the stream decoded sound from
    // beyond it.
    EXPECT_GT(streamed, bytes.size());
}

TEST_F(OggDecoding, AnUndecodableSoundGetsNoBuffer)
{
    OpenAudio();
    CSoundBuffer sound(CSoundManager::GetInstance());
    // Has the page pattern but no complete page, so a check of the first four bytes alone would
    // not refuse it.
    sound.Load(Named(m_dir.Write("bad.ogg", "OggS but nothing after it")));
    EXPECT_EQ(sound.GetBuffer(), 0u);
    // Loads into the same object, so a failed load must not keep a later one from working.
    sound.Load(Named(AudioTest::MakeToneOgg(m_dir.Path(), "good.ogg", 0.2, 440.0)));
    EXPECT_NE(sound.GetBuffer(), 0u);
    sound.Release();
    EXPECT_EQ(sound.GetBuffer(), 0u);
}

TEST_F(OggDecoding, StreamDeliversTheTrackInChunksAndEndsUntilTheNextSeek)
{
    OpenAudio();
    const std::string path = AudioTest::MakeToneOgg(m_dir.Path(), "track.ogg", 3.0, 330.0, 2, 44100);
    // The independent decoder's size in bytes, which the chunks must add up to exactly.
    const size_t total = AudioTest::DecodeWithOggdec(path).size();

    COggStream stream;
    stream.Open(Named(path));
    ASSERT_TRUE(stream.IsOpen());
    EXPECT_EQ(stream.GetFormat(), AL_FORMAT_STEREO16);
    EXPECT_EQ(stream.GetRate(), 44100);

    std::vector<ALint> sizes;
    while (stream.FillNext())
    {
        const ALuint buffer = stream.TakeReadyBuffer();
        ASSERT_NE(buffer, 0u);
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        sizes.push_back(size);
        stream.ReturnBuffer(buffer);
    }
    // With at least three chunks, the minimum size below is tested on more than the first one.
    ASSERT_GT(sizes.size(), 2u);
    size_t sum = 0;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        // The last chunk holds whatever is left, so it alone may be shorter than kOggReadBytes.
        if (i + 1 < sizes.size())
        {
            EXPECT_GE(sizes[i], kOggReadBytes);
        }
        sum += sizes[i];
    }
    EXPECT_EQ(sum, total);
    // Free buffers are refilled, not generated anew.
    EXPECT_EQ(stream.CountFreeBuffers(), 1u);
    EXPECT_TRUE(stream.IsEnded());
    EXPECT_FALSE(stream.FillNext());

    // Seeking back into the track clears the ended state. The fill then uses the one free buffer,
    // leaving none free and one ready.
    stream.Seek(1.0f);
    EXPECT_FALSE(stream.IsEnded());
    EXPECT_TRUE(stream.FillNext());
    EXPECT_EQ(stream.CountFreeBuffers(), 0u);
    EXPECT_EQ(stream.CountReadyBuffers(), 1u);

    // The track lasts three seconds, so this target lies past its end: the stream counts as ended
    // at once, without a fill having to find out.
    stream.Seek(60.0f);
    EXPECT_TRUE(stream.IsEnded());
    EXPECT_FALSE(stream.FillNext());

    // Once the buffers are released nothing is ready, and TakeReadyBuffer reports that with 0.
    stream.ReleaseBuffers();
    EXPECT_EQ(stream.CountReadyBuffers(), 0u);
    EXPECT_EQ(stream.TakeReadyBuffer(), 0u);
}
