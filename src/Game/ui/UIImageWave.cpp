/*
 * Animates a soft ring from one countdown: the inner radius and band width grow with the time
 * spent while the colour fades with the time left. Update removes the wave at zero.
 */
#include "ui/UIImageWave.h"

#include "render/GL.h"
#include "render/GLDraw.h"

#include <cmath>

CUIImageWave::CUIImageWave(CUIParent* parent) : CUIElement(parent) {}

void CUIImageWave::Update(int dt)
{
    m_remaining -= dt;
    if (m_remaining <= 0)
    {
        m_remaining = 0;
        Remove();
    }
}

float CUIImageWave::GetFade() const
{
    const float t = static_cast<float>(m_remaining) / static_cast<float>(m_duration);
    // Halfway through, with 750 ms left, the factor is already down to 0.25.
    return t * t;
}

float CUIImageWave::GetInnerRadius() const
{
    const float c = 1.0f - static_cast<float>(m_remaining) / static_cast<float>(m_duration);
    // Halfway at scale 1 this adds 3.25 to the start radius.
    return 13.0f * c * m_scale * 0.5f + m_radius;
}

float CUIImageWave::GetBandWidth() const
{
    const float c = 1.0f - static_cast<float>(m_remaining) / static_cast<float>(m_duration);
    // The band grows from 0 to 78 whatever the scale, much faster than the inner radius at scale
    // 1.
    return 6.0f * 13.0f * c;
}

void CUIImageWave::Draw()
{
    if (!IsVisible() || !IsTargetShown())
    {
        return;
    }
    const float fade = GetFade();
    const CColour base = GetColour();
    glPushMatrix();
    glTranslatef(std::floor(m_position.x), std::floor(m_position.y), 0.0f);
    DrawSoftRing(GetInnerRadius(), GetBandWidth(), 1.0f,
                 CColour(base.r * fade, base.g * fade, base.b * fade, base.a * fade));
    glPopMatrix();
}
