/*
 * Turns the texts of the row's parts into flag changes, sounds and events for the owner. Both
 * setters store their flag and then call UpdateState, which picks the colours from the two flags
 * together. A click leaves the selection alone: the owner hears UIE_ONCLICK and decides whether to
 * call SetSelected.
 */
#include "ui/UIListItem.h"

#include "audio/AudioEngine.h"
#include "ui/UIWidgetTemplate.h"

CUIListItem::CUIListItem(CUIParent* parent, const std::string& style) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, TemplateConstant(style));
    // Both flags start false and the setters return early on an unchanged value, so without this
    // call a new row would not be given its "Normal" colours.
    UpdateState();
}

std::string CUIListItem::TemplateConstant(const std::string& style)
{
    static const struct
    {
        const char* style;
        const char* constant;
    } kStyles[] = {
        {"Gray", "ListitemDWidgetFile"},         {"Small", "ListitemSWidgetFile"},
        {"SmallShort", "ListitemSS2WidgetFile"}, {"SmallStubby", "ListitemSS1WidgetFile"},
        {"Toggle", "ListitemTWidgetFile"},       {"Button", "ListitemBWidgetFile"},
        {"Light", "ListitemLWidgetFile"},
    };
    for (const auto& entry : kStyles)
    {
        if (style == entry.style)
        {
            return entry.constant;
        }
    }
    return "ListitemWidgetFile";
}

void CUIListItem::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "MouseOver")
    {
        SetHighlighted(true);
        // A selected row makes no hover sound, but it still takes the highlight flag and reports
        // the hover.
        if (!m_selected)
        {
            CAudioEngine::GetInstance().PlaySoundEvent("UIMenuHover");
        }
        ReportEvent(UIE_ONMOUSEOVER);
    }
    else if (text == "MouseOut")
    {
        SetHighlighted(false);
        ReportEvent(UIE_ONMOUSEOUT);
    }
    else if (text == "Click")
    {
        CAudioEngine::GetInstance().PlaySoundEvent("UIMenuClick");
        ReportEvent(UIE_ONCLICK);
    }
}

void CUIListItem::SetText(const std::string& text)
{
    SetTemplateText(*this, text);
}

void CUIListItem::SetSelected(bool selected)
{
    if (m_selected == selected)
    {
        return;
    }
    m_selected = selected;
    UpdateState();
}

void CUIListItem::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
    {
        return;
    }
    m_highlighted = highlighted;
    UpdateState();
}

void CUIListItem::UpdateState()
{
    // Selection hides the highlight without clearing it: a row deselected while under the pointer
    // turns "Highlighted" at once.
    const char* state = m_selected ? "Selected" : m_highlighted ? "Highlighted" : "Normal";
    ColourTemplateParts(*this, state, {"Text", "Background", "Outline"});
}
