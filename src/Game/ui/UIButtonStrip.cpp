/*
 * Lays buttons out in row coordinates starting at 0 and shifts the whole row when drawing and when
 * passing on the mouse. Adding a button therefore recentres the row by changing m_rowOffset alone,
 * without moving the earlier buttons. A button's id is its index in m_names, which OnUIEvent uses
 * to turn a click into the reported name.
 */
#include "ui/UIButtonStrip.h"

#include "render/GL.h"
#include "ui/UIBuildButton.h"

namespace
{
constexpr float kButtonSpacing = 80.0f;
constexpr float kButtonHalfWidth = 32.0f;
} // namespace

// The container part reports to the strip's own proxy part.
CUIButtonStrip::CUIButtonStrip(CUIParent* parent) : CUIElement(parent), CUIParent(this) {}

void CUIButtonStrip::Draw()
{
    if (!IsVisible())
    {
        return;
    }
    const vect2f shift = m_position + m_rowOffset;
    glPushMatrix();
    glTranslatef(shift.x, shift.y, 0.0f);
    DrawChildren();
    glPopMatrix();
}

bool CUIButtonStrip::OnMouseButton(int button, const vect2f& point, bool pressed)
{
    if (IsInputBlocked())
    {
        return false;
    }
    // Undoes the shift applied in Draw; the two must stay equal or clicks miss the buttons seen on
    // screen.
    return DispatchMouseButton(button, point - m_position - m_rowOffset, pressed);
}

bool CUIButtonStrip::OnMouseMove(const vect2f& point)
{
    if (IsInputBlocked())
    {
        return false;
    }
    return DispatchMouseMove(point - m_position - m_rowOffset);
}

rectf CUIButtonStrip::GetBounds() const
{
    const rectf bounds = CUIParent::GetBounds();
    return rectf(bounds.minX + m_position.x, bounds.maxX + m_position.x, bounds.minY + m_position.y,
                 bounds.maxY + m_position.y);
}

void CUIButtonStrip::AddButton(const std::string& name, const std::string& icon)
{
    auto* button = new CUIBuildButton(this, "Purchase");
    m_names.push_back(name);
    // Taken after the push, so the first button gets id 0.
    button->SetId(static_cast<int>(m_names.size()) - 1);
    button->SetPosition(m_nextPosition);
    button->SetIcon(icon);
    button->SetEventHandler(UIE_ONCLICK, "ItemSelected");
    button->SetDisabled(false);
    AddChild(button, name);
    m_nextPosition.x += kButtonSpacing;
    // Half the row's width to the left. Three buttons give -32 - 40 * 2 = -112; the last starts at
    // 160 and ends at 224, so the row runs from -112 to 112.
    m_rowOffset.x = -kButtonHalfWidth - kButtonSpacing / 2.0f * static_cast<float>(m_names.size() - 1);
}

void CUIButtonStrip::SelectButton(const std::string& name, bool selected)
{
    // Selecting the same name again skips this step, so the button is not switched off and on.
    if (selected && !m_selectedName.empty() && m_selectedName != name)
    {
        if (CUIBuildButton* previous = GetChild(m_selectedName)->ToCUIBuildButton())
        {
            previous->SetSelected(false);
        }
    }
    if (CUIBuildButton* button = GetChild(name)->ToCUIBuildButton())
    {
        button->SetSelected(selected);
    }
    if (selected)
    {
        m_selectedName = name;
    }
}

void CUIButtonStrip::ClearButtons()
{
    for (CUIElement* child : GetChildren())
    {
        child->Remove();
    }
    m_rowOffset = vect2f(0.0f, 0.0f);
    m_nextPosition = vect2f(0.0f, 0.0f);
    // With no names left, a late click from a button awaiting removal fails the range check in
    // OnUIEvent.
    m_names.clear();
    m_selectedName.clear();
}

void CUIButtonStrip::OnUIEvent(std::string text, CUIElement* sender)
{
    if (text != "ItemSelected" || sender == nullptr)
    {
        return;
    }
    const int id = sender->GetId();
    if (id >= 0 && id < static_cast<int>(m_names.size()))
    {
        ReportText(m_names[static_cast<size_t>(id)]);
    }
}
