/*
 * Lays a text out into a mesh, works out where the mesh belongs in the rectangle and draws it with
 * its shadow and caret. SetText is the hub: it stores the text, wraps the mesh, calls Place and
 * then corrects the caret. A new rectangle or upper-case flag goes through it, while an alignment
 * change needs only Place. Place leaves the origin and scale that Draw applies; the bounds and the
 * hit rectangle use the origin alone.
 */
#include "ui/UITextRect.h"

#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GLDraw.h"

#include <cctype>
#include <cstdint>
#include <cmath>

CUITextRect::CUITextRect(CUIParent* parent, const rectf& rect, const std::string& fontId,
                         const std::string& text)
    : CUIElement(parent), m_rect(rect)
{
    const int wrapWidth = static_cast<int>(std::fabs(m_rect.maxX - m_rect.minX));
    // Gives the mesh its font, which SetText does not pass; SetText then stores the text and
    // places it.
    m_textMesh.SetTextWithFont(CFontManager::GetInstance().GetFont(fontId), text, wrapWidth);
    SetText(text);
}

void CUITextRect::SetText(const std::string& text)
{
    m_text = text;
    if (m_uppercase)
    {
        for (char& c : m_text)
        {
            // toupper is undefined for negative values other than EOF, and a plain char above 127
            // may be negative, hence the cast to unsigned char.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    const int wrapWidth = static_cast<int>(std::fabs(m_rect.maxX - m_rect.minX));
    m_textMesh.SetText(m_text, wrapWidth);
    Place();
    if (m_editable)
    {
        // The new text may be shorter and its glyphs lie elsewhere, so the caret is clamped and
        // measured again: index 8 on a text of 5 characters becomes 5.
        SetCaret(m_caret);
    }
}

void CUITextRect::SetRect(const rectf& rect)
{
    m_rect = rect;
    SetText(m_text);
}

void CUITextRect::SetHorizontalAlign(int align)
{
    m_hAlign = align;
    Place();
}

void CUITextRect::SetVerticalAlign(int align)
{
    m_vAlign = align;
    Place();
}

void CUITextRect::SetUppercase(bool uppercase)
{
    m_uppercase = uppercase;
    SetText(m_text);
}

int CUITextRect::GetLineHeight() const
{
    const CFont* font = m_textMesh.GetFont();
    return font != nullptr ? font->GetLineHeight() : 0;
}

void CUITextRect::Place()
{
    const rectf b = m_textMesh.GetBounds();
    const rectf& r = m_rect;
    switch (m_hAlign)
    {
    case HALIGN_LEFT:
        // The mesh's own edge is subtracted because it need not be at 0. With the rectangle's left
        // edge at 100 and b.minX at 2, the origin is 98 and the text starts at 100.
        m_textOrigin.x = r.minX - b.minX;
        break;
    case HALIGN_RIGHT:
        m_textOrigin.x = r.maxX - b.maxX;
        break;
    case HALIGN_CENTRE:
        m_textOrigin.x = (r.minX + r.maxX) / 2.0f - (b.minX + b.maxX) / 2.0f;
        break;
    case HALIGN_ORIGIN_LEFT:
        m_textOrigin.x = r.minX;
        break;
    default:
        break;
    }
    switch (m_vAlign)
    {
    case VALIGN_CENTRE:
        m_textOrigin.y = (r.minY + r.maxY) / 2.0f - (b.minY + b.maxY) / 2.0f;
        break;
    case VALIGN_TOP:
        m_textOrigin.y = r.maxY - b.maxY;
        break;
    case VALIGN_ORIGIN_TOP:
        m_textOrigin.y = r.maxY;
        break;
    case VALIGN_BOTTOM:
        m_textOrigin.y = r.minY - b.minY;
        break;
    case VALIGN_BASELINE_BOTTOM:
        // The first baseline is one line height below the mesh origin. With minY 50 and a line
        // height of 14, the origin goes to 64 and the baseline lands on 50.
        m_textOrigin.y = r.minY + float(GetLineHeight());
        break;
    default:
        break;
    }
    // Whole pixels keep the glyphs sharp.
    m_textOrigin.x = std::floor(m_textOrigin.x);
    m_textOrigin.y = std::floor(m_textOrigin.y);

    const float width = std::fabs(b.maxX - b.minX);
    // Only ever shrinks: a text 200 wide with a limit of 150 gets 0.75, one 100 wide keeps 1. The
    // two tests together also rule out a division by zero, as the width must exceed a positive
    // limit.
    m_scale = (m_maxWidth > 0.0f && m_maxWidth < width) ? m_maxWidth / width : 1.0f;
}

void CUITextRect::SetCaret(int index)
{
    const int length = static_cast<int>(m_text.size());
    m_caret = index < 0 ? 0 : (index > length ? length : index);
    if (m_caret < length)
    {
        // The caret's index into the text serves directly as the glyph index.
        m_caretPos.x = m_textMesh.GetGlyphRect(m_caret).minX - kCaretLead;
    }
    else
    {
        // An empty text asks for quad -1, whose rectangle is all zero.
        m_caretPos.x = m_textMesh.GetGlyphRect(length - 1).maxX;
    }
    // The caret hangs from the mesh origin, one line height down, so it is drawn at the height of
    // the first line.
    m_caretPos.y = 0.0f;
    m_blinkTimer = m_blinkPeriod;
}

void CUITextRect::Update(int dt)
{
    // Counts down from the period and starts over at zero, dropping any overshoot: 10 left and a
    // dt of 16 gives -6, then the full period. A negative dt counts up and is held at the period,
    // so the fraction in Draw does not exceed 1.
    m_blinkTimer -= dt;
    if (m_blinkTimer <= 0 && dt > 0)
    {
        m_blinkTimer = m_blinkPeriod;
    }
    else if (dt < 0 && m_blinkTimer >= m_blinkPeriod)
    {
        m_blinkTimer = m_blinkPeriod;
    }
}

void CUITextRect::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    glPushMatrix();
    glTranslatef(m_textOrigin.x, m_textOrigin.y, 0.0f);
    if (m_scale != 1.0f)
    {
        // Shrunk about the middle of the text's bottom edge line.
        const rectf b = m_textMesh.GetBounds();
        const float w = std::fabs(b.maxX - b.minX);
        const float h = b.maxY - b.minY;
        // OpenGL applies the last of these calls to the vertices first: the pivot moves to zero,
        // the text is scaled, and the pivot moves back. With a width of 200 and a scale of 0.75, x
        // 0 goes to 25 and x 200 to 175.
        glTranslatef(w / 2.0f, -h, 0.0f);
        glScalef(m_scale, m_scale, m_scale);
        glTranslatef(-w / 2.0f, h, 0.0f);
    }
    if (m_dropShadow)
    {
        // The shadow comes first so that the text covers it, and its own push and pop keep the
        // offset from the text. It lies inside the shrink, so the offset shrinks too.
        glPushMatrix();
        glTranslatef(m_shadowOffset.x, m_shadowOffset.y, 0.0f);
        m_shadowColour.ApplyGL();
        m_textMesh.Draw();
        glPopMatrix();
    }
    const CColour colour = GetColour();
    colour.ApplyGL();
    m_textMesh.Draw();
    if (m_editable)
    {
        // Bright for the first half of each pulse, dim for the second.
        const float f = m_blinkPeriod > 0 ? float(m_blinkTimer) / float(m_blinkPeriod) : 1.0f;
        colour.GetScaledRGB(f > 0.5f ? 0.8f : 0.5f).ApplyGL();
        const float lineHeight = float(GetLineHeight());
        // Drawn before the last pop, so the caret shares the text's origin and scale.
        DrawRect(rectf(m_caretPos.x, m_caretPos.x + kCaretWidth, m_caretPos.y - lineHeight, m_caretPos.y),
                 true);
    }
    glPopMatrix();
}

rectf CUITextRect::GetBounds() const
{
    const rectf b = m_textMesh.GetBounds();
    return rectf(b.minX + m_textOrigin.x, b.maxX + m_textOrigin.x, b.minY + m_textOrigin.y,
                 b.maxY + m_textOrigin.y);
}

rectf CUITextRect::GetHitRect() const
{
    const rectf b = GetBounds();
    return rectf(b.minX - kHitMargin, b.maxX + kHitMargin, b.minY - kHitMargin, b.maxY + kHitMargin);
}

bool CUITextRect::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || button != 0 || GetEventHandler(UIE_ONCLICK).empty() ||
        !GetHitRect().Contains(point))
    {
        return false;
    }
    // The release is taken too but reports nothing, so a click sends a single event, at the press.
    if (pressed)
    {
        ReportEvent(UIE_ONCLICK);
    }
    return true;
}

bool CUITextRect::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    const bool inside = GetHitRect().Contains(point);
    if (inside != m_hover)
    {
        ReportEvent(inside ? UIE_ONMOUSEOVER : UIE_ONMOUSEOUT);
    }
    m_hover = inside;
    return false;
}

void CUITextRect::SetValue(float value)
{
    // Converting a float outside the int range is undefined: a runaway value
    // shows as the nearest end of the range, and NaN as 0.
    const double whole = std::floor(double(value));
    // NaN fails both range comparisons and the last test, so this 0 stays. Negative values round
    // down as well: -2.5 shows as -3.
    int32_t shown = 0;
    // Compared as doubles, which hold both ends of the range exactly; a float would round
    // INT32_MAX up to 2147483648.
    if (whole >= double(INT32_MAX))
    {
        shown = INT32_MAX;
    }
    else if (whole <= double(INT32_MIN))
    {
        shown = INT32_MIN;
    }
    else if (!std::isnan(whole))
    {
        shown = static_cast<int32_t>(whole);
    }
    SetText(std::to_string(shown));
}
