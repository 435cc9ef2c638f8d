/*
 * Works out a moving trail of arrows between two points and draws it. No arrow is stored:
 * GetArrows derives each place and strength from the end points, the elapsed time and the
 * remaining lifetime, and Draw only turns and places the results. Update advances both clocks.
 */
#include "ui/UIArrowGuide.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

float Fraction(float value)
{
    return value - std::floor(value);
}
} // namespace

CUIArrowGuide::CUIArrowGuide(CUIParent* parent)
    : CUIElement(parent), m_sprite(CTextureManager::GetInstance().GetSprite("UIHilight_Arrow"))
{
}

void CUIArrowGuide::SetLifetime(int ms)
{
    // The final fade comes on top of the time asked for.
    m_lifetime = m_remaining = ms + m_fadeTime;
}

void CUIArrowGuide::ClearLifetime()
{
    m_lifetime = m_remaining = 0;
}

void CUIArrowGuide::Update(int dt)
{
    m_elapsed += dt;
    // Without a lifetime both values stay 0, so the test below needs m_lifetime to tell an expired
    // trail from an unlimited one.
    m_remaining = std::max(0, std::min(m_lifetime, m_remaining - dt));
    if (m_remaining == 0 && m_lifetime > 0)
        SetVisible(false);
}

std::vector<CUIArrowGuide::Arrow> CUIArrowGuide::GetArrows() const
{
    std::vector<Arrow> arrows;
    const vect2f line = m_to - m_from;
    const float length = line.Length();
    // Without a sprite height the arrows would never advance along the line.
    const float spacing = m_sprite ? m_sprite->GetHeight() * 0.5f : 0.0f;
    // Written as negated comparisons so that a NaN also ends here.
    if (!(length > 0.0f) || !(spacing > 0.0f))
        return arrows;
    // At 750 ms the phase is 0.5, so with a spacing of 16 the first arrow stands at 8. On a line
    // of 100 the last one stands at 88, and lastPhase is 0.75, the share of a spacing it still has
    // to go.
    const float phase = Fraction(static_cast<float>(m_elapsed) / kStepMs);
    const float first = spacing * phase;
    const float lastPhase = Fraction((length - first) / spacing);
    const float life = m_lifetime != 0 && m_remaining < m_fadeTime
                           ? static_cast<float>(m_remaining) / static_cast<float>(m_fadeTime)
                           : 1.0f;
    for (float along = first; along < length; along += spacing)
    {
        float factor = life;
        if (along == first)
            factor = life * phase;
        else if (along + spacing >= length)
            factor = life * lastPhase;
        arrows.push_back({along, factor});
    }
    return arrows;
}

void CUIArrowGuide::Draw()
{
    if (!IsVisible() || !m_linked.IsShown())
        return;
    const std::vector<Arrow> arrows = GetArrows();
    if (arrows.empty())
        return;
    const vect2f line = m_to - m_from;
    // A trail that is not empty implies a length above zero, so the division is defined.
    const vect2f direction = line / line.Length();
    float angle = std::atan2(line.y, line.x);
    // A full turn leaves the drawn direction unchanged: -90 degrees becomes 270.
    if (line.y <= 0.0f)
        angle += 2.0f * kPi;
    const float degrees = angle * 180.0f / kPi;
    const CColour colour = GetColour();
    for (const Arrow& arrow : arrows)
    {
        glPushMatrix();
        const vect2f at = m_from + direction * arrow.along;
        glTranslatef(at.x, at.y, 0.0f);
        glRotatef(degrees, 0.0f, 0.0f, 1.0f);
        (colour * arrow.factor).ApplyGL();
        m_sprite->DrawPixelAligned();
        glPopMatrix();
    }
}
