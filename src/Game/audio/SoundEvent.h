#pragma once

#include "audio/PitchProfile.h"
#include "audio/SoundHandle.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CAudioEngine;
class CSoundBuffer;
class CSoundManager;
class TiXmlElement;

// A named recipe for a short sound: variants to choose from, a pitch profile,
// and the rules that keep repeated plays from piling up: voice tokens that
// come back voicerefresh ms after use, a minimum wait after the last counted
// play, a play chance, and a background decay that quietens a long burst.
// Limits run on real milliseconds (SDL ticks); the decay clock runs on game
// steps. Built from a "SoundEvent" element by CAudioEngine; main thread only.
class CSoundEvent
{
public:
    // The engine that owns the event (its pitch profiles) and the manager
    // that loads and plays its sounds.
    CSoundEvent(CAudioEngine& engine, CSoundManager& sounds) : m_engine(engine), m_sounds(sounds) {}

    // Reads the attributes and loads each "sound" child's file. False without id.
    bool Parse(const TiXmlElement* element);

    // Decides whether this play sounds and starts the voice. Empty when the
    // rules refuse, the chance fails or no source could be had.
    SoundHandle Trigger();
    // The same at a given tick count (milliseconds), for callers that know it.
    SoundHandle Trigger(uint32_t now);
    // Advances the decay clock by one step.
    void Update(int ms);

    bool HasFrameFalloff() const { return m_frameFalloff; }
    // 1.0 without decay; tends to bg_floor as a burst of plays goes on.
    float GetBackgroundGain() const;

    const std::string& GetId() const { return m_id; }
    int GetVoiceTokens() const { return m_voiceTokens; }
    size_t CountVariants() const { return m_allVariants.size(); }
    size_t CountRemainingVariants() const { return m_remaining.size(); }
    float GetBusyTime() const { return m_busyTime; }
    bool GetNoRepeat() const { return m_noRepeat; }

private:
    CAudioEngine& m_engine;
    CSoundManager& m_sounds;
    std::string m_id;
    CPitchProfile m_pitchProfile;
    std::vector<const CSoundBuffer*> m_remaining;
    std::vector<const CSoundBuffer*> m_allVariants;
    std::deque<uint32_t> m_tokenReturnTimes;
    bool m_noRepeat = false;
    int m_voiceTokens = 1;
    int m_voiceRefresh = 0;
    int m_minPlayWait = 0;
    float m_playChance = 1.0f;
    float m_busyTime = 0.0f;
    float m_bgDecayK = 0.0f;
    int m_bgRecovery = 500;
    int m_recoveryCountdown = 0;
    float m_bgFloor = 1.0f;
    bool m_frameFalloff = true;
};
