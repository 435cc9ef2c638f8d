#pragma once

#include "ui/UIElement.h"
#include "ui/UIParent.h"
#include "ui/UIProxy.h"

#include <cstdint>
#include <string>

// The menu button of the front-end screens and the HUD: a group in a screen
// file whose look comes from a template ("InplaceButtonWidgetFile", or
// "InplaceButtonWidgetFile_<style>"). Its parts report "Click", "MouseOver"
// and "MouseOut" to the button, which recolours the parts "Text",
// "Background" and "Outline" by state and reports its own handler texts to
// its owner. The parts are drawn where the template puts them; only the
// container's offset and tween move them.
class CUIInplaceButton : public CUIElement, public CUIParent, public CUIProxy
{
public:
    CUIInplaceButton(CUIParent* parent, const std::string& style);

    void Update(int dt) override { CUIParent::Update(dt); }
    void Draw() override;
    bool OnMouseButton(int button, const vect2f& point, bool pressed) override;
    // Always passes the point on, so parts learn the pointer left them even
    // while the button ignores input.
    bool OnMouseMove(const vect2f& point) override;
    rectf GetBounds() const override { return CUIParent::GetBounds(); }
    CUIInplaceButton* ToCUIInplaceButton() override { return this; }

    // After the template and again after the screen file added the group's own
    // children, so those are coloured too.
    void OnChildrenChanged() override { UpdateState(); }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    void SetText(const std::string& text);
    // Each recolours only when the flag changes.
    void SetHighlighted(bool highlighted);
    void SetSelected(bool selected);
    // Also ignores input while disabled; disabling under the pointer reports
    // the mouse-out text at once, since no part will.
    void SetDisabled(bool disabled);
    bool IsHighlighted() const { return m_highlighted; }
    bool IsSelected() const { return m_selected; }
    bool IsDisabled() const { return m_disabled; }
    void UpdateState();

    // The constant that names the template of a style.
    static std::string TemplateConstant(const std::string& style);

private:
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_disabled = false;
    // Parts under the pointer: a template has several hoverable parts, and the
    // button highlights once for the first and un-highlights after the last.
    int32_t m_hoverCount = 0;
};
