#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <string>

class CUIListItem;

// The scrolling list of the menus (the profiles of the profile screen, ...):
// list items stacked from the top of its window down, clipped to the window
// with the stencil buffer. A click on an item is reported to the screen as
// the list's own onclick text, ":" and the item's name, and then selects it
// (toggles it in a multi-select list).
class CUIButtonList : public CUIElement, public CUIParent, public CUIProxy
{
public:
    explicit CUIButtonList(CUIParent* parent);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    // Only inside the window; the point is moved into content coordinates.
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    bool OnMouseMove(const vect2f& point) override;
    CUIButtonList* ToCUIButtonList() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetClipRect(const rectf& rect) { m_clipRect = rect; }
    rectf GetClipRect() const { return m_clipRect; }
    void SetMultiSelect(bool multi) { m_multiSelect = multi; }

    // A list item of the style's template whose top edge lies on the next
    // line, registered as "#Item:" + name.
    void AddItem(const std::string& text, const std::string& name, const std::string& style);
    void ClearItems();
    CUIListItem* FindItem(const std::string& name);
    void SelectItem(CUIListItem* item);
    // An unknown name deselects the selected item of a single-select list.
    void SelectItemByName(const std::string& name) { SelectItem(FindItem(name)); }
    bool IsScrollable() const { return m_clipRect.GetHeight() < m_contentBounds.GetHeight(); }
    // 0 shows the top of the content, 1 its bottom; clamped.
    void SetScrollFraction(float fraction);
    const rectf& GetContentBounds() const { return m_contentBounds; }

private:
    vect2f ContentOrigin() const { return vect2f(m_clipRect.minX, m_clipRect.maxY) + m_scroll; }

    rectf m_clipRect;
    vect2f m_scroll;
    vect2f m_nextPosition;
    rectf m_contentBounds;
    CUIListItem* m_selectedItem = nullptr;
    bool m_multiSelect = false;
};
