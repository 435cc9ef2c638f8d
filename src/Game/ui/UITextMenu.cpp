/*
 * Builds a list downwards from the menu's origin and sorts the events its items send. Hover texts
 * are handled here by recolouring the sender; other texts are passed on to the proxy of the
 * container above.
 */
#include "ui/UITextMenu.h"

#include "ui/UIRectangle.h"
#include "ui/UITextRect.h"

namespace
{
const char* const kHoverOver = "TextHoverOver";
const char* const kHoverOut = "TextHoverOut";
} // namespace

CUITextMenu::CUITextMenu(CUIParent* parent) : CUIOffsetComposite(parent)
{
    m_background = new CUIRectangle(this, rectf(-10.0f, 400.0f, -2.0f, 10.0f));
    m_background->SetColour(ParseColour("#000000aa"));
    AddChild(m_background, std::string());
}

void CUITextMenu::AddItem(const std::string& display, const std::string& command)
{
    const float y = m_nextItemPos.y;
    auto* item = new CUITextRect(this, rectf(0.0f, 1000.0f, y, y + 1.0f), kItemFont, display);
    item->SetEventHandler(UIE_ONMOUSEOVER, kHoverOver);
    item->SetEventHandler(UIE_ONMOUSEOUT, kHoverOut);
    item->SetEventHandler(UIE_ONCLICK, command);
    AddChild(item, std::string());
    m_nextItemPos.y -= kItemSpacing;
    rectf box = m_background->GetRect();
    // Only the bottom edge moves, from -2 to -17 after one item and -32 after two, so the box
    // keeps pace with the list.
    box.minY -= kItemSpacing;
    m_background->SetRect(box);
}

void CUITextMenu::OnUIEvent(std::string text, CUIElement* sender)
{
    // Commands arrive by the same route, so one spelt like a hover text would stop here.
    if (text == kHoverOver)
    {
        sender->SetColour(CColour(1.0f, 1.0f, 0.0f, 1.0f));
        return;
    }
    if (text == kHoverOut)
    {
        sender->SetColour(CColour(1.0f, 1.0f, 1.0f, 1.0f));
        return;
    }
    CUIProxy* owner = GetParent() != nullptr ? GetParent()->GetProxy() : nullptr;
    if (owner != nullptr)
    {
        owner->OnUIEvent(text, sender);
    }
}
