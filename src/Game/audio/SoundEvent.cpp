/*
 * Starts a randomly chosen variant for each Trigger that passes the limits, and charges the play
 * against them. The minimum wait and the tokens are checked first, and a refusal there changes
 * nothing; a failed play chance comes later and is charged. Each counted play also restarts the
 * recovery countdown, which Update runs down. While it is above zero m_busyTime grows, and
 * GetBackgroundGain turns that time into the gain Trigger gives a new voice.
 */
#include "audio/SoundEvent.h"

#include "audio/AudioEngine.h"
#include "audio/SoundBuffer.h"
#include "audio/SoundManager.h"
#include "engine/Clock.h"
#include "engine/RandomGenerator.h"
#include "engine/XmlValue.h"

#include <cmath>
#include <tinyxml.h>

bool CSoundEvent::Parse(const TiXmlElement* element)
{
    const char* id = element->Attribute("id");
    m_id = id ? id : "";
    if (m_id.empty())
        return false;

    // An absent or non-numeric attribute keeps the default; decimals are read
    // by TinyXML's own query, which finds no number in "0x".
    m_voiceRefresh = XmlIntAttribute(element, "voicerefresh", m_voiceRefresh);
    m_voiceTokens = XmlIntAttribute(element, "voicecount", m_voiceTokens);
    m_minPlayWait = XmlIntAttribute(element, "minplaywait", m_minPlayWait);
    m_playChance = XmlQueryFloatAttribute(element, "playchance", m_playChance);
    m_bgFloor = XmlQueryFloatAttribute(element, "bg_floor", m_bgFloor);
    m_bgDecayK = XmlQueryFloatAttribute(element, "bg_decayK", m_bgDecayK);
    if (TextToIntIfNumber(element->Attribute("bg_recovery"), m_bgRecovery))
        m_recoveryCountdown = 0;

    if (element->Attribute("framefalloff"))
        m_frameFalloff = IsTrueText(element->Attribute("framefalloff"));
    if (IsTrueText(element->Attribute("norepeat")))
        m_noRepeat = true;

    const char* profile = element->Attribute("pitchprofile");
    if (profile && *profile)
        m_pitchProfile = m_engine.GetPitchProfile(profile);

    for (const TiXmlElement* e = element->FirstChildElement("sound"); e; e = e->NextSiblingElement("sound"))
    {
        const char* filePath = e->Attribute("filepath");
        if (!filePath)
            continue;
        // Each event loads its own buffer, even of a file another event names.
        CSoundBuffer* sound = m_sounds.LoadSound("", filePath);
        if (!sound)
            continue;
        sound->SetVolume(XmlQueryFloatAttribute(e, "volume", sound->GetVolume()));
        if (e->Attribute("loop"))
            sound->SetLoop(IsTrueText(e->Attribute("loop")));
        m_allVariants.push_back(sound);
    }
    m_remaining = m_allVariants;
    // A single variant cannot avoid repeating itself, so norepeat needs at least two.
    if (m_allVariants.size() < 2)
        m_noRepeat = false;
    // Without a first token Trigger would refuse forever, because tokens come back only from plays
    // already counted.
    if (m_voiceTokens < 1)
        m_voiceTokens = 1;
    return true;
}

SoundHandle CSoundEvent::Trigger()
{
    return Trigger(GetTicksMs());
}

SoundHandle CSoundEvent::Trigger(uint32_t now)
{
    if (m_remaining.empty())
        return SoundHandle();

    // With voicerefresh 1000 and minplaywait 200, a play at 5000 queues 6000, so earliest is 6000
    // + 200 - 1000 = 5200. With voicerefresh 0 nothing is queued and neither limit applies.
    if (!m_tokenReturnTimes.empty())
    {
        // The last queued time is the last counted play plus voicerefresh.
        const uint32_t earliest = m_tokenReturnTimes.back() + static_cast<uint32_t>(m_minPlayWait) -
                                  static_cast<uint32_t>(m_voiceRefresh);
        if (now < earliest)
            return SoundHandle();
        // The front is the oldest play. At most one token returns per call, which covers the one
        // this call may spend, and only after its time: one queued for 6000 returns at 6001.
        if (m_tokenReturnTimes.front() < now)
        {
            m_tokenReturnTimes.pop_front();
            ++m_voiceTokens;
        }
    }
    if (m_voiceTokens <= 0)
        return SoundHandle();

    CRandomGenerator& random = CRandomGenerator::GetPresentationInstance();
    const int i = random.GetRangeInt(0, static_cast<int>(m_remaining.size()) - 1);
    SoundHandle handle;
    if (m_playChance >= 1.0f || random.GetBool(m_playChance))
    {
        handle = m_remaining[i]->Play();
        if (handle)
        {
            handle->SetPitch(m_pitchProfile.NextShift());
            handle->SetGainFactor(CSoundHandle::GF_BACKGROUND_DECAY, GetBackgroundGain());
        }
    }

    // A refused chance or a missing source still counts as a play.
    m_recoveryCountdown = m_bgRecovery;
    if (m_voiceRefresh > 0)
    {
        --m_voiceTokens;
        m_tokenReturnTimes.push_back(now + static_cast<uint32_t>(m_voiceRefresh));
    }
    // Takes the drawn variant out until the others have had their turn: drawing A from A B C
    // leaves C B. After a refill the last one drawn may come up again at once.
    if (m_noRepeat)
    {
        m_remaining[i] = m_remaining.back();
        m_remaining.pop_back();
    }
    if (m_remaining.empty())
        m_remaining = m_allVariants;
    return handle;
}

void CSoundEvent::Update(int ms)
{
    // With bg_recovery 500 and 16 ms steps, a burst ends on the 32nd step after its last play;
    // plays closer together keep m_busyTime growing.
    m_recoveryCountdown -= ms;
    if (m_recoveryCountdown < 0)
        m_recoveryCountdown = 0;
    if (m_recoveryCountdown > m_bgRecovery)
        m_recoveryCountdown = m_bgRecovery;
    if (m_recoveryCountdown == 0)
        m_busyTime = 0.0f;
    else
        m_busyTime += static_cast<float>(ms);
}

float CSoundEvent::GetBackgroundGain() const
{
    if (m_bgDecayK == 0.0f)
        return 1.0f;
    // Falls from 1 towards bg_floor for a positive bg_decayK. With bg_decayK 1, floor 0.4 and 1000
    // ms busy, g is about 0.37 and the result 0.37 + 0.63 * 0.4, about 0.62.
    const float g = 1.0f / std::exp(m_bgDecayK * m_busyTime / 1000.0f);
    return g + (1.0f - g) * m_bgFloor;
}
