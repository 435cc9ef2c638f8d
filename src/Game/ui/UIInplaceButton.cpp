/*
 * Turns the events of a template's parts into the behaviour of one button. Mouse calls go down to
 * the parts, their texts come back through OnUIEvent, and a count of hovered parts decides when
 * the whole button is entered or left. Highlighted, selected and disabled are separate flags, and
 * UpdateState resolves them into a single colour state.
 */
#include "ui/UIInplaceButton.h"

#include "audio/AudioEngine.h"
#include "ui/UIWidgetTemplate.h"

// The members have their initial values before the body runs, so the first colouring finds every
// flag false and picks "Normal".
CUIInplaceButton::CUIInplaceButton(CUIParent* parent, const std::string& style)
    : CUIElement(parent), CUIParent(this)
{
    // The loader calls OnChildrenChanged, which gives the parts their first colours.
    LoadWidgetTemplate(*this, TemplateConstant(style));
}

std::string CUIInplaceButton::TemplateConstant(const std::string& style)
{
    return style.empty() ? std::string("InplaceButtonWidgetFile") : "InplaceButtonWidgetFile_" + style;
}

void CUIInplaceButton::Draw()
{
    if (IsVisible())
    {
        DrawChildren();
    }
}

bool CUIInplaceButton::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseButton(button, point, pressed);
}

bool CUIInplaceButton::OnMouseMove(const vect2f& point)
{
    // Dispatched before the block is looked at; blocking changes only the answer given to the
    // caller.
    const bool taken = DispatchMouseMove(point);
    return IsInputBlocked() ? false : taken;
}

void CUIInplaceButton::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "Click")
    {
        if (!m_disabled)
        {
            CAudioEngine::GetInstance().PlaySoundEvent("UIMenuClick");
        }
        ReportEvent(UIE_ONCLICK);
        return;
    }
    if (text != "MouseOver" && text != "MouseOut")
    {
        return;
    }
    // Taken before the count changes, so that only crossings between none and some are reported.
    // Moving onto an overlapping part counts 1, 2, 1 and reports nothing; if the first part's
    // "MouseOut" comes before the second's "MouseOver", the count goes 1, 0, 1 and both events are
    // reported.
    const bool wasOver = m_hoverCount > 0;
    if (text == "MouseOver")
    {
        // A selected or disabled button stays silent, but the part is still counted so that its
        // later "MouseOut" balances.
        if (m_hoverCount == 0 && !m_selected && !m_disabled)
        {
            CAudioEngine::GetInstance().PlaySoundEvent("UIMenuHover");
        }
        ++m_hoverCount;
    }
    else
    {
        --m_hoverCount;
    }
    if (wasOver && m_hoverCount < 1)
    {
        SetHighlighted(false);
        ReportEvent(UIE_ONMOUSEOUT);
    }
    else if (!wasOver && m_hoverCount > 0)
    {
        SetHighlighted(true);
        ReportEvent(UIE_ONMOUSEOVER);
    }
}

void CUIInplaceButton::SetText(const std::string& text)
{
    SetTemplateText(*this, text);
}

void CUIInplaceButton::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
    {
        return;
    }
    // The flag has to be stored first, because UpdateState reads it to choose the colours.
    m_highlighted = highlighted;
    UpdateState();
}

void CUIInplaceButton::SetSelected(bool selected)
{
    if (m_selected == selected)
    {
        return;
    }
    m_selected = selected;
    UpdateState();
}

void CUIInplaceButton::SetDisabled(bool disabled)
{
    if (m_disabled == disabled)
    {
        return;
    }
    m_disabled = disabled;
    SetIgnoreInput(disabled);
    // The count and the highlight flag are left as they are, so enabling the button again with the
    // highlight still set brings back the "Highlighted" colours.
    if (disabled && m_hoverCount > 0)
    {
        ReportEvent(UIE_ONMOUSEOUT);
    }
    UpdateState();
}

void CUIInplaceButton::UpdateState()
{
    // The first match wins: a button both selected and highlighted shows "Selected", and
    // deselecting it under the pointer reveals "Highlighted".
    const char* state = m_disabled      ? "Disabled"
                        : m_selected    ? "Selected"
                        : m_highlighted ? "Highlighted"
                                        : "Normal";
    ColourTemplateParts(*this, state, {"Text", "Background", "Outline"});
}
