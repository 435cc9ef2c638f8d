/*
 * Holds one wrapped text with a point, an anchor and a countdown, and draws them as a fading box.
 * Show restarts the countdown, Update runs it down, and Draw takes its opacity from what remains.
 * The rectangle is not stored: GetBox works it out from the mesh's bounds each time, so drawing,
 * the off-screen test and KeepOnScreen agree on it. KeepOnScreen has to follow Show and SetAnchor,
 * because it shifts the point according to the box they produce.
 */
#include "ui/TooltipBox.h"

#include "engine/Colour.h"
#include "engine/GameState.h"
#include "render/GL.h"
#include "render/GLDraw.h"

#include <cmath>

CTooltipBox::CTooltipBox(CGameState* owner) : m_owner(owner)
{
    Clear();
}

void CTooltipBox::Clear()
{
    m_fadeRemaining = 0;
    m_position = vect2f();
    // The mesh keeps its last layout; Draw goes by the empty text and the spent countdown.
    m_text.clear();
    m_anchor = vect2f();
}

void CTooltipBox::Show(const std::string& text, float x, float y)
{
    m_position.Set(x, y);
    m_fadeRemaining = m_fadeTime;
    m_text = text;
    m_anchor = vect2f();
    // Laid out here because GetBox measures the mesh. The wrap width is 320 - 2 * 12 = 296.
    m_textMesh.SetText("TooltipFont", m_text, GetWrapWidth());
}

void CTooltipBox::Update(int dt)
{
    m_fadeRemaining -= dt;
    if (m_fadeRemaining < 0)
    {
        m_fadeRemaining = 0;
    }
    else if (m_fadeRemaining > m_fadeTime)
    {
        m_fadeRemaining = m_fadeTime;
    }
}

float CTooltipBox::GetAlpha() const
{
    return m_fadeTime > 0 ? float(m_fadeRemaining) / float(m_fadeTime) : 0.0f;
}

void CTooltipBox::GetBox(float& x0, float& y0, float& width, float& height) const
{
    const rectf b = m_textMesh.GetBounds();
    width = (b.maxX - b.minX) + 2.0f * kMargin;
    height = (b.maxY - b.minY) + 2.0f * kMargin;
    // With the point at x 200 and a width of 100, anchor 0 puts the left edge at 150 and anchor 1
    // at 200. Rounding down keeps the box on whole pixels.
    x0 = std::floor(m_position.x - width / 2.0f + m_anchor.x * width / 2.0f);
    y0 = std::floor(m_position.y - height / 2.0f + m_anchor.y * height / 2.0f);
}

rectf CTooltipBox::GetScreenRect() const
{
    float x0 = 0.0f, y0 = 0.0f, width = 0.0f, height = 0.0f;
    GetBox(x0, y0, width, height);
    return rectf(x0, x0 + width, y0, y0 + height);
}

bool CTooltipBox::IsOffScreen() const
{
    const rectf r = GetScreenRect();
    return r.minX < 0.0f || r.maxX > float(m_owner->GetScreenWidth()) || r.minY < 0.0f ||
           r.maxY > float(m_owner->GetScreenHeight());
}

void CTooltipBox::KeepOnScreen()
{
    const rectf r = GetScreenRect();
    const float sw = float(m_owner->GetScreenWidth());
    const float sh = float(m_owner->GetScreenHeight());
    if (r.minX < 0.0f)
    {
        // An overhang is negative here, so subtracting moves the box right: a left edge at -20
        // shifts by 25 and ends at 5.
        m_position.x -= r.minX - kScreenMargin;
    }
    if (r.maxX > sw)
    {
        m_position.x -= r.maxX - sw + kScreenMargin;
    }
    if (r.minY < 0.0f)
    {
        m_position.y -= r.minY - kScreenMargin;
    }
    if (r.maxY > sh)
    {
        m_position.y -= r.maxY - sh + kScreenMargin;
    }
}

void CTooltipBox::Draw()
{
    const float a = GetAlpha();
    if (a <= 0.0f || m_text.empty())
    {
        return;
    }
    float x0 = 0.0f, y0 = 0.0f, width = 0.0f, height = 0.0f;
    GetBox(x0, y0, width, height);
    const rectf box(0.0f, width, 0.0f, height);
    glPushMatrix();
    glTranslatef(x0, y0, 0.0f);
    // Premultiplied: every channel carries the strength.
    CColour(0.0f, 0.0f, 0.0f, 0.7f * a).ApplyGL();
    DrawRect(box, true);
    CColour(0.9f * a, 0.9f * a, 0.9f * a, a).ApplyGL();
    DrawRectFrame(box, -2.0f);
    CColour(0.5f * a, 0.5f * a, 0.5f * a, a).ApplyGL();
    DrawRectFrame(box, 1.0f);
    // The text's top-left corner kMargin inside the box's top-left corner.
    const rectf b = m_textMesh.GetBounds();
    glTranslatef(kMargin - b.minX, height - kMargin - b.maxY, 0.0f);
    CColour(a, a, a, a).ApplyGL();
    m_textMesh.Draw();
    glPopMatrix();
}
