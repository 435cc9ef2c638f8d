/*
 * Turns the state of a voice into OpenAL calls on its source. The gain heard is m_gain, which
 * fades move, times the separate factors, and a change to either writes the whole product again.
 * FadeOut with a positive time only sets a slope, which takes effect through repeated calls of
 * UpdateFade. On a detached handle the fields still change but no source is touched.
 */
#include "audio/SoundHandle.h"

#include <algorithm>

namespace
{
// Positioned voices keep full gain up to this distance from the listener.
constexpr float kReferenceDistance = 50.0f;
} // namespace

void CSoundHandle::SetPosition(const vect2f& position)
{
    if (!m_source)
        return;
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcef(m_source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSource3f(m_source, AL_POSITION, position.x, position.y, 0.0f);
}

void CSoundHandle::SetGainFactor(int index, float value)
{
    if (index < 0 || index >= GF_COUNT)
        return;
    m_factors[index] = value > 0.0f ? value : 0.0f;
    WriteGain();
}

void CSoundHandle::SetGain(float value)
{
    m_gain = value > 0.0f ? value : 0.0f;
    WriteGain();
}

void CSoundHandle::FadeOut(int ms)
{
    if (ms <= 0)
    {
        Stop();
        return;
    }
    // Gain 0.8 over 400 ms gives -2 per second, or 0.032 per 16 ms step. Taking the minimum keeps
    // the steeper slope, so a slower request cannot stretch a running fade.
    const float candidate = -m_gain * 1000.0f / static_cast<float>(ms);
    m_fadeSlope = std::min(m_fadeSlope, candidate);
}

void CSoundHandle::Stop()
{
    if (m_source)
        alSourceStop(m_source);
}

void CSoundHandle::SetPitch(float pitch)
{
    if (m_source)
        alSourcef(m_source, AL_PITCH, pitch);
}

void CSoundHandle::UpdateFade(int ms)
{
    m_gain += m_fadeSlope * static_cast<float>(ms) / 1000.0f;
    // The negated test also turns a NaN into 0.
    if (!(m_gain > 0.0f))
        m_gain = 0.0f;
    if (!m_source)
        return;
    // A gain of 0 ends the voice even when no fade was asked for, whereas a factor of 0 only mutes
    // it.
    if (m_gain <= 0.0f)
        alSourceStop(m_source);
    else
        WriteGain();
}

float CSoundHandle::GetAppliedGain() const
{
    float gain = m_gain;
    for (float factor : m_factors)
        gain *= factor;
    return gain;
}

void CSoundHandle::WriteGain()
{
    if (m_source)
        alSourcef(m_source, AL_GAIN, GetAppliedGain());
}
