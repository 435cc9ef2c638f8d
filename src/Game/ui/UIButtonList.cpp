#include "ui/UIButtonList.h"

#include "render/GL.h"
#include "render/GLDraw.h"
#include "ui/UIListItem.h"
#include "ui/UITextRect.h"

#include <algorithm>

namespace
{
const char* const kItemPrefix = "#Item:";
const std::string kSelectedPrefix = "Selected:";
} // namespace

CUIButtonList::CUIButtonList(CUIParent* parent) : CUIElement(parent), CUIParent(this) {}

void CUIButtonList::Draw()
{
    if (!IsVisible())
        return;
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glStencilFunc(GL_ALWAYS, 1, 1);
    // Invisible under premultiplied blending: only the stencil learns the window.
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    DrawRect(m_clipRect, true);
    glStencilFunc(GL_EQUAL, 1, 1);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glPushMatrix();
    const vect2f origin = ContentOrigin();
    glTranslatef(origin.x, origin.y, 0.0f);
    DrawChildren();
    glPopMatrix();
    glPopAttrib();
}

bool CUIButtonList::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked() || !m_clipRect.Contains(point))
        return false;
    return DispatchMouseButton(button, point - ContentOrigin(), pressed);
}

bool CUIButtonList::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
        return false;
    return DispatchMouseMove(point - ContentOrigin());
}

void CUIButtonList::AddItem(const std::string& text, const std::string& name, const std::string& style)
{
    auto* item = new CUIListItem(this, style);
    const rectf bounds = item->GetBounds();
    item->SetPosition(m_nextPosition - vect2f(0.0f, bounds.maxY));
    item->SetText(text);
    item->SetEventHandler(UIE_ONCLICK, kSelectedPrefix + name);
    AddChild(item, kItemPrefix + name);
    m_items.push_back(item);
    m_nextPosition.y -= bounds.GetHeight();
    m_contentBounds = m_contentBounds.Union(item->GetBounds());
}

void CUIButtonList::AddTextItem(const std::string& text, const std::string& fontId, float spacing)
{
    if (!text.empty())
    {
        const rectf layout(m_nextPosition.x + 10.0f, m_clipRect.GetWidth(), m_nextPosition.y,
                           m_nextPosition.y);
        auto* line = new CUITextRect(this, layout, fontId, text);
        AddChild(line, std::string());
        m_contentBounds = m_contentBounds.Union(line->GetBounds());
    }
    m_nextPosition.y -= spacing;
}

void CUIButtonList::AddGroupItem(CUIElement* group)
{
    CUIParent* container = dynamic_cast<CUIParent*>(group);
    if (container == nullptr)
    {
        delete group;
        return;
    }
    // Its origin at the next row: a screen builds its rows to hang below
    // their origin.
    container->StartTween(m_nextPosition, 0, EASE_LINEAR, 0, true);
    AddChild(group, std::string());
    const rectf bounds = group->GetBounds();
    m_contentBounds = m_contentBounds.Union(bounds);
    m_nextPosition.y -= bounds.GetHeight();
}

void CUIButtonList::ClearItems()
{
    Clear();
    m_items.clear();
    m_selectedItem = nullptr;
    m_nextPosition = vect2f();
    m_contentBounds = rectf();
    m_scroll = vect2f();
}

void CUIButtonList::OnChildDiscarded(CUIElement* child)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), child), m_items.end());
    if (m_selectedItem == child)
        m_selectedItem = nullptr;
}

CUIListItem* CUIButtonList::FindItem(const std::string& name)
{
    return GetChild(kItemPrefix + name)->ToCUIListItem();
}

void CUIButtonList::SelectItem(CUIListItem* item)
{
    if (item == m_selectedItem && !m_multiSelect)
        return;
    if (!m_multiSelect && m_selectedItem)
        m_selectedItem->SetSelected(false);
    if (item)
        item->SetSelected(!(m_multiSelect && item->IsSelected()));
    m_selectedItem = item;
}

void CUIButtonList::SelectAll()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
    {
        if (!(*it)->IsRemoved())
            (*it)->SetSelected(true);
    }
}

void CUIButtonList::DeselectAll()
{
    m_selectedItem = nullptr;
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
    {
        if (!(*it)->IsRemoved())
            (*it)->SetSelected(false);
    }
}

void CUIButtonList::SetScrollFraction(float fraction)
{
    fraction = std::min(1.0f, std::max(0.0f, fraction));
    const float overflow = m_contentBounds.GetHeight() - m_clipRect.GetHeight();
    m_scroll.y = overflow <= 0.0f ? 0.0f : overflow * fraction;
}

void CUIButtonList::OnUIEvent(std::string text, CUIElement* sender)
{
    if (text.compare(0, kSelectedPrefix.size(), kSelectedPrefix) != 0)
        return;
    // A screen that refills the list from the report would otherwise free the
    // clicked item while it is still handling its click.
    CPassGuard guard(*this);
    const std::string name = text.substr(kSelectedPrefix.size());
    // The screen hears of the choice before the selection changes.
    const std::string handler = GetEventHandler(UIE_ONCLICK);
    CUIProxy* screen = CUIElement::GetProxy();
    if (!handler.empty() && screen)
        screen->OnUIEvent(handler + ":" + name, this);
    // A screen that cleared or refilled the list from the report has let go
    // of the clicked item (the guard keeps it alive until the pass ends):
    // selecting it then would leave the list pointing at a freed item.
    CUIListItem* item = sender ? sender->ToCUIListItem() : nullptr;
    if (item && (item->IsRemoved() || std::find(m_items.begin(), m_items.end(), item) == m_items.end()))
        return;
    SelectItem(item);
}
