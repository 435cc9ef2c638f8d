/*
 * Keeps a templated tip box at the projected place of a world anchor. Setting the anchor or its
 * offset and each update recompute one screen position, which Draw adds to the parts and the mouse
 * handlers subtract from the pointer, so the parts work in the box's own coordinates. SetText
 * resizes the background by a margin measured once in the constructor.
 */
#include "ui/UIHintBox.h"

#include "render/GL.h"
#include "ui/HintWorld.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

#include <cmath>

// The container part reports to the box's own proxy part.
CUIHintBox::CUIHintBox(CUIParent* parent, IHintWorld* world)
    : CUIElement(parent), CUIParent(this), m_world(world)
{
    // The template has to be loaded first, since the margins are measured on its parts before
    // SetText changes either of them.
    LoadWidgetTemplate(*this, "HintBoxWidgetFile");
    const CUIRectangle* background = GetChild("Background")->ToCUIRectangle();
    const CUITextRect* text = GetChild("TipText")->ToCUITextRect();
    if (background != nullptr && text != nullptr)
    {
        const rectf outer = background->GetRect();
        const rectf inner = text->GetRect();
        m_marginMinX = inner.minX - outer.minX;
        m_marginMaxX = outer.maxX - inner.maxX;
        m_marginMinY = inner.minY - outer.minY;
        m_marginMaxY = outer.maxY - inner.maxY;
    }
}

void CUIHintBox::UpdateScreenPosition()
{
    // The offset is added before the projection, so it is a distance in the level and not in
    // pixels. Without a world the sum serves directly as the screen point.
    const vect2f point(m_anchor.x + m_anchorOffset, m_anchor.y);
    const vect2f screen = m_world != nullptr ? m_world->WorldToScreen(point) : point;
    m_screenPosition = vect2f(std::floor(screen.x), std::floor(screen.y));
}

void CUIHintBox::Update(int dt)
{
    // Kept because the next call overwrites it. Both are whole pixels, so camera motion that stays
    // within a pixel does not dispatch the pointer again.
    const vect2f before = m_screenPosition;
    UpdateScreenPosition();
    if (m_world != nullptr && (m_screenPosition.x != before.x || m_screenPosition.y != before.y))
    {
        OnMouseMove(m_world->GetMousePosition());
    }
    CUIParent::Update(dt);
}

void CUIHintBox::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    glPushMatrix();
    glTranslatef(m_screenPosition.x, m_screenPosition.y, 0.0f);
    DrawChildren();
    glPopMatrix();
}

bool CUIHintBox::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    // Undoes the translation made in Draw; with the box at (300, 200), a press at (310, 205)
    // reaches the parts as (10, 5).
    return DispatchMouseButton(button, point - m_screenPosition, pressed);
}

bool CUIHintBox::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseMove(point - m_screenPosition);
}

void CUIHintBox::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "TipClose")
    {
        Remove();
    }
}

void CUIHintBox::SetAnchor(const vect2f& anchor)
{
    m_anchor = anchor;
    UpdateScreenPosition();
}

void CUIHintBox::SetAnchorOffset(float offset)
{
    m_anchorOffset = offset;
    UpdateScreenPosition();
}

void CUIHintBox::SetText(const std::string& text)
{
    CUITextRect* tip = GetChild("TipText")->ToCUITextRect();
    if (tip == nullptr)
    {
        return;
    }
    tip->SetText(text);
    if (CUIRectangle* background = GetChild("Background")->ToCUIRectangle())
    {
        rectf box = background->GetRect();
        // Only the bottom edge moves. With a margin of 10, a text whose bounds now end at -30 puts
        // the edge at -40.
        box.minY = tip->GetBounds().minY - m_marginMinY;
        background->SetRect(box);
    }
}
