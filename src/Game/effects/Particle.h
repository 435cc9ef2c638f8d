#pragma once

#include "engine/Colour.h"
#include "engine/Vect2f.h"

class CSprite;

// One keyframe of a particle: the values the particle eases towards, and how
// long (ms) and with which easing power it takes to reach the next keyframe.
struct CParticleKeyframe
{
    vect2f velocity;    // world units per second
    float spin = 0.0f;  // degrees per second
    float scale = 0.0f; // size factor; the sprite is drawn at scale / 15 of its extents
    CColour colour = CColour(0.0f, 0.0f, 0.0f, 1.0f);
    float duration = 0.0f; // ms from this keyframe to the next
    float exponent = 1.0f; // easing power on the segment fraction; 1 is linear
};

// One particle of a particle system: a plain value (no entity, owns nothing;
// the sprite belongs to the texture manager). Velocity, spin, scale and
// colour ease from keyframe to keyframe; position and angle are only ever
// integrated. It dies on reaching its last keyframe, so it lives the sum of
// every duration but the last one's.
class CParticle
{
public:
    static constexpr int kMaxKeyframes = 5;

    // sprite: never null (a failed lookup yields the empty sprite).
    explicit CParticle(const CSprite* sprite);

    // Appends a keyframe; the first also sets the current values. More than
    // kMaxKeyframes are dropped, so a mistaken emitter cannot write past the
    // record.
    void AddKeyframe(const vect2f& velocity, float spin, float scale, const CColour& colour, float duration,
                     float exponent);
    // The current velocity, spin, scale and colour from the keyframes.
    void Interpolate();
    // Advances by dt ms: moves through the segments, eases, then integrates
    // position and angle. Dead particles still move with their last keyframe.
    void Advance(float dt);
    bool IsDead() const { return m_keyframeIndex + 1 >= m_keyframeCount; }

    const CSprite* sprite;
    vect2f position;
    vect2f velocity;
    float angle = 0.0f;
    float spin = 0.0f;
    float scale = 1.0f;
    CColour colour = CColour(0.0f, 0.0f, 0.0f, 1.0f);
    float segmentTime = 0.0f;
    // Order for CParticleSystem::SortParticles; nothing else reads it.
    float sortKey = 0.0f;

    int GetKeyframeCount() const { return m_keyframeCount; }
    int GetKeyframeIndex() const { return m_keyframeIndex; }
    const CParticleKeyframe& GetKeyframe(int index) const { return m_keyframes[index]; }

private:
    int m_keyframeCount = 0;
    int m_keyframeIndex = 0;
    CParticleKeyframe m_keyframes[kMaxKeyframes];
};
