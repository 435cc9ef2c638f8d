#include "ui/UIArrowGuide.h"

#include "render/GL.h"

#include <cmath>

namespace
{
constexpr float kHeadLength = 18.0f;
constexpr float kHeadHalfWidth = 10.0f;
constexpr float kShaftHalfWidth = 3.0f;
// The arrow slides back and forth along its line so the eye catches it.
constexpr float kNudge = 8.0f;
constexpr float kNudgePeriodMs = 600.0f;
} // namespace

CUIArrowGuide::CUIArrowGuide(CUIParent* parent) : CUIElement(parent) {}

void CUIArrowGuide::SetTimeLimit(int ms)
{
    m_timeLeft = ms > 0 ? ms : 0;
}

void CUIArrowGuide::Update(int dt)
{
    m_elapsed += dt;
    if (m_timeLeft >= 0 && IsVisible())
    {
        m_timeLeft -= dt;
        if (m_timeLeft <= 0)
        {
            m_timeLeft = 0;
            SetVisible(false);
        }
    }
    CUIElement::Update(dt);
}

void CUIArrowGuide::Draw()
{
    if (!IsVisible() || (m_target != nullptr && !m_target->IsVisible()))
        return;
    const vect2f line = m_end - m_start;
    const float length = std::sqrt(line.x * line.x + line.y * line.y);
    if (length < kHeadLength)
        return;
    const vect2f dir = line / length;
    const vect2f side(-dir.y, dir.x);
    const float phase = static_cast<float>(m_elapsed) / kNudgePeriodMs * 6.2831853f;
    const vect2f tip = m_end - dir * (kNudge * (0.5f + 0.5f * std::sin(phase)));
    const vect2f neck = tip - dir * kHeadLength;

    glDisable(GL_TEXTURE_2D);
    GetColour().ApplyGL();
    glBegin(GL_TRIANGLES);
    const vect2f s0 = m_start + side * kShaftHalfWidth;
    const vect2f s1 = m_start - side * kShaftHalfWidth;
    const vect2f n0 = neck + side * kShaftHalfWidth;
    const vect2f n1 = neck - side * kShaftHalfWidth;
    glVertex2f(s0.x, s0.y);
    glVertex2f(s1.x, s1.y);
    glVertex2f(n1.x, n1.y);
    glVertex2f(s0.x, s0.y);
    glVertex2f(n1.x, n1.y);
    glVertex2f(n0.x, n0.y);
    const vect2f h0 = neck + side * kHeadHalfWidth;
    const vect2f h1 = neck - side * kHeadHalfWidth;
    glVertex2f(h0.x, h0.y);
    glVertex2f(h1.x, h1.y);
    glVertex2f(tip.x, tip.y);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}
