#include "effects/Silhouette.h"

#include "render/ShaderManager.h"

#include <cmath>

CSilhouette::CSilhouette(IEntityWorld* world, CEntity* source, int lifetimeMs)
    : CEntity(world), m_total(lifetimeMs), m_remaining(lifetimeMs)
{
    SetTeam(TEAM_NONE);
    // Effects stay out of the grid: area queries never see them.
    SetFlag(false, EF_IN_GRID);
    if (source)
    {
        SetDrawLayer(source->GetDrawLayer());
        CopyAnimationFrom(source);
        m_animation.Freeze();
        m_pos = source->GetPos();
        m_angle = source->GetAngle();
    }
    // Looked up per after-image, not kept: the program is reloaded with the
    // shaders (a detail change), and an old pointer would dangle.
    SetShaderProgram(CShaderManager::GetInstance().GetProgram("Silhouette"));
}

void CSilhouette::SetColour(const CColour& colour)
{
    m_base = colour;
    CEntity::SetColour(colour);
}

void CSilhouette::SetAnimation(const CAnimationPlayer& state)
{
    m_animation = state;
    m_animation.Freeze();
}

void CSilhouette::Update(int dt)
{
    m_remaining -= dt;
    if (m_remaining <= 0)
    {
        m_remaining = 0;
        Kill();
    }
    // A lifetime of 0 is over at once: nothing left to show.
    const float left = m_total > 0 ? static_cast<float>(m_remaining) / m_total : 0.0f;
    CEntity::SetColour(m_base * std::pow(left, m_exponent));
    CEntity::Update(dt);
}
