#pragma once

#include "effects/ParticleSystem.h"
#include "engine/Preferences.h"
#include "render/Sprite.h"

#include <functional>

// Sets the particle detail for one test and puts the player's back after.
class CDetailScope
{
public:
    explicit CDetailScope(float detail) : m_saved(Preferences::GetInstance().GetParticlesDetail())
    {
        Preferences::GetInstance().SetParticlesDetail(detail);
    }
    ~CDetailScope() { Preferences::GetInstance().SetParticlesDetail(m_saved); }
    CDetailScope(const CDetailScope&) = delete;
    CDetailScope& operator=(const CDetailScope&) = delete;

private:
    float m_saved;
};

// How many particles of the system pass the test.
inline int CountParticles(const CParticleSystem& system, const std::function<bool(const CParticle&)>& test)
{
    int count = 0;
    for (size_t i = 0; i < system.GetParticles().GetSize(); ++i)
        count += test(system.GetParticles()[i]) ? 1 : 0;
    return count;
}

inline int CountParticlesOf(const CParticleSystem& system, const CSprite* sprite)
{
    return CountParticles(system, [sprite](const CParticle& p) { return p.sprite == sprite; });
}

inline int CountWithKeyframes(const CParticleSystem& system, int keyframes)
{
    return CountParticles(system,
                          [keyframes](const CParticle& p) { return p.GetKeyframeCount() == keyframes; });
}

// The ms a particle lives: every segment but the last.
inline float LifeOf(const CParticle& p)
{
    float life = 0.0f;
    for (int i = 0; i + 1 < p.GetKeyframeCount(); ++i)
        life += p.GetKeyframe(i).duration;
    return life;
}
