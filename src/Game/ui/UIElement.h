#pragma once

#include "engine/Colour.h"
#include "engine/Rectf.h"
#include "engine/Vect2f.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CUIParent;
class CUIProxy;

// The widget classes an owner can reach from a looked-up element. Each has a
// downcast below; the classes themselves live in their own files.
class CUITextRect;
class CUIBitmap;
class CUIMarineTab;
class CUIBarDisplay;
class CUIBuildButton;
class CUIBuildMenu;
class CUIRectangle;
class CUIMutationNote;
class CUIMutationTip;
class CUIExtenderButton;
class CUIObjectivesList;
class CUIObjectiveLine;
class CUIMissionMarker;
class CUITextReader;
class CUINoticeList;
class CUIHintButton;
class CUIAnnouncement;
class CUICounterDisplay;
class CUIMutationList;
class CUIPointerPane;
class CUIButtonStrip;
class CUIPurchaseDialog;
class CUIListItem;
class CUIButtonList;
class CUIScrollBar;
class CUIPolygon;
class CUIImageWobbler;
class CUIGroup;
class CUIInplaceButton;
class CUIImageWave;
class CUIArrowGuide;

// The mouse events a screen file can attach a handler text to ("onclick", ...).
enum UIEventKind
{
    UIE_ONCLICK = 0,
    UIE_ONACTIVATE = 1,
    UIE_ONMOUSEOVER = 2,
    UIE_ONMOUSEOUT = 3,
    UIE_ONMOUSEMOVE = 4,
};

// Draw and input layers: a container keeps its children in ascending layer,
// so a higher layer is drawn later and offered input first.
enum UILayer
{
    UIL_SELECTIONBOX = 1,
    UIL_INFO_ARROWS = 2,
    UIL_DEFAULT = 4,
    UIL_OVERLAY = 5,
};

// The commands every element understands through ApplyCommand; 0 to 3 mean
// something per widget (a button's toggled look, a display's value).
enum UIElementCommand
{
    UIC_SHOW = 4,
    UIC_HIDE = 5,
};

// The root of every widget. Its container (CUIParent) owns it, and updates,
// draws and feeds it mouse input only through the virtual operations below.
// Widgets report events to their proxy as a handler text plus themselves.
//
// Conventions each widget keeps: Draw draws nothing while !IsVisible();
// OnMouseButton and OnMouseMove answer false at once while IsInputBlocked().
// Main thread only.
class CUIElement
{
public:
    // Copies the parent's proxy; does not add itself to the parent (the
    // creator calls CUIParent::AddChild, which takes ownership).
    explicit CUIElement(CUIParent* parent);
    virtual ~CUIElement();
    CUIElement(const CUIElement&) = delete;
    CUIElement& operator=(const CUIElement&) = delete;

    // --- the contract with the container --------------------------------------
    // dt in milliseconds, negative to run animations back. Runs the colour fade.
    virtual void Update(int dt);
    virtual void Draw() {}
    // button 0 left, 1 right, 2 any other; point in the container's coordinates.
    // True when the element took the event.
    virtual bool OnMouseButton(int button, const vect2f& point, bool pressed);
    // True when the pointer is over the element and it takes the hover.
    virtual bool OnMouseMove(const vect2f& point);
    // In the container's coordinates; all zero here.
    virtual rectf GetBounds() const { return rectf(); }
    // UIC_SHOW and UIC_HIDE here; widgets call this first and add their own.
    virtual bool ApplyCommand(int command, float value, const std::string& text);
    virtual void SetValue(float /*value*/) {}

    // Null here; the named class returns itself.
    virtual CUITextRect* ToCUITextRect() { return nullptr; }
    virtual CUIBitmap* ToCUIBitmap() { return nullptr; }
    virtual CUIMarineTab* ToCUIMarineTab() { return nullptr; }
    virtual CUIBarDisplay* ToCUIBarDisplay() { return nullptr; }
    virtual CUIBuildButton* ToCUIBuildButton() { return nullptr; }
    virtual CUIBuildMenu* ToCUIBuildMenu() { return nullptr; }
    virtual CUIRectangle* ToCUIRectangle() { return nullptr; }
    virtual CUIMutationNote* ToCUIMutationNote() { return nullptr; }
    virtual CUIMutationTip* ToCUIMutationTip() { return nullptr; }
    virtual CUIExtenderButton* ToCUIExtenderButton() { return nullptr; }
    virtual CUIObjectivesList* ToCUIObjectivesList() { return nullptr; }
    virtual CUIObjectiveLine* ToCUIObjectiveLine() { return nullptr; }
    virtual CUIMissionMarker* ToCUIMissionMarker() { return nullptr; }
    virtual CUITextReader* ToCUITextReader() { return nullptr; }
    virtual CUINoticeList* ToCUINoticeList() { return nullptr; }
    virtual CUIHintButton* ToCUIHintButton() { return nullptr; }
    virtual CUIAnnouncement* ToCUIAnnouncement() { return nullptr; }
    virtual CUICounterDisplay* ToCUICounterDisplay() { return nullptr; }
    virtual CUIMutationList* ToCUIMutationList() { return nullptr; }
    virtual CUIPointerPane* ToCUIPointerPane() { return nullptr; }
    virtual CUIButtonStrip* ToCUIButtonStrip() { return nullptr; }
    virtual CUIPurchaseDialog* ToCUIPurchaseDialog() { return nullptr; }
    virtual CUIListItem* ToCUIListItem() { return nullptr; }
    virtual CUIButtonList* ToCUIButtonList() { return nullptr; }
    virtual CUIScrollBar* ToCUIScrollBar() { return nullptr; }
    virtual CUIPolygon* ToCUIPolygon() { return nullptr; }
    virtual CUIImageWobbler* ToCUIImageWobbler() { return nullptr; }
    virtual CUIGroup* ToCUIGroup() { return nullptr; }
    virtual CUIInplaceButton* ToCUIInplaceButton() { return nullptr; }
    virtual CUIImageWave* ToCUIImageWave() { return nullptr; }
    virtual CUIArrowGuide* ToCUIArrowGuide() { return nullptr; }

    // --- identity -----------------------------------------------------------------
    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    // The name the container registered it under (set by AddChild).
    std::string GetName() const { return m_name; }
    CUIParent* GetParent() const { return m_parent; }
    // The dialogue manager and the upgrade manager take over a widget's events this way.
    void SetProxy(CUIProxy* proxy) { m_proxy = proxy; }
    CUIProxy* GetProxy() const { return m_proxy; }

    // --- visibility and input -------------------------------------------------------
    void SetVisible(bool visible) { m_visible = visible; }
    // Visible and not hidden by a level script.
    bool IsVisible() const { return m_visible && !m_scriptHidden; }
    // Level scripts hide widgets with this, whatever SetVisible says.
    void SetScriptHidden(bool hidden) { m_scriptHidden = hidden; }
    void SetIgnoreInput(bool ignore) { m_ignoreInput = ignore; }
    bool GetIgnoreInput() const { return m_ignoreInput; }
    bool IsInputBlocked() const { return m_ignoreInput || !IsVisible(); }
    // The container skips the element from now on and deletes it on its next
    // update; until then the element stays valid.
    void Remove() { m_removed = true; }
    bool IsRemoved() const { return m_removed; }
    // A change reaches the container's order at its next AddChild.
    void SetLayer(int layer) { m_layer = layer; }
    int GetLayer() const { return m_layer; }

    // Expires when the element is deleted: what a CUIElementLink watches.
    std::weak_ptr<const bool> GetLifeToken() const;

    // --- handler texts (UIEventKind) ------------------------------------------------
    void SetEventHandler(int kind, const std::string& text) { m_eventHandlers[kind] = text; }
    // "" when none was set.
    std::string GetEventHandler(int kind) const;

    // --- colours -------------------------------------------------------------------
    // "" is the main colour; widgets name further parts ("Highlite", "BarSolid", ...).
    void SetNamedColour(const std::string& part, const CColour& colour) { m_colours[part] = colour; }
    // Opaque white for a part that has none.
    CColour GetNamedColour(const std::string& part) const;
    void SetColour(const CColour& colour) { SetNamedColour(std::string(), colour); }
    CColour GetColour() const { return GetNamedColour(std::string()); }
    // Fades the main colour from what it is now to the target over the duration
    // (ms), driven by Update. A duration of 0 or less sets the target at once.
    void FadeColourTo(const CColour& target, int durationMs);
    bool IsFading() const { return m_fadeActive; }

protected:
    // Reports the handler text of the kind to the proxy; an empty text is
    // dropped unless sendEmpty is set (some widgets report it anyway).
    void ReportEvent(int kind, bool sendEmpty = false);
    // Reports a text the widget built itself.
    void ReportText(const std::string& text);

private:
    // AddChild names the element.
    friend class CUIParent;

    bool m_removed = false;
    bool m_visible = true;
    bool m_scriptHidden = false;
    bool m_ignoreInput = false;
    int32_t m_id = -1;
    std::string m_name;
    CUIParent* m_parent = nullptr;
    CUIProxy* m_proxy = nullptr;
    int32_t m_layer = UIL_DEFAULT;
    std::map<int, std::string> m_eventHandlers;
    std::map<std::string, CColour> m_colours;

    // Made on the first GetLifeToken; dies with the element.
    mutable std::shared_ptr<const bool> m_lifeToken;

    bool m_fadeActive = false;
    int32_t m_fadeDuration = 0;
    int32_t m_fadeRemaining = 0;
    CColour m_fadeFrom;
    CColour m_fadeTo;
};
