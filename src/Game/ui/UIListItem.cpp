#include "ui/UIListItem.h"

#include "audio/AudioEngine.h"
#include "ui/UIWidgetTemplate.h"

#include "render/GL.h"

CUIListItem::CUIListItem(CUIParent* parent, const std::string& style) : CUIElement(parent), CUIParent(this)
{
    LoadWidgetTemplate(*this, TemplateConstant(style));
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

void CUIListItem::Draw()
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

bool CUIListItem::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseButton(button, point - m_position, pressed);
}

bool CUIListItem::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseMove(point - m_position);
}

rectf CUIListItem::GetBounds() const
{
    rectf bounds = CUIParent::GetBounds();
    return rectf(bounds.minX + m_position.x, bounds.maxX + m_position.x, bounds.minY + m_position.y,
                 bounds.maxY + m_position.y);
}

void CUIListItem::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "MouseOver")
    {
        SetHighlighted(true);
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
    const char* state = m_selected ? "Selected" : m_highlighted ? "Highlighted" : "Normal";
    ColourTemplateParts(*this, state, {"Text", "Background", "Outline"});
}
