#include "effects/AnimationEffect.h"

#include "engine/ColourManager.h"
#include "engine/Log.h"
#include "render/Animation.h"
#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "world/core/EntityWorld.h"

#include <algorithm>
#include <cmath>

namespace
{
// The outer radius keeps a margin over the animation's own, so that a frame
// is not culled while its edge is still on screen.
constexpr float kOuterRadiusMargin = 1.2f;
// A tiny grading would make a step longer than an int holds; no animation
// frame is anywhere near this long.
constexpr float kMaxGradedStepMs = 1.0e6f;
} // namespace

CAnimationEffect::CAnimationEffect(IEntityWorld* world, const vect2f& position, float angleDegrees,
                                   const std::string& animation, const std::string& colourName)
    : CEntity(world)
{
    m_drawLayer = kDrawLayer;
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    SetAnimationByName(animation, true);
    m_colour = CColourManager::GetInstance().GetColour(colourName);
    m_angle = angleDegrees;
    m_pos = position;
    UpdateOuterRadius();
}

CAnimationEffect* CAnimationEffect::SetTimeGrading(float grading)
{
    if (grading > 0.0f && std::isfinite(grading))
        m_timeGrading = grading;
    else
        CLog::GetInstance().Printf("Animation effect %s: time grading %g refused, kept %g", m_id.c_str(),
                                   static_cast<double>(grading), static_cast<double>(m_timeGrading));
    return this;
}

CAnimationEffect* CAnimationEffect::SetScale(float scale)
{
    m_scale = scale;
    UpdateOuterRadius();
    return this;
}

CAnimationEffect* CAnimationEffect::SetAngularVelocity(float degreesPerSecond)
{
    m_angularVelocity = degreesPerSecond;
    return this;
}

CAnimationEffect* CAnimationEffect::SetColour(const CColour& colour)
{
    m_colour = colour;
    return this;
}

void CAnimationEffect::UpdateOuterRadius()
{
    const CAnimation* animation = m_animation.GetAnimation();
    const float radius = animation ? animation->GetRadius() : 0.0f;
    const float base = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    m_cullRadius = radius * base * m_scale * kOuterRadiusMargin;
}

void CAnimationEffect::Update(int dt)
{
    if (m_animation.IsFinished())
        Kill();
    const float graded = std::min(static_cast<float>(dt) / m_timeGrading, kMaxGradedStepMs);
    CEntity::Update(static_cast<int>(graded));
    m_angle += m_angularVelocity * static_cast<float>(dt) / 1000.0f;
}

void CAnimationEffect::Draw()
{
    if (!m_animation.HasFrames())
        return;
    const float base = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    m_program->Use();
    glPushMatrix();
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    m_colour.ApplyGL();
    m_animation.DrawScaled(base * m_scale);
    glPopMatrix();
    CShaderProgram::UseNone();
}
