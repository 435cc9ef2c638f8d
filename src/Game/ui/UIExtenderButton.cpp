/*
 * Runs a template-built button that toggles a fold-out part. Events from the template arrive in
 * OnUIEvent, which changes the state through the setters and then reports the button's own handler
 * text to its proxy. The setters skip unchanged values and otherwise recolour through UpdateState.
 */
#include "ui/UIExtenderButton.h"

#include "ui/UIWidgetTemplate.h"

CUIExtenderButton::CUIExtenderButton(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "ExtenderButtonWidgetFile");
    // Hidden directly, since SetSelected(false) would see no change and return.
    GetChild("Extender")->SetVisible(false);
    UpdateState();
}

void CUIExtenderButton::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "TextMouseOver")
    {
        SetHighlighted(true);
        ReportEvent(UIE_ONMOUSEOVER);
    }
    else if (text == "TextMouseOut")
    {
        SetHighlighted(false);
        ReportEvent(UIE_ONMOUSEOUT);
    }
    else if (text == "RectClick")
    {
        // Toggled before the report, so the handler finds the new state.
        SetSelected(!m_selected);
        ReportEvent(UIE_ONCLICK);
    }
}

void CUIExtenderButton::SetText(const std::string& text)
{
    SetTemplateText(*this, text);
}

void CUIExtenderButton::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
    {
        return;
    }
    m_highlighted = highlighted;
    UpdateState();
}

void CUIExtenderButton::SetSelected(bool selected)
{
    if (m_selected == selected)
    {
        return;
    }
    m_selected = selected;
    GetChild("Extender")->SetVisible(selected);
    UpdateState();
}

void CUIExtenderButton::UpdateState()
{
    // Selected outranks highlighted, so hovering does not recolour an extended button.
    const char* state = m_selected ? "Selected" : m_highlighted ? "Highlighted" : "Normal";
    ColourTemplateParts(*this, state, {"Text"});
}
