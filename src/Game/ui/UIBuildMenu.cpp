/*
 * Keeps a list of entries beside the template's ready-made buttons and joins the two by index.
 * AddButton appends an entry and reveals a hidden button for it; look-ups by name go from the
 * entry to its index and on to the button with that id. Button events arrive in OnUIEvent, which
 * turns the id back into a name for the owner. The info panel is filled through ShowInfo, while
 * m_currentInfo holds what ShowCurrentInfo restores once the pointer has left, so code that
 * changes m_currentInfo must also decide whether to redraw.
 */
#include "ui/UIBuildMenu.h"

#include "ui/UIBitmap.h"
#include "ui/UIBuildButton.h"
#include "ui/UITextRect.h"
#include "ui/UIWidgetTemplate.h"

namespace
{
// In the same order as the texts array in ShowInfo, which pairs the two by index; changing one
// alone puts texts into the wrong parts.
const char* const kPanelTexts[] = {"Text", "TipHeader", "TipText"};
} // namespace

CUIBuildMenu::CUIBuildMenu(CUIParent* parent, const std::string& style) : CUIOffsetComposite(parent)
{
    // The template must be loaded first, as ShowCurrentInfo reaches for its parts by name.
    // m_currentInfo still has enabled false here, so that call hides the panel.
    LoadWidgetTemplate(*this, TemplateConstant(style));
    ShowCurrentInfo();
}

std::string CUIBuildMenu::TemplateConstant(const std::string& style)
{
    static const struct
    {
        const char* style;
        const char* constant;
    } kStyles[] = {
        {"Research", "ResearchMenuWidgetFile"},
        {"Command", "CommandMenuWidgetFile"},
        {"Construction", "ConstructionMenuWidgetFile"},
        {"Training", "TrainingMenuWidgetFile"},
    };
    for (const auto& entry : kStyles)
    {
        if (style == entry.style)
        {
            return entry.constant;
        }
    }
    return "BuildMenuWidgetFile";
}

std::vector<CUIBuildButton*> CUIBuildMenu::VisibleButtons() const
{
    std::vector<CUIBuildButton*> buttons;
    for (CUIElement* child : GetChildren())
    {
        CUIBuildButton* button = child->ToCUIBuildButton();
        // A removed button can still be among the children, so being visible is not enough to
        // count as in use.
        if (button != nullptr && button->IsVisible() && !button->IsRemoved())
        {
            buttons.push_back(button);
        }
    }
    return buttons;
}

CUIBuildButton* CUIBuildMenu::AddButton(const std::string& name, const std::string& title,
                                        const std::string& icon, const std::string& label, bool enabled,
                                        const std::string& tipText)
{
    BuildMenuEntry entry;
    entry.name = name;
    entry.title = title;
    entry.icon = icon;
    entry.tipText = tipText;
    entry.label = label;
    entry.enabled = enabled;
    // The entry is stored even when no hidden button is left below; null is then returned, and
    // FindButton has no button for this entry.
    m_entries.push_back(entry);

    for (CUIElement* child : GetChildren())
    {
        CUIBuildButton* button = child->ToCUIBuildButton();
        if (button == nullptr || button->IsVisible() || button->IsRemoved())
        {
            continue;
        }
        button->SetVisible(true);
        button->SetDisabled(!enabled);
        // The index of the entry just appended: the third AddButton gives id 2. FindButton and
        // OnUIEvent rely on this match, so the order of m_entries must not change.
        button->SetId(static_cast<int>(m_entries.size()) - 1);
        button->SetIcon(icon);
        button->SetText(label);
        return button;
    }
    return nullptr;
}

CUIBuildButton* CUIBuildMenu::FindButton(const std::string& name)
{
    const std::vector<CUIBuildButton*> buttons = VisibleButtons();
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].name != name)
        {
            continue;
        }
        // If no visible button carries this id, the outer loop goes on, so a later entry of the
        // same name can still supply one.
        for (CUIBuildButton* button : buttons)
        {
            if (button->GetId() == static_cast<int>(i))
            {
                return button;
            }
        }
    }
    return nullptr;
}

// The result refers into m_entries, so a later AddButton can invalidate it when the vector grows.
// Copy the entry to keep it longer.
const BuildMenuEntry& CUIBuildMenu::GetEntry(const std::string& name) const
{
    for (const BuildMenuEntry& entry : m_entries)
    {
        if (entry.name == name)
        {
            return entry;
        }
    }
    static const BuildMenuEntry kNoEntry;
    return kNoEntry;
}

BuildMenuEntry* CUIBuildMenu::FindEntry(const std::string& name)
{
    for (BuildMenuEntry& entry : m_entries)
    {
        if (entry.name == name)
        {
            return &entry;
        }
    }
    return nullptr;
}

void CUIBuildMenu::SetButtonEnabled(const std::string& name, bool enabled)
{
    if (CUIBuildButton* button = FindButton(name))
    {
        button->SetDisabled(!enabled);
    }
    // An unknown name must not mark anything: the empty entry is shared.
    if (BuildMenuEntry* entry = FindEntry(name))
    {
        entry->enabled = enabled;
    }
}

void CUIBuildMenu::SetAllEnabled(bool enabled)
{
    for (CUIBuildButton* button : VisibleButtons())
    {
        button->SetDisabled(!enabled);
    }
    for (BuildMenuEntry& entry : m_entries)
    {
        entry.enabled = enabled;
    }
    // While a button is highlighted the panel belongs to the entry under the pointer, so it is
    // left alone; the mouse-out event brings the current info back.
    if (!IsAnyButtonHighlighted())
    {
        ShowCurrentInfo();
    }
}

void CUIBuildMenu::SetButtonSelected(const std::string& name, bool selected, bool showInfo)
{
    if (CUIBuildButton* button = FindButton(name))
    {
        button->SetSelected(selected);
    }
    if (showInfo && selected)
    {
        const BuildMenuEntry entry = GetEntry(name);
        // GetEntry answers an unknown name with an empty entry; comparing the names keeps that
        // from blanking the panel and replacing the current info.
        if (entry.name == name)
        {
            ShowInfo(entry);
            m_currentInfo = entry;
        }
    }
}

void CUIBuildMenu::SetButtonAlternate(const std::string& name, bool alternate)
{
    if (CUIBuildButton* button = FindButton(name))
    {
        button->SetAlternate(alternate);
    }
}

void CUIBuildMenu::SetDefaultInfo(const std::string& title, const std::string& icon,
                                  const std::string& tipText)
{
    m_defaultInfo = BuildMenuEntry();
    m_defaultInfo.title = title;
    m_defaultInfo.icon = icon;
    m_defaultInfo.tipText = tipText;
    m_defaultInfo.enabled = true;
    // With a button selected, the new default only becomes the current info and the panel waits
    // for the next ShowCurrentInfo. With none selected, ClearSelection below does the redraw.
    m_currentInfo = m_defaultInfo;
    if (!IsAnyButtonSelected())
    {
        ClearSelection();
    }
}

void CUIBuildMenu::ClearSelection()
{
    for (CUIBuildButton* button : VisibleButtons())
    {
        button->SetSelected(false);
    }
    m_currentInfo = m_defaultInfo;
    if (!IsAnyButtonHighlighted())
    {
        ShowCurrentInfo();
    }
}

bool CUIBuildMenu::IsAnyButtonSelected() const
{
    for (CUIBuildButton* button : VisibleButtons())
    {
        if (button->IsSelected())
        {
            return true;
        }
    }
    return false;
}

bool CUIBuildMenu::IsAnyButtonHighlighted() const
{
    for (CUIBuildButton* button : VisibleButtons())
    {
        if (button->IsHighlighted())
        {
            return true;
        }
    }
    return false;
}

void CUIBuildMenu::ShowInfo(const BuildMenuEntry& entry)
{
    CUIElement* icon = GetChild("Icon");
    // The cast gives null for a part of another type, which is then skipped; the text parts below
    // are treated the same way.
    if (CUIBitmap* bitmap = icon->ToCUIBitmap())
    {
        bitmap->SetSprite(entry.icon, false);
        bitmap->SetVisible(true);
    }
    const std::string* texts[] = {&entry.label, &entry.title, &entry.tipText};
    for (size_t i = 0; i < 3; ++i)
    {
        if (CUITextRect* part = GetChild(kPanelTexts[i])->ToCUITextRect())
        {
            part->SetText(*texts[i]);
            part->SetVisible(true);
        }
    }
}

void CUIBuildMenu::ShowCurrentInfo()
{
    if (m_currentInfo.enabled)
    {
        ShowInfo(m_currentInfo);
        return;
    }
    GetChild("Icon")->SetVisible(false);
    for (const char* part : kPanelTexts)
    {
        GetChild(part)->SetVisible(false);
    }
}

vect2f CUIBuildMenu::GetButtonCentre(const std::string& name)
{
    rectf bounds;
    // The condition runs first and fills bounds, so GetCentre reads the finished rectangle.
    return GetButtonBounds(name, bounds) ? bounds.GetCentre() : vect2f(0.0f, 0.0f);
}

bool CUIBuildMenu::GetButtonBounds(const std::string& name, rectf& bounds)
{
    CUIBuildButton* button = FindButton(name);
    if (button == nullptr)
    {
        return false;
    }
    const rectf own = button->GetBounds();
    const vect2f at = GetPosition();
    // rectf takes both x limits before the y limits. A button spanning x 10 to 74 in a menu at x
    // 100 gives 110 to 174.
    bounds = rectf(own.minX + at.x, own.maxX + at.x, own.minY + at.y, own.maxY + at.y);
    return true;
}

void CUIBuildMenu::OnUIEvent(std::string text, CUIElement* sender)
{
    const int id = sender != nullptr ? sender->GetId() : -1;
    // Only AddButton shows buttons, so every sender names an entry; a stray
    // id from a hand-made button is dropped rather than read out of range.
    if (id < 0 || id >= static_cast<int>(m_entries.size()))
    {
        return;
    }
    // A copy, so the name stays valid even if the owner adds entries while handling the report and
    // m_entries reallocates.
    const std::string name = m_entries[static_cast<size_t>(id)].name;
    if (text == "ItemSelected")
    {
        ReportText(name);
    }
    else if (text == "ItemMouseOver")
    {
        // Leaves m_currentInfo untouched, which is what lets the mouse-out branch restore the
        // earlier panel.
        ShowInfo(m_entries[static_cast<size_t>(id)]);
        ReportText("TooltipOver:" + name);
    }
    else if (text == "ItemMouseOut")
    {
        ShowCurrentInfo();
        ReportText("TooltipOut:" + name);
    }
}
