#pragma once

#include "audio/SoundHandle.h"

#include <AL/al.h>

#include <string>

class CSoundManager;

// One sound effect decoded whole into one OpenAL buffer, with the gain and
// loop flag its voices start with. Owned by CSoundManager, which releases it
// at shutdown.
class CSoundBuffer
{
public:
    // The manager that owns the buffer and plays its voices.
    explicit CSoundBuffer(CSoundManager& owner) : m_owner(owner) {}
    CSoundBuffer(const CSoundBuffer&) = delete;
    CSoundBuffer& operator=(const CSoundBuffer&) = delete;

    // Decodes the Ogg file of an aliased name and uploads it. A file that does not
    // decode leaves the buffer empty (the decoder has logged why).
    void Load(const std::string& path);
    // Deletes the OpenAL buffer, if any.
    void Release();

    // Starts a voice of this sound on the pooled sources; empty when there is
    // no buffer or no source could be had.
    SoundHandle Play() const;

    ALuint GetBuffer() const { return m_buffer; }
    float GetVolume() const { return m_volume; }
    void SetVolume(float volume) { m_volume = volume; }
    bool GetLoop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }

private:
    CSoundManager& m_owner;
    ALuint m_buffer = 0;
    float m_volume = 1.0f;
    bool m_loop = false;
};
