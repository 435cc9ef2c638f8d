#pragma once

#include "audio/PitchProfile.h"
#include "audio/SoundEvent.h"
#include "audio/SoundHandle.h"
#include "engine/Vect2f.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TiXmlElement;

// The one way the game makes a sound effect: play a named sound event, at a
// world position or not, under the event's rules (CSoundEvent), and get a
// handle to the voice, empty when nothing started. Music is CMusicPlayer's.
// One instance for the process; main thread only (the loader thread reads
// sections while the per-step ticks are paused).
class CAudioEngine
{
public:
    // The camera-frame gain until a section sets its own.
    static constexpr float kDefaultFrameGainFloor = 0.2f;
    static constexpr float kDefaultFrameFalloff = 1.0f / 30.0f; // per world unit

    static CAudioEngine& GetInstance();

    // --- start-up and shutdown ---
    static const char* GetSoundEventsSectionName() { return "SoundEvents"; }
    // Reads a "SoundEvents" section: pitch profiles, events, then aliases.
    // Called for the preload and the resources manifests. Always true.
    bool Initialize(const TiXmlElement* section);
    // The profile of that name, or a shared empty one.
    const CPitchProfile& GetPitchProfile(const std::string& name) const;
    // Forgets every event and profile (the buffers are the sound manager's).
    // The camera-frame floor and falloff stay as the sections set them.
    void Shutdown();

    // --- playing ---
    // Heard centred, without distance attenuation.
    SoundHandle PlaySoundEvent(const std::string& name);
    // Heard from a world position, scaled by the camera-frame gain unless the
    // event turns frame falloff off.
    SoundHandle PlaySoundEventAt(const std::string& name, const vect2f& position);
    // Told every name asked for through PlaySoundEvent and PlaySoundEventAt,
    // before muting or a missing event can drop it: what the game meant to
    // play, for tests of widgets and units that play sounds. Empty to stop.
    void SetPlayObserver(std::function<void(const std::string&)> observer)
    {
        m_playObserver = std::move(observer);
    }
    // While muted every play returns empty and consumes no event state. The
    // game world mutes while it builds a level on the loading thread.
    void SetMuted(bool muted) { m_muted = muted; }
    bool IsMuted() const { return m_muted; }
    void StopAllSounds();

    // --- fed by the game world every step ---
    void SetListenerPosition(const vect2f& position, float height);
    // World units: min x, max x, min y, max y.
    void SetCameraFrame(float minX, float maxX, float minY, float maxY);
    // 1.0 inside the camera frame, falling towards the floor outside it.
    float GetCameraFrameGain(const vect2f& position) const;

    // Once per 16 ms step: the events' background-decay clocks.
    void Update(int ms);

    // The event registered under a name (aliases included), or null.
    CSoundEvent* FindEvent(const std::string& name) const;

private:
    CAudioEngine() = default;

    std::atomic<bool> m_muted{false};
    std::function<void(const std::string&)> m_playObserver;
    std::map<std::string, CSoundEvent*> m_eventsByName;
    std::vector<std::unique_ptr<CSoundEvent>> m_events;
    std::map<std::string, CPitchProfile*> m_pitchProfilesByName;
    std::vector<std::unique_ptr<CPitchProfile>> m_pitchProfiles;
    float m_cameraFrame[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_cameraFrameGainFloor = kDefaultFrameGainFloor;
    float m_cameraFrameFalloff = kDefaultFrameFalloff;
};
