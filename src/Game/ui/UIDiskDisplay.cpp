/*
 * Shows the part of a picture that a clock hand has not yet swept, as one triangle fan about its
 * centre. ApplyCommand stores the value and the maximum, GetAngle turns their ratio into radians,
 * and Draw works the fan out from that angle each time, so nothing has to be refreshed after a
 * change.
 */
#include "ui/UIDiskDisplay.h"

#include "render/GL.h"
#include "render/Sprite.h"
#include "render/TextureManager.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.1415927f;

// The fan vertex at the unit-square position (x, y), scaled to the rectangle.
// The sprite counts its rows from the top, so y = 1 is row fraction 0.
void EmitDiskVertex(const CSprite* sprite, float x, float y, float hw, float hh)
{
    sprite->EmitTexCoord((x + 1.0f) * 0.5f, (1.0f - y) * 0.5f);
    glVertex2f(x * hw, y * hh);
}
} // namespace

CUIDiskDisplay::CUIDiskDisplay(CUIParent* parent, const rectf& rect, const std::string& spriteName)
    : CUIElement(parent), m_rect(rect), m_sprite(CTextureManager::GetInstance().GetSprite(spriteName))
{
}

bool CUIDiskDisplay::ApplyCommand(int command, float value, const std::string& text)
{
    CUIElement::ApplyCommand(command, value, text);
    if (command == 0)
    {
        m_value = value;
    }
    else if (command == 1)
    {
        m_max = value;
    }
    return true;
}

float CUIDiskDisplay::GetAngle() const
{
    if (m_max <= 0.0f)
    {
        return m_value <= 0.0f ? 0.0f : 2.0f * kPi;
    }
    return m_value / m_max * 2.0f * kPi;
}

void CUIDiskDisplay::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    const float t = GetAngle();
    const float hw = m_rect.GetWidth() * 0.5f;
    const float hh = m_rect.GetHeight() * 0.5f;
    const vect2f centre = m_rect.GetCentre();
    glPushMatrix();
    glTranslatef(std::floor(centre.x), std::floor(centre.y), 0.0f);
    m_sprite->BindTexture();
    // GL keeps the colour of whatever was drawn before, which would otherwise tint the picture.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    // The hand's direction pushed out to the edge of the unit square it points at.
    float dx = std::sin(t);
    float dy = std::cos(t);
    float edge = 1.0f;
    // Dividing by the larger component puts the point on a side of the square: at 60 degrees
    // (0.866, 0.5) becomes (1, 0.577).
    if (t <= kPi / 4.0f || t > 7.0f * kPi / 4.0f)
    {
        edge = dy;
    }
    else if (t <= 3.0f * kPi / 4.0f)
    {
        edge = dx;
    }
    else if (t <= 5.0f * kPi / 4.0f)
    {
        edge = -dy;
    }
    else
    {
        edge = -dx;
    }
    dx /= edge;
    dy /= edge;

    static const float kCorners[8][2] = {{1, 1},   {1, 0},  {1, -1}, {0, -1},
                                         {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
    glBegin(GL_TRIANGLE_FAN);
    EmitDiskVertex(m_sprite, 0.0f, 0.0f, hw, hh);
    EmitDiskVertex(m_sprite, dx, dy, hw, hh);
    // Outline point k lies at k times 45 degrees, and those already passed are left out: at 60
    // degrees the fan runs from k = 2 to 8. Past a full turn none is left, and two vertices make
    // no triangle.
    for (int k = 1; k <= 8; ++k)
    {
        if (t <= static_cast<float>(k) * kPi / 4.0f)
        {
            EmitDiskVertex(m_sprite, kCorners[k - 1][0], kCorners[k - 1][1], hw, hh);
        }
    }
    glEnd();
    glPopMatrix();
}
