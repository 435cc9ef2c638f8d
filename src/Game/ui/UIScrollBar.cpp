/*
 * Keeps a slider's value as the position of its thumb and turns presses and drags into moves of
 * that thumb. A press on the thumb starts a drag and a press elsewhere on the track jumps the
 * thumb there; both ways of moving end in NotifyMoved. GetPosition works the value out from the
 * thumb and the track each time, so the track must be set before SetPosition, and setting it again
 * recentres the thumb. Drawing tiles the track, caps its ends and puts the thumb on top.
 */
#include "ui/UIScrollBar.h"

#include "audio/AudioEngine.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// x and y place the corner; s and t are fractions of the sprite's width and height.
struct TexturedCorner
{
    float x, y, s, t;
};

// One quad as a four-vertex strip, the texture fractions given per corner.
void DrawStrip(const CSprite* sprite, const TexturedCorner (&corners)[4])
{
    sprite->BindTexture();
    // The strip joins corners 0, 1, 2 and then 1, 2, 3, so callers give one side's two corners and
    // then the other side's in the same direction. Going round the outline instead would fold the
    // quad.
    glBegin(GL_TRIANGLE_STRIP);
    for (const TexturedCorner& c : corners)
    {
        // OpenGL attaches the current texture coordinate to a vertex when glVertex2f is called, so
        // it has to be set first.
        sprite->EmitTexCoord(c.s, c.t);
        glVertex2f(c.x, c.y);
    }
    glEnd();
}
} // namespace

CUIScrollBar::CUIScrollBar(CUIParent* parent)
    : CUIElement(parent), m_thumbSprite(CTextureManager::GetInstance().GetSprite("ScrollBarThumb")),
      m_middleSprite(CTextureManager::GetInstance().GetSprite("ScrollBarMiddle")),
      m_endSprite(CTextureManager::GetInstance().GetSprite("ScrollBarEnd"))
{
}

void CUIScrollBar::SetRect(const rectf& rect)
{
    m_rect = rect;
    m_thumbPos = rect.GetCentre();
}

void CUIScrollBar::SetPosition(float value)
{
    const float v = Clamp(value, 0.0f, 1.0f);
    m_thumbPos = m_rect.GetCentre();
    if (m_vertical)
    {
        // y points up and value 0 is the top, so 0 maps to maxY. On a track from 100 to 300, 0.25
        // gives 0.75 * 300 + 0.25 * 100 = 250.
        m_thumbPos.y = (1.0f - v) * m_rect.maxY + v * m_rect.minY;
    }
    else
    {
        m_thumbPos.x = (1.0f - v) * m_rect.minX + v * m_rect.maxX;
    }
}

float CUIScrollBar::GetPosition() const
{
    if (m_vertical)
    {
        const float length = m_rect.maxY - m_rect.minY;
        // Undoes SetPosition: on a track from 100 to 300, y 250 gives 1 - 150 / 200 = 0.25. The
        // length test comes first to avoid a division by zero.
        return length == 0.0f ? 0.5f : 1.0f - Clamp((m_thumbPos.y - m_rect.minY) / length, 0.0f, 1.0f);
    }
    const float length = std::fabs(m_rect.maxX - m_rect.minX);
    return length == 0.0f ? 0.5f : Clamp((m_thumbPos.x - m_rect.minX) / length, 0.0f, 1.0f);
}

rectf CUIScrollBar::GetThumbRect() const
{
    rectf thumb;
    thumb.SetCentred(m_thumbPos, m_thumbSprite->GetWidth(), std::fabs(m_thumbSprite->GetHeight()));
    return thumb;
}

void CUIScrollBar::NotifyMoved()
{
    const float value = GetPosition();
    // The tick follows the thumb at most once per hundredth of the range, so a
    // slow drag does not rattle; the event still goes out on every move.
    if (std::fabs(value - m_lastSoundValue) > 0.01f)
    {
        CAudioEngine::GetInstance().PlaySoundEvent("UIScrollbarMoved");
        // Stored only when the tick plays, so small steps add up: after a tick at 0.500, a move to
        // 0.506 is silent and one to 0.512 ticks again.
        m_lastSoundValue = value;
    }
    ReportEvent(UIE_ONMOUSEMOVE);
}

bool CUIScrollBar::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || button != 0)
    {
        return false;
    }
    // A release ends the drag wherever the pointer is, because it may have left the thumb and the
    // track by then.
    if (!pressed)
    {
        m_dragging = false;
    }
    else if (GetThumbRect().Contains(point))
    {
        m_dragging = true;
        // Keeps the spot where the thumb was grabbed, so that it does not jump to centre itself
        // under the pointer. A thumb at y 200 grabbed at 195 gives 5, and a pointer at 215 then
        // puts it at 220.
        m_dragOffset = m_thumbPos - point;
        CAudioEngine::GetInstance().PlaySoundEvent("UIMenuClick");
    }
    else if (m_rect.Contains(point))
    {
        // Only the coordinate along the track changes, and it needs no clamp because the point
        // lies inside the track. This does not start a drag.
        if (m_vertical)
        {
            m_thumbPos.y = point.y;
        }
        else
        {
            m_thumbPos.x = point.x;
        }
        NotifyMoved();
    }
    return false;
}

bool CUIScrollBar::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    const bool before = m_hover || m_dragging;
    // A drag counts as hovering, so a pointer that slips off the thumb reports no onmouseout while
    // the drag lasts.
    m_hover = GetThumbRect().Contains(point) || m_dragging;
    if (m_hover != before)
    {
        ReportEvent(m_hover ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT);
    }
    if (!m_dragging)
    {
        return false;
    }
    if (m_vertical)
    {
        // The pointer may run past the end of the track during a drag; the clamp stops the thumb's
        // centre at the end.
        m_thumbPos.y = Clamp(point.y + m_dragOffset.y, m_rect.minY, m_rect.maxY);
    }
    else
    {
        m_thumbPos.x = Clamp(point.x + m_dragOffset.x, m_rect.minX, m_rect.maxX);
    }
    NotifyMoved();
    return true;
}

void CUIScrollBar::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    // The current colour persists between OpenGL calls, so white is set to keep the sprites from
    // being tinted by whatever was drawn before.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    const float mw = m_middleSprite->GetWidth();
    const float mh = std::fabs(m_middleSprite->GetHeight());
    const float ew = m_endSprite->GetWidth();
    const float eh = std::fabs(m_endSprite->GetHeight());
    if (m_vertical)
    {
        const float cx = m_rect.GetCentre().x;
        // A sprite of no height would never step along the track.
        int tiles = 0;
        for (float o = m_rect.minY; mh > 0.0f && o < m_rect.maxY && tiles < kMaxTrackTiles; o += mh, ++tiles)
        {
            if (o + mh < m_rect.maxY)
            {
                m_middleSprite->DrawAt(cx, o + mh * 0.5f);
                continue;
            }
            // The last tile is cropped, not squeezed: k is the share of it that still fits. With 8
            // left for a tile 32 high, k is 0.25 and t runs from 1 to 0.75. A tile that fits
            // exactly also comes here, with k = 1.
            const float k = (m_rect.maxY - o) / mh;
            DrawStrip(m_middleSprite, {{cx - mw * 0.5f, o, 0.0f, 1.0f},
                                       {cx - mw * 0.5f, m_rect.maxY, 0.0f, 1.0f - k},
                                       {cx + mw * 0.5f, o, 1.0f, 1.0f},
                                       {cx + mw * 0.5f, m_rect.maxY, 1.0f, 1.0f - k}});
        }
        // The caps lie beyond the track rectangle, so presses on them miss the track. t is 1 where
        // a cap meets the track and 0 at its outer end, which mirrors one image for both ends.
        const float left = cx - ew * 0.5f;
        const float right = cx + ew * 0.5f;
        DrawStrip(m_endSprite, {{left, m_rect.maxY, 0.0f, 1.0f},
                                {left, m_rect.maxY + eh, 0.0f, 0.0f},
                                {right, m_rect.maxY, 1.0f, 1.0f},
                                {right, m_rect.maxY + eh, 1.0f, 0.0f}});
        DrawStrip(m_endSprite, {{left, m_rect.minY, 0.0f, 1.0f},
                                {left, m_rect.minY - eh, 0.0f, 0.0f},
                                {right, m_rect.minY, 1.0f, 1.0f},
                                {right, m_rect.minY - eh, 1.0f, 0.0f}});
    }
    else
    {
        // The track sprites lie turned a quarter: their width spans y, their
        // height runs along x.
        const float cy = m_rect.GetCentre().y;
        const float low = cy - mw * 0.5f;
        const float high = cy + mw * 0.5f;
        int tiles = 0;
        for (float o = m_rect.minX; mh > 0.0f && o < m_rect.maxX && tiles < kMaxTrackTiles; o += mh, ++tiles)
        {
            const bool cut = o + mh >= m_rect.maxX;
            const float end = cut ? m_rect.maxX : o + mh;
            // Whole tiles use the strip here too, since its corners let t run along x. A whole
            // tile ends at t = 0; with 8 left of 32 the cut one ends at 0.75.
            const float farT = cut ? 1.0f - (m_rect.maxX - o) / mh : 0.0f;
            DrawStrip(m_middleSprite, {{o, low, 0.0f, 1.0f},
                                       {end, low, 0.0f, farT},
                                       {o, high, 1.0f, 1.0f},
                                       {end, high, 1.0f, farT}});
        }
        const float capLow = cy - ew * 0.5f;
        const float capHigh = cy + ew * 0.5f;
        DrawStrip(m_endSprite, {{m_rect.maxX, capLow, 0.0f, 1.0f},
                                {m_rect.maxX + eh, capLow, 0.0f, 0.0f},
                                {m_rect.maxX, capHigh, 1.0f, 1.0f},
                                {m_rect.maxX + eh, capHigh, 1.0f, 0.0f}});
        DrawStrip(m_endSprite, {{m_rect.minX, capLow, 0.0f, 1.0f},
                                {m_rect.minX - eh, capLow, 0.0f, 0.0f},
                                {m_rect.minX, capHigh, 1.0f, 1.0f},
                                {m_rect.minX - eh, capHigh, 1.0f, 0.0f}});
    }
    // Drawn last so that it covers the track; it is not turned for a horizontal bar.
    m_thumbSprite->DrawAt(m_thumbPos.x, m_thumbPos.y);
}
