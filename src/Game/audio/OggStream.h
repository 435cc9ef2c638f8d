#pragma once

#include <AL/al.h>
#include <vorbis/vorbisfile.h>

#include <deque>
#include <string>
#include <vector>

// One music track: the file and its decoder stay open for the whole run and
// hand out the track in chunks of at least kOggReadBytes, each in an OpenAL
// buffer that cycles ready -> queued on the music source -> free -> ready.
// Owned by its playlist. Every call but Open is made under the music player's
// stream lock (the "STREAM" thread fills, the main thread seeks and releases).
class COggStream
{
public:
    COggStream() = default;
    ~COggStream();
    COggStream(const COggStream&) = delete;
    COggStream& operator=(const COggStream&) = delete;

    // Opens an aliased file name; on failure the stream stays closed (logged).
    void Open(const std::string& path);
    void CloseFile();
    bool IsOpen() const { return m_open; }
    // True after the last chunk until the next Seek.
    bool IsEnded() const { return m_ended; }

    // Seeks to a time in seconds; a failed seek (past the end, for one) ends
    // the track at once.
    void Seek(float seconds);
    // Decodes the next chunk into a ready buffer; false at the end or when no
    // buffer could be filled.
    bool FillNext();
    // The oldest ready buffer, removed; 0 when none.
    ALuint TakeReadyBuffer();
    // A played buffer back for refilling.
    void ReturnBuffer(ALuint buffer);
    // Deletes every ready buffer, then every free one.
    void ReleaseBuffers();

    ALenum GetFormat() const { return m_format; }
    int GetRate() const { return m_rate; }
    size_t CountReadyBuffers() const { return m_ready.size(); }
    size_t CountFreeBuffers() const { return m_free.size(); }

private:
    bool m_open = false;
    bool m_ended = false;
    OggVorbis_File m_decoder;
    ALenum m_format = AL_FORMAT_STEREO16;
    int m_rate = 0;
    std::deque<ALuint> m_ready;
    std::vector<ALuint> m_free;
};
