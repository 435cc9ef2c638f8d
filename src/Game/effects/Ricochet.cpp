/*
 * Plays one named animation at a fixed spot and angle, then removes itself. The name picks both
 * the animation and its tint, and drawing scales each frame by the animation's own progress, so no
 * separate timer is kept.
 */
#include "effects/Ricochet.h"

#include "effects/EffectLook.h"
#include "render/GL.h"
#include "render/ShaderProgram.h"
#include "world/core/EntityWorld.h"

#include <cmath>

namespace
{
constexpr int kDrawLayer = 21;
constexpr float kShrink = 0.7f;
} // namespace

float CRicochet::SizeAt(float progress)
{
    const float p2 = progress * progress;
    // The fourth power holds the size back from shrinking: halfway it is still 1 - 0.7 x 0.0625,
    // about 0.96.
    return 1.0f - kShrink * p2 * p2;
}

CRicochet::CRicochet(IEntityWorld* world, float x, float y, float angle, const char* name) : CEntity(world)
{
    // A std::string can't be built from a null pointer.
    const std::string look = name ? name : "";
    m_pos = vect2f(x, y);
    m_angle = angle;
    SetTeam(TEAM_NONE);
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    SetDrawLayer(kDrawLayer);
    SetAnimationByName(look, true);
    SetColour(EffectLook::Colour(look));
}

void CRicochet::Update(int dt)
{
    // An unknown animation has nothing to play: it is over at once.
    if (!m_animation.HasFrames() || m_animation.IsFinished())
        Kill();
    CEntity::Update(dt);
}

void CRicochet::Draw()
{
    if (!m_animation.HasFrames())
        return;
    const float scale = m_world ? m_world->GetBaseSpriteScale() : 1.0f;
    CShaderProgram::UseNone();
    glPushMatrix();
    // Moved first, then turned, so the flash rotates about its own position.
    glTranslatef(m_pos.x, m_pos.y, 0.0f);
    glRotatef(m_angle, 0.0f, 0.0f, 1.0f);
    m_colour.ApplyGL();
    m_animation.DrawScaled(scale * SizeAt(m_animation.GetProgress()));
    glPopMatrix();
}
