#pragma once

#include "engine/Rectf.h"
#include "engine/Vect2f.h"
#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <cstddef>
#include <string>
#include <vector>

class CUIListItem;

// The scrolling list of the menus (the profiles of the profile screen, the
// levels of the custom game, the rows of the options and results screens):
// list items, text lines and ready-made groups stacked from the top of its
// window down, clipped to the window with the stencil buffer.
//
// A click on an item first reports the list's own onclick text, ":" and the
// item's name to the screen, and then selects it (toggles it in a
// multi-select list), so the screen hears of the choice while the list still
// holds the old selection. The screen may clear and refill the list from that
// report: the old items stay alive until the click has been handled. However
// an item leaves (ClearItems, Clear, or its own Remove), the list forgets it
// at once: it is no longer counted, returned or selected.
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
    bool IsMultiSelect() const { return m_multiSelect; }

    // --- content ------------------------------------------------------------------
    // A list item of the style's template whose top edge lies on the next
    // line, registered as "#Item:" + name.
    void AddItem(const std::string& text, const std::string& name, const std::string& style);
    // A text line starting 10 units in, then a step down by the spacing; an
    // empty text only leaves the gap.
    void AddTextItem(const std::string& text, const std::string& fontId, float spacing);
    // A widget that is also a container, such as a group the screen built (a
    // results row); the list takes ownership and moves it to the next line at
    // once. Anything that is not a container is refused (and deleted, as the
    // list was given it).
    void AddGroupItem(CUIElement* group);
    // Deletes everything added (after the click being handled, when called
    // from one), forgets the selection and scrolls back to the top.
    void ClearItems();

    // --- items --------------------------------------------------------------------
    // By name: null when no item has it.
    CUIListItem* FindItem(const std::string& name);
    // The list items in the order they were added, for screens that walk their
    // rows by number; text lines and groups are not counted.
    size_t GetItemCount() const { return m_items.size(); }
    // Null past the end.
    CUIListItem* GetItem(size_t index) const { return index < m_items.size() ? m_items[index] : nullptr; }
    // The last item selected through the list; null after ClearItems or
    // DeselectAll.
    CUIListItem* GetSelectedItem() const { return m_selectedItem; }

    // --- selection ----------------------------------------------------------------
    // Null deselects the selected item of a single-select list.
    void SelectItem(CUIListItem* item);
    // An unknown name deselects the selected item of a single-select list.
    void SelectItemByName(const std::string& name) { SelectItem(FindItem(name)); }
    // Marks every item; the remembered selection stays.
    void SelectAll();
    void DeselectAll();

    // --- scrolling ----------------------------------------------------------------
    bool IsScrollable() const { return m_clipRect.GetHeight() < m_contentBounds.GetHeight(); }
    // 0 shows the top of the content, 1 its bottom; clamped.
    void SetScrollFraction(float fraction);
    vect2f GetScroll() const { return m_scroll; }
    const rectf& GetContentBounds() const { return m_contentBounds; }

protected:
    void OnChildDiscarded(CUIElement* child) override;

private:
    vect2f ContentOrigin() const { return vect2f(m_clipRect.minX, m_clipRect.maxY) + m_scroll; }

    rectf m_clipRect;
    vect2f m_scroll;
    vect2f m_nextPosition;
    rectf m_contentBounds;
    CUIListItem* m_selectedItem = nullptr;
    bool m_multiSelect = false;
    // Owned by the container; an item leaves this list when it leaves the
    // container, so it never names a deleted item.
    std::vector<CUIListItem*> m_items;
};
