#pragma once

#include "ui/UIOffsetComposite.h"

#include <string>

// One marine's tab in the HUD's squad panel, drawn from the template named by
// "MarineTabWidgetFile": "Background" and "Foreground", the weapon "Icon" (a
// picture), its name in "Text" and the health pips of "Bar" (a counter
// display). Its parts report "Click" and "DblClick"; the tab passes them on as
// its own click and activate texts (select the marine, focus on it).
//
// The tab is Normal, Selected or Dead, and Dead wins: a marine waiting to
// respawn cannot look selected, and becoming dead drops the selection.
class CUIMarineTab : public CUIOffsetComposite
{
public:
    explicit CUIMarineTab(CUIParent* parent);

    // The parts' bounds moved by the offset.
    rectf GetBounds() const override { return GetOffsetPartBounds(); }
    CUIMarineTab* ToCUIMarineTab() override { return this; }
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // Each recolours only when the flag changes.
    void SetSelected(bool selected);
    void SetDead(bool dead);
    bool IsSelected() const { return m_selected; }
    bool IsDead() const { return m_dead; }

    // Of the bar's pips, ceil(n x filled) are lit; the first of them show
    // solid: ceil(n x solid) when both fractions are equal (a full-health
    // marine shows no stray transition pip), else floor(n x solid). The rest
    // of the lit ones show in transition. Nothing without a counter "Bar".
    void SetHealthBar(float filled, float solid);
    // The text, and the icon's sprite re-fitted to its raw size around the
    // icon's old centre.
    void SetInfo(const std::string& text, const std::string& iconSprite);

    // "Dead", "Selected" or "Normal".
    const char* GetStateName() const;
    void UpdateState();

private:
    bool m_selected = false;
    bool m_dead = false;
};
