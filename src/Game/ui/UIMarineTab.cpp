/*
 * Keeps a marine's tab in step with the game: the flag setters recolour it through UpdateState,
 * while SetHealthBar and SetInfo write straight to the parts. Clicks are only reported, so the
 * selection changes when the owner calls SetSelected.
 */
#include "ui/UIMarineTab.h"

#include "ui/UIBitmap.h"
#include "ui/UICounterDisplay.h"
#include "ui/UIWidgetTemplate.h"

#include <cmath>

CUIMarineTab::CUIMarineTab(CUIParent* parent) : CUIOffsetComposite(parent)
{
    LoadWidgetTemplate(*this, "MarineTabWidgetFile");
    UpdateState();
}

void CUIMarineTab::OnUIEvent(std::string text, CUIElement* /*sender*/)
{
    if (text == "Click")
    {
        ReportEvent(UIE_ONCLICK);
    }
    else if (text == "DblClick")
    {
        ReportEvent(UIE_ONACTIVATE);
    }
}

void CUIMarineTab::SetSelected(bool selected)
{
    if (m_selected == selected)
    {
        return;
    }
    // A dead tab accepts the flag too, but GetStateName keeps answering "Dead" until
    // SetDead(false), after which the tab shows as selected.
    m_selected = selected;
    UpdateState();
}

void CUIMarineTab::SetDead(bool dead)
{
    if (m_dead == dead)
    {
        return;
    }
    if (dead)
    {
        // Cleared directly and not through SetSelected, so that the tab recolours once, below.
        // Coming back to life does not restore the selection.
        m_selected = false;
    }
    m_dead = dead;
    UpdateState();
}

void CUIMarineTab::SetHealthBar(float filled, float solid)
{
    CUICounterDisplay* bar = GetChild("Bar")->ToCUICounterDisplay();
    if (bar == nullptr)
    {
        return;
    }
    const float pips = static_cast<float>(bar->GetCount());
    bar->SetFilled(static_cast<int>(std::ceil(pips * filled)));
    // With 10 pips, filled 0.75 and solid 0.42 light ceil(7.5) = 8 pips, of which floor(4.2) = 4
    // are solid. With both at 0.75, rounding up twice gives 8 and 8, so no pip is left in
    // transition.
    bar->SetSolid(static_cast<int>(filled == solid ? std::ceil(pips * solid) : std::floor(pips * solid)));
}

void CUIMarineTab::SetInfo(const std::string& text, const std::string& iconSprite)
{
    SetTemplateText(*this, text);
    if (CUIBitmap* icon = GetChild("Icon")->ToCUIBitmap())
    {
        icon->SetSprite(iconSprite, true);
    }
}

const char* CUIMarineTab::GetStateName() const
{
    return m_dead ? "Dead" : m_selected ? "Selected" : "Normal";
}

void CUIMarineTab::UpdateState()
{
    const std::string state = GetStateName();
    ColourTemplateParts(*this, state, {"Background", "Foreground", "Icon", "Text"});
    CUIElement* bar = GetChild("Bar");
    for (const char* colour : {"BarBack", "BarSolid", "BarTransition"})
    {
        // The swatch name carries the state, as in "DeadBarBack", while the bar knows the colour
        // by its bare name, "BarBack".
        bar->SetNamedColour(colour, GetSwatchColour(state + colour));
    }
}
