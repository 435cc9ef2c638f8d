#pragma once

#include "audio/SoundBuffer.h"
#include "audio/SoundHandle.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class IErrorReport;

class CWorkProgressCounter;
class TiXmlElement;

// Owns the OpenAL device and context, every decoded sound-effect buffer and the
// pool of sources that effect voices play on. Music has a source of its own
// (CMusicPlayer). One instance for the process; main thread only, except that
// sections may be read on the loader thread while the per-step ticks are paused.
class CSoundManager
{
public:
    static CSoundManager& GetInstance();

    // --- audio device: start-up and shutdown of the application ---
    // Opens the default device and makes a context current. False ends
    // start-up; the failure goes to the report when one is given (the
    // application's, so the player sees which OpenAL step failed), else to
    // the log.
    bool InitAudio(IErrorReport* report = nullptr);
    // The same on a device the caller opened, with these context attributes
    // (null for the defaults). Tests record through OpenAL Soft's loopback
    // device this way. The manager owns the device from this call on and
    // closes it when start-up fails too.
    bool InitAudio(ALCdevice* device, const ALCint* attributes, IErrorReport* report = nullptr);
    // Destroys the context and closes the device; after Shutdown.
    void ShutdownAudio();
    bool IsAudioOpen() const { return m_context != nullptr; }

    // --- the "sounds" section ---
    static const char* GetSoundsSectionName() { return "sounds"; }
    int CountSounds(const TiXmlElement* section) const;
    // progress, when given, counts one done per "sound" element (the loading
    // screen reads it from another thread). Always true.
    bool Initialize(const TiXmlElement* section, CWorkProgressCounter* progress);
    // Decodes a file (relative to the installation root) into a new owned
    // buffer and registers it under a non-empty id. Null when it does not decode.
    CSoundBuffer* LoadSound(const std::string& id, const std::string& filePath);
    // The sound registered under id, or an empty sound whose play yields nothing.
    const CSoundBuffer& GetSound(const std::string& id) const;

    // --- voices ---
    // Starts a buffer on the first free pooled source (a new one when all are
    // busy). Empty when the buffer is empty or OpenAL grants no more sources.
    SoundHandle StartVoice(const CSoundBuffer& buffer);
    // Once per 16 ms step: fades live voices and detaches those that ended.
    void Update(int ms);
    // Stops every live voice; their handles detach at the next Update.
    void StopAll();
    void SetEffectsVolume(float volume);
    float GetEffectsVolume() const { return m_effectsVolume; }

    // Deletes the sources and buffers; handles that callers still hold are
    // left attached to names nothing will make again.
    void Shutdown();

    // For tests and benchmarks: the pool as it stands.
    size_t GetPoolSize() const { return m_pool.size(); }
    ALuint GetPoolSource(size_t index) const { return m_pool[index].source; }
    size_t CountLiveVoices() const;

private:
    struct SourceSlot
    {
        ALuint source = 0;
        SoundHandle handle;
    };

    CSoundManager() = default;

    // Index of the first slot whose source is stopped or initial, or -1.
    int FindFreeSource() const;
    // Appends a slot with a new source; -1 (logged) when OpenAL refuses.
    int NewSource();
    void ReportError(IErrorReport* report, const std::string& text);

    ALCcontext* m_context = nullptr;
    std::map<std::string, CSoundBuffer*> m_soundsById;
    std::vector<std::unique_ptr<CSoundBuffer>> m_sounds;
    CSoundBuffer m_emptySound{*this};
    float m_effectsVolume = 1.0f;
    std::vector<SourceSlot> m_pool;
};
