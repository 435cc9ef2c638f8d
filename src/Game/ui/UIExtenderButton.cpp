#include "ui/UIExtenderButton.h"

#include "render/GL.h"
#include "ui/UIWidgetTemplate.h"

CUIExtenderButton::CUIExtenderButton(CUIParent* parent) : CUIElement(parent), CUIParent(this)
{
    LoadWidgetTemplate(*this, "ExtenderButtonWidgetFile");
    GetChild("Extender")->SetVisible(false);
    UpdateState();
}

void CUIExtenderButton::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    glPushMatrix();
    glTranslatef(m_position.x, m_position.y, 0.0f);
    DrawChildren();
    glPopMatrix();
}

bool CUIExtenderButton::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseButton(button, point - m_position, pressed);
}

bool CUIExtenderButton::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseMove(point - m_position);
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
    const char* state = m_selected ? "Selected" : m_highlighted ? "Highlighted" : "Normal";
    ColourTemplateParts(*this, state, {"Text"});
}
