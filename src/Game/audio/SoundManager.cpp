/*
 * Plays sound effects on a pool of OpenAL sources that grows on demand and reuses a source once
 * its voice has ended. StartVoice gives the source a fresh handle and resets what the last voice
 * may have changed; Update then fades the voice and detaches the handle once the source has
 * stopped. InitAudio must succeed before sounds are loaded or played. At the end Shutdown comes
 * before ShutdownAudio, because deleting sources and buffers needs a current context.
 */
#include "audio/SoundManager.h"

#include "engine/ErrorReport.h"
#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/WorkProgressCounter.h"

#include "engine/XmlValue.h"

#include <tinyxml.h>

namespace
{
// The state of a source, or whenFailed when the query itself fails. Failure
// shows as the state left unwritten rather than through alGetError, whose
// flag the "STREAM" thread shares.
ALint QuerySourceState(ALuint source, ALint whenFailed)
{
    // OpenAL's source states are all non-zero, so a 0 left here means that the query wrote
    // nothing.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state != 0 ? state : whenFailed;
}
} // namespace

CSoundManager& CSoundManager::GetInstance()
{
    static CSoundManager* instance = new CSoundManager();
    return *instance;
}

void CSoundManager::ReportError(IErrorReport* report, const std::string& text)
{
    if (report)
        report->ReportErrorText(text);
    else
        CLog::GetInstance().Write(text);
}

bool CSoundManager::InitAudio(IErrorReport* report)
{
    // Checked before opening, so that a repeated call does not open a second device. The overload
    // reports a null device.
    if (m_context)
    {
        ReportError(report, "InitAudio failed.");
        return false;
    }
    return InitAudio(alcOpenDevice(nullptr), nullptr, report);
}

bool CSoundManager::InitAudio(ALCdevice* device, const ALCint* attributes, IErrorReport* report)
{
    if (!device)
    {
        ReportError(report, "OpenAL: alcOpenDevice failed.");
        return false;
    }
    if (m_context)
    {
        // The device passed in is this call's to close on failure; the context already running is
        // left alone.
        ReportError(report, "InitAudio failed.");
        alcCloseDevice(device);
        return false;
    }
    alGetError();
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context)
    {
        ReportError(report, "OpenAL: alcCreateContext. (Error = " + std::to_string(alGetError()) + ")");
        alcCloseDevice(device);
        return false;
    }
    alGetError();
    if (!alcMakeContextCurrent(context))
    {
        ReportError(report, "OpenAL: alcMakeContextCurrent. (Error = " + std::to_string(alGetError()) + ")");
        alcDestroyContext(context);
        alcCloseDevice(device);
        return false;
    }
    m_context = context;
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    return true;
}

void CSoundManager::ShutdownAudio()
{
    if (!m_context)
        return;
    // The device has to be fetched while the context still exists, and a context must not be
    // current when it is destroyed.
    ALCdevice* device = alcGetContextsDevice(m_context);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(device);
    m_context = nullptr;
}

int CSoundManager::CountSounds(const TiXmlElement* section) const
{
    int count = 0;
    if (!section)
        return 0;
    for (const TiXmlElement* e = section->FirstChildElement("sound"); e; e = e->NextSiblingElement("sound"))
        ++count;
    return count;
}

bool CSoundManager::Initialize(const TiXmlElement* section, CWorkProgressCounter* progress)
{
    if (!section)
        return true;
    for (const TiXmlElement* e = section->FirstChildElement("sound"); e; e = e->NextSiblingElement("sound"))
    {
        // Counted before the checks below, so that elements without id or filepath also move the
        // progress and the total matches CountSounds.
        if (progress)
            progress->AddDone(1.0f);
        const char* id = e->Attribute("id");
        const char* filePath = e->Attribute("filepath");
        if (!id || !filePath)
            continue;
        CSoundBuffer* sound = LoadSound(id, filePath);
        if (sound)
            sound->SetVolume(XmlFloatAttribute(e, "volume", sound->GetVolume()));
    }
    return true;
}

CSoundBuffer* CSoundManager::LoadSound(const std::string& id, const std::string& filePath)
{
    std::unique_ptr<CSoundBuffer> sound(new CSoundBuffer(*this));
    sound->Load("ROOT:" + filePath);
    if (sound->GetBuffer() == 0)
    {
        sound->Release();
        return nullptr;
    }
    CSoundBuffer* result = sound.get();
    m_sounds.push_back(std::move(sound));
    // A repeated id leads to the newest sound; the earlier one stays in m_sounds, so pointers to
    // it remain valid until Shutdown.
    if (!id.empty())
        m_soundsById[id] = result;
    return result;
}

const CSoundBuffer& CSoundManager::GetSound(const std::string& id) const
{
    auto it = m_soundsById.find(id);
    // The empty sound has buffer 0, which StartVoice refuses, so callers need no null check.
    return it != m_soundsById.end() ? *it->second : m_emptySound;
}

int CSoundManager::FindFreeSource() const
{
    for (size_t i = 0; i < m_pool.size(); ++i)
    {
        // A failed query counts as playing here, so a source in doubt is not handed out. A paused
        // source is not free either.
        const ALint state = QuerySourceState(m_pool[i].source, AL_PLAYING);
        if (state == AL_STOPPED || state == AL_INITIAL)
            return static_cast<int>(i);
    }
    return -1;
}

int CSoundManager::NewSource()
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
    {
        CLog::GetInstance().Printf("OpenAL: alGenSources. (Error = %d)", error);
        return -1;
    }
    SourceSlot slot;
    slot.source = source;
    m_pool.push_back(slot);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return static_cast<int>(m_pool.size()) - 1;
}

SoundHandle CSoundManager::StartVoice(const CSoundBuffer& buffer)
{
    if (buffer.GetBuffer() == 0)
        return SoundHandle();
    int index = FindFreeSource();
    if (index < 0)
        index = NewSource();
    if (index < 0)
        return SoundHandle();

    // The pool does not grow past this point, so the reference stays valid.
    SourceSlot& slot = m_pool[index];
    // A voice that ended since the last pass still holds this source: cut it
    // loose, or whoever kept its handle would steer the new voice.
    if (slot.handle)
        slot.handle->Detach();
    slot.handle = std::make_shared<CSoundHandle>(slot.source);

    const ALuint source = slot.source;
    // The source is stopped or has not played yet, as OpenAL requires for changing its buffer.
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer.GetBuffer()));
    alSourcei(source, AL_LOOPING, buffer.GetLoop() ? AL_TRUE : AL_FALSE);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_PITCH, 1.0f);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    // Both gains are written before alSourcePlay, so the voice does not start at the level of the
    // source's previous one.
    slot.handle->SetGain(buffer.GetVolume());
    slot.handle->SetGainFactor(CSoundHandle::GF_EFFECTS_VOLUME, m_effectsVolume);
    alSourcePlay(source);
    return slot.handle;
}

void CSoundManager::Update(int ms)
{
    size_t i = 0;
    while (i < m_pool.size())
    {
        SourceSlot& slot = m_pool[i];
        if (slot.source == 0)
        {
            // The last slot fills the gap and i stays put, so the moved slot is visited too.
            slot = m_pool.back();
            m_pool.pop_back();
            continue;
        }
        if (slot.handle)
        {
            // Here a failed query counts as stopped, the opposite of FindFreeSource, so no handle
            // is kept for a source that does not answer.
            if (QuerySourceState(slot.source, AL_STOPPED) == AL_STOPPED)
            {
                slot.handle->Detach();
                slot.handle.reset();
            }
            else
            {
                slot.handle->UpdateFade(ms);
            }
        }
        ++i;
    }
}

void CSoundManager::StopAll()
{
    for (SourceSlot& slot : m_pool)
    {
        if (slot.handle)
            alSourceStop(slot.source);
    }
}

void CSoundManager::SetEffectsVolume(float volume)
{
    // Kept for later voices, which take it in StartVoice; live ones get it at once.
    m_effectsVolume = volume;
    for (SourceSlot& slot : m_pool)
    {
        if (slot.handle)
            slot.handle->SetGainFactor(CSoundHandle::GF_EFFECTS_VOLUME, volume);
    }
}

size_t CSoundManager::CountLiveVoices() const
{
    size_t count = 0;
    // Voices that ended since the last Update are still counted, as their slots hold a handle
    // until then.
    for (const SourceSlot& slot : m_pool)
        count += slot.handle ? 1 : 0;
    return count;
}

void CSoundManager::Shutdown()
{
    // Handles that callers still hold keep their source names: nothing
    // makes a source after this shutdown, so no name is handed out again,
    // and OpenAL refuses calls on a deleted one.
    for (SourceSlot& slot : m_pool)
        alDeleteSources(1, &slot.source);
    m_pool.clear();
    // Buffers go after the sources, since OpenAL refuses to delete a buffer still attached to one.
    for (auto& sound : m_sounds)
        sound->Release();
    m_sounds.clear();
    m_soundsById.clear();
}
