#pragma once

#include "engine/Vect2f.h"
#include "ui/UIOffsetComposite.h"
#include "ui/WorldBuildMenu.h"

#include <string>
#include <vector>

class CUIBuildButton;

// One choice of a build menu.
struct BuildMenuEntry
{
    // What the menu reports when the entry is chosen, and the key of every look-up.
    std::string name;
    // The info panel's "TipHeader".
    std::string title;
    // The sprite of the button's and the panel's "Icon".
    std::string icon;
    // The panel's "TipText".
    std::string tipText;
    // The button's and the panel's "Text" (the price).
    std::string label;
    // Can be chosen; as the current info it also decides whether the panel shows.
    bool enabled = false;
};

// The HUD panel the player picks buildings, training, research and commands
// from. Its template (chosen by style, see TemplateConstant) holds a fixed set
// of hidden build buttons, whose handler texts are "ItemSelected",
// "ItemMouseOver" and "ItemMouseOut", and an info panel of the parts "Icon",
// "Text", "TipHeader" and "TipText". The owner fills it entry by entry; an
// entry's index is the id of the button that shows it.
//
// The panel shows the entry under the pointer, else the current info (the
// entry selected with its info shown, or the default info). The menu reports
// an entry's name when it is chosen, and "TooltipOver:" or "TooltipOut:"
// followed by the name as the pointer comes and goes. Entries are never
// removed.
class CUIBuildMenu : public CUIOffsetComposite, public IWorldBuildMenu
{
public:
    CUIBuildMenu(CUIParent* parent, const std::string& style);

    // The parts' bounds moved by the offset.
    rectf GetBounds() const override { return GetOffsetPartBounds(); }
    CUIBuildMenu* ToCUIBuildMenu() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    CUIBuildButton* AddButton(const std::string& name, const std::string& title, const std::string& icon,
                              const std::string& label, bool enabled, const std::string& tipText) override;
    // The visible button showing the first entry of that name that has one;
    // null when none does.
    CUIBuildButton* FindButton(const std::string& name);
    // The first entry of that name, or an empty entry.
    const BuildMenuEntry& GetEntry(const std::string& name) const;
    const std::vector<BuildMenuEntry>& GetEntries() const { return m_entries; }

    void SetButtonEnabled(const std::string& name, bool enabled) override;
    void SetAllEnabled(bool enabled) override;
    void SetButtonSelected(const std::string& name, bool selected, bool showInfo) override;
    void SetButtonAlternate(const std::string& name, bool alternate) override;
    void ClearSelection() override;
    void SetDefaultInfo(const std::string& title, const std::string& icon,
                        const std::string& tipText) override;
    bool IsAnyButtonSelected() const;
    bool IsAnyButtonHighlighted() const;

    // Fills the info panel with the entry and shows its parts.
    void ShowInfo(const BuildMenuEntry& entry);
    // The current info when it is enabled; else the panel's parts are hidden.
    void ShowCurrentInfo();

    // The centre of the named button in the menu's container coordinates;
    // (0, 0) when FindButton finds none.
    vect2f GetButtonCentre(const std::string& name);
    // The named button's bounds in the menu's container coordinates; false
    // when FindButton finds none.
    bool GetButtonBounds(const std::string& name, rectf& bounds);

    // The constant naming the template of a style; the comparison is exact,
    // and any other style falls back to "BuildMenuWidgetFile".
    static std::string TemplateConstant(const std::string& style);

private:
    // The build buttons among the template's parts that show an entry.
    std::vector<CUIBuildButton*> VisibleButtons() const;
    // The first entry of that name, null when none.
    BuildMenuEntry* FindEntry(const std::string& name);

    std::vector<BuildMenuEntry> m_entries;
    BuildMenuEntry m_defaultInfo;
    BuildMenuEntry m_currentInfo;
};
