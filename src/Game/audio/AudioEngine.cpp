/*
 * Plays sound effects by name. Start-up turns XML sections into objects owned by two vectors, with
 * maps of plain pointers beside them for lookup. A play call passes the observer, the mute flag
 * and the name lookup before it reaches the event's Trigger; a positioned one then sets the
 * voice's place and gain. The camera frame behind that gain must be fed in beforehand, since it is
 * read at the moment of the play.
 */
#include "audio/AudioEngine.h"

#include "audio/SoundManager.h"
#include "engine/XmlValue.h"

#include <AL/al.h>
#include <cmath>
#include <tinyxml.h>

CAudioEngine& CAudioEngine::GetInstance()
{
    // Never deleted, so no destructor runs at process exit; Shutdown is what empties it.
    static CAudioEngine* instance = new CAudioEngine();
    return *instance;
}

bool CAudioEngine::Initialize(const TiXmlElement* section)
{
    if (!section)
        return true;

    for (const TiXmlElement* e = section->FirstChildElement("PitchProfile"); e;
         e = e->NextSiblingElement("PitchProfile"))
    {
        const char* id = e->Attribute("id");
        if (!id || !*id)
            continue;
        std::unique_ptr<CPitchProfile> profile(new CPitchProfile());
        profile->Parse(e);
        // The map borrows, the vector owns. Moving the unique_ptr leaves the object where it is,
        // so this pointer stays good. With a repeated id the later profile takes the name.
        m_pitchProfilesByName[id] = profile.get();
        m_pitchProfiles.push_back(std::move(profile));
    }

    // Aliases wait until every event of this section is read, so that a
    // redirect may name an event defined further down. Sorted by alias id;
    // of two aliases with one id the later wins.
    std::multimap<std::string, std::string> aliases;
    for (const TiXmlElement* e = section->FirstChildElement("SoundEvent"); e;
         e = e->NextSiblingElement("SoundEvent"))
    {
        const char* id = e->Attribute("id");
        const char* redirect = e->Attribute("redirect");
        if (id && *id && redirect && *redirect)
        {
            aliases.insert(std::make_pair(std::string(id), std::string(redirect)));
            continue;
        }
        std::unique_ptr<CSoundEvent> event(new CSoundEvent(*this, CSoundManager::GetInstance()));
        event->Parse(e);
        // An event without an id is still kept and updated, but no name leads to it.
        if (!event->GetId().empty())
            m_eventsByName[event->GetId()] = event.get();
        m_events.push_back(std::move(event));
    }
    for (const auto& alias : aliases)
    {
        // An alias may point to another whose id sorts before it: with a to shot and b to a, b
        // finds shot. An unknown target changes nothing.
        auto target = m_eventsByName.find(alias.second);
        if (target != m_eventsByName.end())
            m_eventsByName[alias.first] = target->second;
    }

    m_cameraFrameGainFloor = XmlQueryFloatAttribute(section, "camframegain_floor", m_cameraFrameGainFloor);
    m_cameraFrameFalloff = XmlQueryFloatAttribute(section, "camframegain_falloff_k", m_cameraFrameFalloff);
    return true;
}

const CPitchProfile& CAudioEngine::GetPitchProfile(const std::string& name) const
{
    static const CPitchProfile* empty = new CPitchProfile();
    auto it = m_pitchProfilesByName.find(name);
    return it != m_pitchProfilesByName.end() ? *it->second : *empty;
}

void CAudioEngine::Shutdown()
{
    m_eventsByName.clear();
    m_events.clear();
    m_pitchProfilesByName.clear();
    m_pitchProfiles.clear();
}

CSoundEvent* CAudioEngine::FindEvent(const std::string& name) const
{
    auto it = m_eventsByName.find(name);
    return it != m_eventsByName.end() ? it->second : nullptr;
}

SoundHandle CAudioEngine::PlaySoundEvent(const std::string& name)
{
    if (m_playObserver)
        m_playObserver(name);
    if (m_muted)
        return SoundHandle();
    CSoundEvent* event = FindEvent(name);
    if (!event)
        return SoundHandle();
    return event->Trigger();
}

SoundHandle CAudioEngine::PlaySoundEventAt(const std::string& name, const vect2f& position)
{
    if (m_playObserver)
        m_playObserver(name);
    if (m_muted)
        return SoundHandle();
    CSoundEvent* event = FindEvent(name);
    if (!event)
        return SoundHandle();
    SoundHandle handle = event->Trigger();
    if (handle)
    {
        handle->SetPosition(position);
        // Worked out once, for the frame as the sound starts; nothing here revises it when the
        // camera moves.
        if (event->HasFrameFalloff())
            handle->SetGainFactor(CSoundHandle::GF_CAMERA_FRAME, GetCameraFrameGain(position));
    }
    return handle;
}

void CAudioEngine::StopAllSounds()
{
    CSoundManager::GetInstance().StopAll();
}

void CAudioEngine::SetListenerPosition(const vect2f& position, float height)
{
    alListener3f(AL_POSITION, position.x, position.y, height);
}

void CAudioEngine::SetCameraFrame(float minX, float maxX, float minY, float maxY)
{
    m_cameraFrame[0] = minX;
    m_cameraFrame[1] = maxX;
    m_cameraFrame[2] = minY;
    m_cameraFrame[3] = maxY;
}

float CAudioEngine::GetCameraFrameGain(const vect2f& position) const
{
    float dx = 0.0f;
    if (position.x < m_cameraFrame[0])
        dx = m_cameraFrame[0] - position.x;
    else if (position.x > m_cameraFrame[1])
        dx = position.x - m_cameraFrame[1];
    float dy = 0.0f;
    if (position.y < m_cameraFrame[2])
        dy = m_cameraFrame[2] - position.y;
    else if (position.y > m_cameraFrame[3])
        dy = position.y - m_cameraFrame[3];
    // With dx 18 and dy 24, d is 30; at the default falloff g is exp(-1), about 0.37, and a floor
    // of 0.2 lifts the result to about 0.49.
    const float d = std::sqrt(dx * dx + dy * dy);
    const float g = 1.0f / std::exp(m_cameraFrameFalloff * d);
    return g + (1.0f - g) * m_cameraFrameGainFloor;
}

void CAudioEngine::Update(int ms)
{
    // Walks the owners, not the names, so an event with aliases is ticked once.
    for (auto& event : m_events)
        event->Update(ms);
}
