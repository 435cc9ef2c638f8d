/*
 * Ages a text in milliseconds and derives its rise and its fade from the share of life left.
 * Update advances the offset and the countdown, and Draw reads both to place and tint the mesh at
 * the projected world point.
 */
#include "ui/UIFloatingText.h"

#include "render/GL.h"

#include <cmath>
#include <utility>

CUIFloatingText::CUIFloatingText(CUIParent* parent, WorldToScreen worldToScreen, const vect2f& worldPosition,
                                 const std::string& fontId, const std::string& text)
    : CUIElement(parent), m_worldToScreen(std::move(worldToScreen)), m_worldPosition(worldPosition),
      m_textMesh(fontId, text, 0)
{
    SetLayer(0);
}

void CUIFloatingText::Update(int dt)
{
    // The share is taken before the countdown, so the first step runs at full speed: 16 ms rises
    // 0.64 pixels.
    const float t = static_cast<float>(m_remaining) / static_cast<float>(m_duration);
    // 40 pixels a second at first, slowing to rest.
    m_offset.y += t * t * (static_cast<float>(dt) / 1000.0f) * 40.0f;
    m_remaining -= dt;
    if (m_remaining <= 0)
    {
        m_remaining = 0;
        Remove();
    }
}

float CUIFloatingText::GetAlpha() const
{
    // The tenth power holds alpha near 0.999 at half time, then drops it to about 0.65 with a
    // tenth of the life left.
    const float x = 1.0f - static_cast<float>(m_remaining) / static_cast<float>(m_duration);
    return 1.0f - std::pow(x, 10.0f);
}

vect2f CUIFloatingText::GetScreenPosition() const
{
    // Only the projected point is floored; the offset is added afterwards, so the rise can move by
    // fractions of a pixel.
    vect2f p = m_worldToScreen(m_worldPosition) - m_textMesh.GetBounds().GetCentre();
    p.Floor();
    return p + m_offset;
}

void CUIFloatingText::Draw()
{
    // GetScreenPosition calls the function untested, and an empty std::function throws, so the
    // test has to come first.
    if (!IsVisible() || !m_worldToScreen)
    {
        return;
    }
    const vect2f p = GetScreenPosition();
    const float alpha = GetAlpha();
    const CColour colour = GetColour();
    glPushMatrix();
    glTranslatef(p.x, p.y, 0.0f);
    CColour(colour.r * alpha, colour.g * alpha, colour.b * alpha, colour.a * alpha).ApplyGL();
    m_textMesh.Draw();
    glPopMatrix();
}
