/*
 * Decodes one Ogg track piece by piece into OpenAL buffers. After Open, each FillNext decodes a
 * chunk into a buffer and puts it on the ready list; the player takes it from there, queues it on
 * its source and hands it back once played, for the next chunk to reuse. There is no lock in here:
 * the player's thread and its track switch both work on the stream under the player's own lock.
 */
#include "audio/OggStream.h"

#include "audio/OggDecode.h"
#include "engine/Log.h"

COggStream::~COggStream()
{
    CloseFile();
    ReleaseBuffers();
}

void COggStream::Open(const std::string& path)
{
    CloseFile();
    if (!OpenOggFile(path, &m_decoder))
        return;
    m_format = GetOggFormat(&m_decoder);
    m_rate = GetOggRate(&m_decoder);
    m_open = true;
    m_ended = false;
}

void COggStream::CloseFile()
{
    if (m_open)
        ov_clear(&m_decoder);
    m_open = false;
}

void COggStream::Seek(float seconds)
{
    if (!m_open)
        return;
    const int result = ov_time_seek(&m_decoder, seconds);
    if (result == 0)
    {
        m_ended = false;
        return;
    }
    // After a failed seek FillNext gives nothing until a later Seek succeeds or the file is opened
    // anew.
    m_ended = true;
    const char* text = nullptr;
    switch (result)
    {
    case OV_ENOSEEK:
        text = "OggVorbis: Bitstream is not seekable.";
        break;
    case OV_EBADLINK:
        text =
            "OggVorbis: Invalid stream section supplied to libvorbisfile, or the requested link is corrupt.";
        break;
    case OV_EINVAL:
        text =
            "OggVorbis: Invalid argument value; possibly called with an OggVorbis_File structure that isn't "
            "open.";
        break;
    case OV_EFAULT:
        text = "OggVorbis: Internal logic fault; indicates a bug or heap/stack corruption.";
        break;
    case OV_EREAD:
        text = "OggVorbis: A read from media returned an error.";
        break;
    default:
        break;
    }
    if (text)
        CLog::GetInstance().Write(text);
}

bool COggStream::FillNext()
{
    if (!m_open || m_ended)
        return false;

    std::vector<char> chunk;
    // The loop reads again only below 32768 bytes, so a chunk ends at 65535 at most and never
    // outgrows this reserve.
    chunk.reserve(2 * kOggReadBytes);
    char part[kOggReadBytes];
    while (chunk.size() < static_cast<size_t>(kOggReadBytes))
    {
        const long result = ReadOggBytes(&m_decoder, part, kOggReadBytes);
        // A damaged spot ends this chunk only; the decoder stays past it, so
        // the next chunk reads on.
        if (result <= 0)
            break;
        chunk.insert(chunk.end(), part, part + result);
    }
    if (chunk.empty())
    {
        m_ended = true;
        return false;
    }

    ALuint buffer = 0;
    if (!m_free.empty())
    {
        buffer = m_free.back();
        m_free.pop_back();
    }
    else
    {
        // Clears an older error, so that the check below speaks for alGenBuffers alone.
        alGetError();
        alGenBuffers(1, &buffer);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            CLog::GetInstance().Printf("OpenAL: alGenBuffers. (Error = %d)", error);
            buffer = 0;
        }
    }

    alGetError();
    if (buffer != 0)
        alBufferData(buffer, m_format, chunk.data(), static_cast<ALsizei>(chunk.size()), m_rate);
    // No buffer counts as an error too, so both failures leave by one path. The chunk is lost, but
    // the track is not ended: the next call decodes what follows.
    const ALenum error = buffer != 0 ? alGetError() : AL_INVALID_NAME;
    if (error != AL_NO_ERROR)
    {
        CLog::GetInstance().Printf("OpenAL: alBufferData. (Error = %d)", error);
        if (buffer != 0)
            m_free.push_back(buffer);
        return false;
    }
    m_ready.push_back(buffer);
    return true;
}

ALuint COggStream::TakeReadyBuffer()
{
    if (m_ready.empty())
        return 0;
    const ALuint buffer = m_ready.front();
    m_ready.pop_front();
    return buffer;
}

void COggStream::ReturnBuffer(ALuint buffer)
{
    // The buffer must be off the source by now, as OpenAL refuses to refill or delete a queued
    // one.
    m_free.push_back(buffer);
}

void COggStream::ReleaseBuffers()
{
    for (ALuint buffer : m_ready)
        alDeleteBuffers(1, &buffer);
    m_ready.clear();
    for (ALuint buffer : m_free)
        alDeleteBuffers(1, &buffer);
    m_free.clear();
}
