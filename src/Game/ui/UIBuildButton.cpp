/*
 * Puts four state flags on top of a widget template. The pointer goes through the composite to the
 * parts, whose event texts come back to OnUIEvent and leave as the button's own events. Each
 * setter stores its flag and calls UpdateState, which reduces the flags to one state name and
 * recolours the parts by it.
 */
#include "ui/UIBuildButton.h"

#include "audio/AudioEngine.h"
#include "ui/UIBitmap.h"
#include "ui/UIWidgetTemplate.h"

CUIBuildButton::CUIBuildButton(CUIParent* parent, const std::string& style) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, TemplateConstant(style));
    // Has to follow the template, which supplies the parts to be coloured.
    UpdateState();
}

std::string CUIBuildButton::TemplateConstant(const std::string& style)
{
    if (style == "Research")
    {
        return "ResearchButtonWidgetFile";
    }
    if (style == "Command")
    {
        return "CommandButtonWidgetFile";
    }
    if (style == "Purchase")
    {
        return "PurchaseButtonWidgetFile";
    }
    return "BuildButtonWidgetFile";
}

bool CUIBuildButton::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    // Stops the pointer before it reaches the parts, so a disabled button gets no icon events from
    // it and reports no click.
    if (m_disabled)
    {
        return false;
    }
    return CUIOffsetComposite::OnMouseButton(button, point, pressed);
}

bool CUIBuildButton::OnMouseMove(const vect2f& point)
{
    if (m_disabled)
    {
        return false;
    }
    return CUIOffsetComposite::OnMouseMove(point);
}

void CUIBuildButton::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "IconMouseOver")
    {
        // Set before the event is reported, so a listener already finds the button highlighted.
        SetHighlighted(true);
        ReportEvent(UIE_ONMOUSEOVER);
        // Heard whether or not anyone listens to the hover.
        CAudioEngine::GetInstance().PlaySoundEvent("UIBuildButtonHover");
    }
    else if (text == "IconMouseOut")
    {
        SetHighlighted(false);
        ReportEvent(UIE_ONMOUSEOUT);
    }
    else if (text == "IconClick")
    {
        ReportEvent(UIE_ONCLICK);
    }
}

void CUIBuildButton::SetIcon(const std::string& spriteName)
{
    // An "Icon" part that is not a bitmap is left as it is.
    if (CUIBitmap* icon = GetChild("Icon")->ToCUIBitmap())
    {
        icon->SetSprite(spriteName, false);
    }
}

void CUIBuildButton::SetText(const std::string& text)
{
    SetTemplateText(*this, text);
}

void CUIBuildButton::SetHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
    {
        return;
    }
    m_highlighted = highlighted;
    UpdateState();
}

void CUIBuildButton::SetSelected(bool selected)
{
    if (m_selected == selected)
    {
        return;
    }
    m_selected = selected;
    UpdateState();
}

void CUIBuildButton::SetDisabled(bool disabled)
{
    if (m_disabled == disabled)
    {
        return;
    }
    m_disabled = disabled;
    UpdateState();
}

void CUIBuildButton::SetAlternate(bool alternate)
{
    if (m_alternate == alternate)
    {
        return;
    }
    m_alternate = alternate;
    UpdateState();
}

std::string CUIBuildButton::GetStateName() const
{
    // The first flag set in this order decides. A button both selected and highlighted gives
    // "Selected", and clearing the selection brings out "Highlighted" without a new hover.
    if (m_disabled)
    {
        return "Disabled";
    }
    if (m_selected)
    {
        return "Selected";
    }
    if (m_highlighted)
    {
        return "Highlighted";
    }
    // The alternate flag shows only when the other three are off.
    return m_alternate ? "AltNormal" : "Normal";
}

void CUIBuildButton::UpdateState()
{
    // For a selected button the swatches are "SelectedIcon", "SelectedText" and
    // "SelectedTextIcon".
    ColourTemplateParts(*this, GetStateName(), {"Icon", "Text", "TextIcon"});
}
