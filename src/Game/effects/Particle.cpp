/*
 * Runs one particle through its list of keyframes. AddKeyframe fills the list, Advance moves the
 * time within the current segment and steps to the next one, and Interpolate turns that time into
 * current values, which Advance then integrates into position and angle.
 */
#include "effects/Particle.h"

#include <cmath>

CParticle::CParticle(const CSprite* sprite_) : sprite(sprite_) {}

void CParticle::AddKeyframe(const vect2f& velocity_, float spin_, float scale_, const CColour& colour_,
                            float duration, float exponent)
{
    if (m_keyframeCount >= kMaxKeyframes)
        return;
    CParticleKeyframe& key = m_keyframes[m_keyframeCount];
    key.velocity = velocity_;
    key.spin = spin_;
    key.scale = scale_;
    key.colour = colour_;
    key.duration = duration;
    key.exponent = exponent;
    // A particle drawn before its first Advance already has the first keyframe's look.
    if (m_keyframeCount == 0)
    {
        velocity = velocity_;
        spin = spin_;
        scale = scale_;
        colour = colour_;
    }
    ++m_keyframeCount;
}

void CParticle::Interpolate()
{
    // Past the last keyframe there is no segment left to blend, so its values hold.
    if (IsDead())
    {
        if (m_keyframeCount == 0)
            return;
        const CParticleKeyframe& last = m_keyframes[m_keyframeCount - 1];
        velocity = last.velocity;
        spin = last.spin;
        scale = last.scale;
        colour = last.colour;
        return;
    }
    const CParticleKeyframe& a = m_keyframes[m_keyframeIndex];
    const CParticleKeyframe& b = m_keyframes[m_keyframeIndex + 1];
    // A segment of no length is already at its end.
    float t = a.duration > 0.0f ? segmentTime / a.duration : 1.0f;
    // With exponent 2, half the segment's time gives t = 0.25, so the values are still three
    // quarters those of a.
    if (a.exponent != 1.0f)
        t = std::pow(t, a.exponent);
    const float s = 1.0f - t;
    velocity = a.velocity * s + b.velocity * t;
    spin = a.spin * s + b.spin * t;
    scale = a.scale * s + b.scale * t;
    colour.r = a.colour.r * s + b.colour.r * t;
    colour.g = a.colour.g * s + b.colour.g * t;
    colour.b = a.colour.b * s + b.colour.b * t;
    colour.a = a.colour.a * s + b.colour.a * t;
}

void CParticle::Advance(float dt)
{
    segmentTime += dt;
    // Exactly the duration stays in the segment (t = 1).
    while (m_keyframeIndex + 1 < m_keyframeCount && segmentTime > m_keyframes[m_keyframeIndex].duration)
    {
        // The rest carries over: with durations of 100 and 200, 130 ms ends 30 ms into the second
        // segment.
        segmentTime -= m_keyframes[m_keyframeIndex].duration;
        ++m_keyframeIndex;
    }
    Interpolate();
    // The velocity eased to the end of the step counts for the whole step.
    position += velocity * dt / 1000.0f;
    angle += spin * dt / 1000.0f;
}
