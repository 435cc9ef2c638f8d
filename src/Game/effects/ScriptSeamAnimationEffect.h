#pragma once

#include "world/Entity.h"

namespace seam
{
// Stand-in for the one-shot animation effect until the visual effects exist:
// it keeps what a script sets, for the effect to play once it is real. Each
// setter returns the effect, so calls chain. It lives in the namespace seam
// so that the real class can take its plain name. The real class replaces
// this one in the registration in EffectScriptClasses.cpp and this file goes.
class CAnimationEffect : public CEntity
{
public:
    using CEntity::CEntity;

    // Degrees per second.
    CAnimationEffect* SetAngularVelocity(float degreesPerSecond)
    {
        m_angularVelocity = degreesPerSecond;
        return this;
    }
    CAnimationEffect* SetScale(float scale)
    {
        m_scale = scale;
        return this;
    }
    // The animation's playing speed: 1 is as drawn.
    CAnimationEffect* SetTimeGrading(float grading)
    {
        m_timeGrading = grading;
        return this;
    }

    float GetAngularVelocity() const { return m_angularVelocity; }
    float GetScale() const { return m_scale; }
    float GetTimeGrading() const { return m_timeGrading; }

private:
    float m_angularVelocity = 0.0f;
    float m_scale = 1.0f;
    float m_timeGrading = 1.0f;
};
} // namespace seam
