/*
 * Shows a text or a whole number at a fixed position. ApplyCommand stores the string and Draw
 * prints it in white.
 */
#include "ui/UINumberDisplay.h"

#include "render/Font.h"
#include "render/FontManager.h"
#include "render/GL.h"

#include <cmath>
#include <sstream>

CUINumberDisplay::CUINumberDisplay(CUIParent* parent, const vect2f& position, const std::string& fontId)
    : CUIElement(parent), m_position(position), m_font(CFontManager::GetInstance().GetFont(fontId))
{
}

bool CUINumberDisplay::ApplyCommand(int command, float value, const std::string& text)
{
    // The base class goes first; only command 0 that it did not take goes on to set the text.
    if (CUIElement::ApplyCommand(command, value, text) || command != 0)
    {
        return true;
    }
    if (!text.empty())
    {
        m_text = text;
    }
    else
    {
        std::ostringstream out;
        // Rounds down, not towards zero: 3.7 shows as 3 and -0.5 as -1.
        out << std::floor(static_cast<double>(value));
        m_text = out.str();
    }
    return true;
}

void CUINumberDisplay::Draw()
{
    if (!IsVisible() || m_font == nullptr)
    {
        return;
    }
    glPushMatrix();
    // The position is cut to whole units, so 12.8 draws at 12.
    glTranslatef(std::floor(m_position.x), std::floor(m_position.y), 0.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_font->DrawText(m_text.c_str(), 0);
    glPopMatrix();
}
