/*
 * Draws a row of equal pips whose colours show how much of a count is filled, and works out how
 * many pips a rectangle's width holds. The setters only store numbers; Draw and GetBounds both
 * step by GetPitch, so the reported rectangle matches the drawn row. Setting the count resets the
 * filled and solid numbers, so those have to be set after it.
 */
#include "ui/UICounterDisplay.h"

#include "engine/CheckedNumber.h"
#include "engine/Log.h"
#include "engine/MathUtil.h"
#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <climits>
#include <cmath>

CUICounterDisplay::CUICounterDisplay(CUIParent* parent, const rectf& rect, const std::string& spriteName,
                                     float spacing)
    : CUIElement(parent), m_sprite(CTextureManager::GetInstance().GetSprite(spriteName)), m_rect(rect),
      m_spacing(spacing)
{
}

void CUICounterDisplay::SetCount(int count)
{
    m_count = count;
    m_filled = count;
    m_solid = count;
}

void CUICounterDisplay::SetFraction(float fraction)
{
    // Truncation means a pip counts only once it is wholly reached: 10 pips at 0.37 give 3.7, so 3
    // are filled.
    const int n = CheckedTruncToInt(static_cast<float>(m_count) * fraction);
    m_filled = n;
    m_solid = n;
}

void CUICounterDisplay::SetPartial(float partial)
{
    m_partial = Clamp(partial, 0.0f, 1.0f);
}

void CUICounterDisplay::SetSprite(const std::string& spriteName)
{
    m_sprite = CTextureManager::GetInstance().GetSprite(spriteName);
}

float CUICounterDisplay::GetPitch() const
{
    // Rounding down can reach 0 for a small factor: a sprite 8 wide at 0.1 gives 0.8.
    return std::floor(m_sprite->GetWidth() * m_spacing);
}

void CUICounterDisplay::FillWidth()
{
    const float pitch = GetPitch();
    if (pitch <= 0.0f)
    {
        CLog::GetInstance().Printf("Counter display '%s': the pip pitch is %g, so the width fits no count",
                                   GetName().c_str(), pitch);
        return;
    }
    // The first pip takes its full width and each further one a pitch: width 100, sprite 10 and
    // pitch 15 give 90 / 15 + 1 = 7.
    const float fit = (m_rect.GetWidth() - m_sprite->GetWidth()) / pitch + 1.0f;
    // Compared as a float, before the cast, because converting a float beyond an int's range is
    // undefined.
    if (fit > static_cast<float>(kMaxFilledPips))
    {
        CLog::GetInstance().Printf("Counter display '%s': %g pips would fit its width; %d are shown",
                                   GetName().c_str(), fit, kMaxFilledPips);
        SetCount(kMaxFilledPips);
        return;
    }
    // Also 0 for a NaN width.
    SetCount(fit > 0.0f ? static_cast<int>(fit) : 0);
}

rectf CUICounterDisplay::GetBounds() const
{
    if (m_count <= 0)
    {
        return rectf(m_rect.minX, m_rect.minX, m_rect.maxY, m_rect.maxY);
    }
    const float right = m_rect.minX + GetPitch() * static_cast<float>(m_count - 1) + m_sprite->GetWidth();
    return rectf(m_rect.minX, right, m_rect.maxY - std::fabs(m_sprite->GetHeight()), m_rect.maxY);
}

void CUICounterDisplay::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    const float w = m_sprite->GetWidth();
    const float h = m_sprite->GetHeight();
    const float pitch = GetPitch();
    const CColour back = GetNamedColour("BarBack");
    const CColour solid = GetNamedColour("BarSolid");
    const CColour transition = GetNamedColour("BarTransition");
    glPushMatrix();
    glTranslatef(std::floor(m_rect.minX + w * 0.5f), std::floor(m_rect.maxY - h * 0.5f), 0.0f);
    for (int i = 0; i < m_count; ++i)
    {
        // With 5 pips, 3 filled, 2 solid and a partial of 0.5, pips 0 and 1 are solid, 2 is in
        // transition, 3 is dim with half of it drawn over, and 4 is dim.
        if (i >= m_filled)
        {
            back.ApplyGL();
        }
        else if (i < m_solid)
        {
            solid.ApplyGL();
        }
        else
        {
            transition.ApplyGL();
        }
        m_sprite->DrawPixelAligned();
        if (i == m_filled && m_partial > 0.0f)
        {
            solid.ApplyGL();
            m_sprite->DrawFraction(m_partial);
        }
        glTranslatef(pitch, 0.0f, 0.0f);
    }
    glPopMatrix();
}
