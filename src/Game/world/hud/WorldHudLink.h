#pragma once

#include "engine/Vect2f.h"
#include "ui/TooltipBox.h"
#include "world/core/PointerHandle.h"
#include "world/hud/CommandPrompt.h"

#include <string>
#include <vector>

class CEntity;
class CGameState;
class CUIElement;
class CUIImageWave;
class CUIParent;
class CWorldCamera;
class CWorldCounters;
class IEntityWorld;
class IHudInput;
class IPointerPane;
struct rectf;

// The world's side of the HUD: the HUD root the draw shows and the world
// finds its widgets under, the pointer pane and its generations, the
// feedback waves at the counters, the pointer notices, announcements, the
// hints level scripts give (element texts, highlights, guide arrows, path
// lights), the command prompt and menus, the menu lock, and the world's
// framed tooltip box. Owned by the world (CGameWorld::GetHudLink); its hints
// live in WorldHudLinkHints.cpp.
//
// Neither the root nor the pane is owned (the HUD construction owns them),
// and either may be missing: every call then does nothing. It reads the
// world's counters, camera and game phase. Main thread.
class CWorldHudLink final : public IPointerPaneSource
{
public:
    // The world and its parts must outlive the link; screen is the world as
    // the game state whose size keeps the tooltip box on screen.
    CWorldHudLink(IEntityWorld& world, CGameState& screen, const CWorldCounters& counters,
                  const CWorldCamera& camera);
    CWorldHudLink(const CWorldHudLink&) = delete;
    CWorldHudLink& operator=(const CWorldHudLink&) = delete;
    // The player input that owns the HUD's command side; it drives the link
    // too, so it comes after it. Until then (or with null) the command calls
    // do nothing.
    void SetPlayerInput(IHudInput* input) { m_input = input; }

    // --- the HUD root and its widgets -----------------------------------------------------------
    CUIParent* GetRoot() const { return m_root; }
    void SetRoot(CUIParent* root) { m_root = root; }
    // A listed child of the root (or of the root's group of that name); null
    // for a missing one, never the root's placeholder.
    CUIElement* FindWidget(const std::string& name, const std::string& group = std::string()) const;
    // Adds a widget to the root (which owns it) under no name; without a
    // root the widget is deleted.
    void AddWidget(CUIElement* widget);

    // --- the pointer pane -----------------------------------------------------------------------
    // Each new pane (or none) starts a new generation, so pointer handles
    // from an older pane reach nothing.
    void SetPointerPane(IPointerPane* pane)
    {
        m_pointerPane = pane;
        ++m_pointerPaneGeneration;
    }
    IPointerPane* GetPointerPane() const override { return m_pointerPane; }
    unsigned GetPointerPaneGeneration() const override { return m_pointerPaneGeneration; }
    // A notice in the pointer pane styled by its kind (kind 1: the tutorial's
    // training arrow); an empty handle without the pane or the entity.
    PointerHandle AddPointerNotice(CEntity* entity, int kind);
    void RemovePointerNotice(CEntity* entity, int kind);
    // The one notice a handle from AddPointerNotice stands for fades out;
    // nothing for an empty handle or one from a pane the HUD has replaced.
    void RemovePointerNoticeByHandle(const PointerHandle& handle);

    // --- feedback -------------------------------------------------------------------------------
    // A new line of "AnnouncementList", unless the game is over; false when
    // nothing took the line.
    bool AddAnnouncement(const std::string& text);
    // "AnnouncementList" still has a line moving or waiting: the end of a
    // mission waits for it. False without the widget.
    bool HasAnnouncementsPending() const;
    void ShowBuildPointGain();
    void ShowAmmoGain(bool withArrow);
    // Only for a point at least 5 units inside the view.
    void ShowAmmoGainIfVisible(const vect2f& point, bool withArrow);
    // The event wave at "EventIndicator": the world's rises from a ring 1.2
    // times the indicator's diagonal; the script's (Lua MakeEventInfoWave)
    // spreads from the centre by 1.2 times the diagonal.
    void ShowEventWave();
    void MakeEventInfoWave();
    // "ammo_counter" shows large points while the AP maximum is 10 or less.
    void RefreshAmmoCounterStyle();
    // A purchase failed for lack of BP: the notice ("Need <n> BP", or
    // "Insufficient Build Points" when missing is below 1), a wave at the BP
    // counter, and with showArrow the guide arrow at it for 5 s.
    void ShowInsufficientBuildPoints(bool showArrow, int missing);

    // --- the tooltip box ------------------------------------------------------------------------
    // The world keeps the box but neither steps nor draws it: what the
    // player's pointer is over is told by the HUD's own tip panels
    // ("leftTipGroup" and the others), drawn with the HUD.
    // The text at full strength at a screen point (window pixels, y up), the
    // box standing by anchor as CTooltipBox::SetAnchor has it and pushed back
    // inside the window. An empty text shows nothing.
    void ShowTooltip(const std::string& text, const vect2f& point, const vect2f& anchor = vect2f(0.0f, 0.0f));
    // A level starting anew forgets the last tip.
    void ClearTooltip() { m_tooltip.Clear(); }
    const CTooltipBox& GetTooltip() const { return m_tooltip; }

    // --- hints ----------------------------------------------------------------------------------
    // HUD elements by name, through the root; unknown names reach the root's
    // placeholder, so nothing visible happens.
    void SetUIElementText(const std::string& element, const std::string& text);
    void SetUIVisibility(const std::string& element, bool visible);
    void SetEventIndicator(const std::string& text);
    // Which parts a highlight's child name can find. The level scripts reach
    // a part of any composite widget and see it where it shows on the HUD;
    // the trigger files reach a part of a group only, framed at the bounds
    // the part gives within its group.
    enum HighlightParts
    {
        HP_ANY_COMPOSITE,
        HP_GROUP_ONLY,
    };
    // The wobbling frame over an element, or over a part of it.
    void SetUIHighlight(const std::string& element, const std::string& child, bool on,
                        HighlightParts parts = HP_ANY_COMPOSITE);
    // The arrow trail from near the screen's centre to the same target; a
    // time limit of 0 or less keeps it up until switched off.
    void SetUIArrowGuide(const std::string& element, const std::string& child, bool on, int timeLimitMs);
    // Path lights along points given goal first; null when there are no
    // points or nothing makes path lights. The world owns the entity.
    CEntity* CreatePathLights(const std::vector<vect2f>& pointsGoalFirst);
    // The same along the map's path between two points (clearance 4).
    CEntity* CreatePathMarker(const vect2f& from, const vect2f& to);

    // --- the command side and the menus ---------------------------------------------------------
    // The player input owns the HUD's command side (it arms and ends the
    // orders these reset); these go through it so both agree.
    // The command prompt line ("commandPrompt" in "commandPromptGroup"): the
    // text is set either way, the line shows only while visible is set.
    void ShowCommandPrompt(const CommandPrompt& prompt);
    // Back to no pending command: the armoury, command and research menus lose
    // their selection, the chopper strike button is disabled until a strike
    // is offered again, and the prompt hides.
    void ResetCommandMenus();
    // Closes the armoury, training and research menus with their key
    // contexts; true when one of them was open.
    bool CloseBuildMenus();
    bool GetIsGameMenuVisible() const;
    bool GetIsMenuLocked() const { return m_menuLocked || GetIsGameMenuVisible(); }
    void SetMenuLocked(bool locked) { m_menuLocked = locked; }

private:
    // The event wave: from a ring round the indicator (fromRim) or from its centre.
    void AddEventWave(bool fromRim);
    // A counter of "ResourceGroup" and its bounds in the root's coordinates;
    // null without it.
    CUIElement* FindCounter(const std::string& widget, rectf& bounds) const;
    // A new wave in the colour, following the target, in the root's coordinates.
    CUIImageWave* AddWave(const std::string& colour, CUIElement* target, float radius, const vect2f& centre);
    // What a highlight or guide arrow points at.
    struct HighlightTarget
    {
        CUIElement* target = nullptr; // stored in the widget: the element, its child, or the build menu
        rectf bounds;                 // where the frame goes; not set for a build menu's entry
        bool menuEntry = false;       // an entry of a build menu: only centre holds
        vect2f centre;                // the bounds' centre, or the entry's button centre
    };
    // False when the element has no such part (a child of a plain widget).
    bool FindHighlightTarget(const std::string& element, const std::string& child, HighlightParts parts,
                             HighlightTarget& found) const;

    IEntityWorld& m_world;
    const CWorldCounters& m_counters;
    const CWorldCamera& m_camera;
    IHudInput* m_input = nullptr;
    CUIParent* m_root = nullptr;
    IPointerPane* m_pointerPane = nullptr;
    unsigned m_pointerPaneGeneration = 0;
    bool m_menuLocked = false;
    CTooltipBox m_tooltip;
};
