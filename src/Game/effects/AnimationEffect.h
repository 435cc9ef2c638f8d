#pragma once

#include "world/core/Entity.h"

#include <string>

// A one-shot sprite animation played at a point in a named colour: blood,
// flame and poison puffs, smoke. It removes itself on the first update after
// its animation has played to the end (a looping one lives until something
// kills it). Its playback speed, size and spin can be changed, and every
// setter returns the effect so that calls chain, in C++ and in level scripts.
//
// The creator adds it to the world with AddEntity(effect, false): effects are
// never in the spatial grid. Main thread only.
class CAnimationEffect : public CEntity
{
public:
    static constexpr int kDrawLayer = 20;

    // An animation name that is not registered leaves nothing to play: the
    // effect draws nothing and dies on its first update. An unknown colour
    // name gives the colour table's default.
    CAnimationEffect(IEntityWorld* world, const vect2f& position, float angleDegrees,
                     const std::string& animation, const std::string& colourName);

    // 2 plays at half speed. A grading that is not positive and finite is
    // refused (logged) and the old one kept: the animation would run
    // backwards or not at all, and never end.
    CAnimationEffect* SetTimeGrading(float grading);
    // On top of the world's base sprite scale; the outer radius follows.
    CAnimationEffect* SetScale(float scale);
    // Degrees per second, on the real step whatever the grading.
    CAnimationEffect* SetAngularVelocity(float degreesPerSecond);
    CAnimationEffect* SetColour(const CColour& colour);

    float GetTimeGrading() const { return m_timeGrading; }
    float GetScale() const { return m_scale; }
    float GetAngularVelocity() const { return m_angularVelocity; }

    // Kills the effect when the animation has finished (it is still drawn
    // until the world removes it at the end of the step), then advances it by
    // dt / grading, truncated, and turns it by its spin.
    void Update(int dt) override;
    // The current frame at base sprite scale x scale, in the entity's colour
    // and shader program.
    void Draw() override;

private:
    void UpdateOuterRadius();

    float m_timeGrading = 1.0f;
    float m_scale = 1.0f;
    float m_angularVelocity = 0.0f;
};
