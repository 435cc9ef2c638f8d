#pragma once

#include "engine/Vect2f.h"

#include <AL/al.h>

#include <memory>

// The state of one sound-effect voice. The source pool keeps one shared
// reference while the voice plays; callers may keep shared or weak ones. Once
// the voice has ended (or its slot went to another voice, or the pool shut
// down) the handle is detached: source 0, and every operation is silent, so a
// stale handle can never touch someone else's voice. Main thread only.
class CSoundHandle
{
public:
    // Indices of the gain factors.
    enum GainFactor
    {
        GF_EFFECTS_VOLUME = 0,
        GF_BACKGROUND_DECAY = 1,
        GF_CAMERA_FRAME = 2,
        GF_COUNT = 3
    };

    explicit CSoundHandle(ALuint source) : m_source(source) {}

    // World position: the voice stops following the listener and is heard from
    // (x, y, 0) with a reference distance of 50.
    void SetPosition(const vect2f& position);
    // Factors and gain below 0 count as 0.
    void SetGainFactor(int index, float value);
    void SetGain(float value);
    // Fades to silence over ms from the current gain; a running steeper fade
    // wins. ms <= 0 stops at once. The per-step pass does the fading.
    void FadeOut(int ms);
    bool IsFadingOut() const { return m_fadeSlope < 0.0f; }
    void Stop();
    void SetPitch(float pitch);

    // Sound manager only: one step of the fade (stops the source at gain 0),
    // and cutting the voice loose from its source.
    void UpdateFade(int ms);
    void Detach() { m_source = 0; }

    bool IsAttached() const { return m_source != 0; }
    ALuint GetSource() const { return m_source; }
    float GetGain() const { return m_gain; }
    float GetGainFactor(int index) const { return m_factors[index]; }
    // gain x factor 0 x factor 1 x factor 2, in that order, as written to AL_GAIN.
    float GetAppliedGain() const;

private:
    void WriteGain();

    ALuint m_source = 0;
    float m_gain = 1.0f;
    float m_fadeSlope = 0.0f; // gain per second
    float m_factors[GF_COUNT] = {1.0f, 1.0f, 1.0f};
};

typedef std::shared_ptr<CSoundHandle> SoundHandle;
typedef std::weak_ptr<CSoundHandle> WeakSoundHandle;
