#include "ui/UIHintBox.h"

#include "ui/HintWorld.h"
#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

#include <cmath>

CUIHintBox::CUIHintBox(CUIParent* parent, IHintWorld* world) : CUIOffsetComposite(parent), m_world(world)
{
    LoadWidgetTemplate(*this, "HintBoxWidgetFile");
    const CUIRectangle* background = GetChild("Background")->ToCUIRectangle();
    const CUITextRect* text = GetChild("TipText")->ToCUITextRect();
    if (background != nullptr && text != nullptr)
    {
        // Only the bottom margin is kept up: the box grows downward.
        m_marginMinY = text->GetRect().minY - background->GetRect().minY;
    }
}

void CUIHintBox::UpdateScreenPosition()
{
    const vect2f point(m_anchor.x + m_anchorOffset, m_anchor.y);
    const vect2f screen = m_world != nullptr ? m_world->WorldToScreen(point) : point;
    SetPosition(vect2f(std::floor(screen.x), std::floor(screen.y)));
}

void CUIHintBox::Update(int dt)
{
    const vect2f before = GetPosition();
    UpdateScreenPosition();
    if (m_world != nullptr && (GetPosition().x != before.x || GetPosition().y != before.y))
    {
        OnMouseMove(m_world->GetMousePosition());
    }
    CUIParent::Update(dt);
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
        box.minY = tip->GetBounds().minY - m_marginMinY;
        background->SetRect(box);
    }
}
