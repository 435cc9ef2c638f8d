#pragma once

#include "ui/UIElement.h"

#include <memory>

// A non-owning link to a widget that its own container may delete first: a
// highlight, a guide arrow or a wave that follows a HUD element the HUD can
// take away (a marine tab whose marine has gone). Get gives null once the
// element has been deleted, so the follower never reaches a freed widget.
//
//     CUIElementLink m_target;
//     m_target = CUIElementLink(element);
//     if (!m_target.IsShown()) return; // nothing to draw over
//
// Main thread only, as the widgets are.
class CUIElementLink
{
public:
    CUIElementLink() = default;
    // Null links nothing.
    explicit CUIElementLink(CUIElement* element)
        : m_element(element), m_life(element ? element->GetLifeToken() : std::weak_ptr<const bool>())
    {
    }

    // The element while it lives; null when none was linked or it is gone.
    CUIElement* Get() const { return m_element && !m_life.expired() ? m_element : nullptr; }
    // An element was linked (whether or not it still lives).
    bool IsSet() const { return m_element != nullptr; }
    // What a follower is drawn by: nothing linked counts as shown; a linked
    // element counts while it lives and is visible.
    bool IsShown() const
    {
        if (!m_element)
            return true;
        const CUIElement* element = Get();
        return element && element->IsVisible();
    }

private:
    CUIElement* m_element = nullptr;
    std::weak_ptr<const bool> m_life;
};
