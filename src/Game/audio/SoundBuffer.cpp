/*
 * Turns a sound file into an OpenAL buffer in two stages, decoding it into memory before any
 * OpenAL call, and leaves playback to the owning manager's sources.
 */
#include "audio/SoundBuffer.h"

#include "audio/OggDecode.h"
#include "audio/SoundManager.h"
#include "engine/Log.h"

#include <vector>

void CSoundBuffer::Load(const std::string& path)
{
    std::vector<char> bytes;
    ALenum format = AL_FORMAT_MONO16;
    int rate = 0;
    if (!DecodeOggFile(path, bytes, format, rate))
        return;

    // A second Load keeps the name already made.
    if (m_buffer == 0)
    {
        // Clears any earlier error, so that the check below sees only this call's.
        alGetError();
        alGenBuffers(1, &m_buffer);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
        {
            CLog::GetInstance().Printf("OpenAL: alGenBuffers. (Error = %d)", error);
            m_buffer = 0;
            return;
        }
    }
    alGetError();
    alBufferData(m_buffer, format, bytes.data(), static_cast<ALsizei>(bytes.size()), rate);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        CLog::GetInstance().Printf("OpenAL: alBufferData. (Error = %d)", error);
}

void CSoundBuffer::Release()
{
    if (m_buffer != 0)
    {
        alDeleteBuffers(1, &m_buffer);
        // Zero marks the buffer as empty: another Release does nothing and StartVoice refuses it.
        m_buffer = 0;
    }
}

SoundHandle CSoundBuffer::Play() const
{
    return m_owner.StartVoice(*this);
}
