#pragma once

#include "frontend/FrontEndState.h"

#include <set>
#include <string>

class CUIButtonList;
class CUIScrollBar;

// The debug level list (game-state kind 10), opened from the main menu: the
// Lua level scripts of "DATA:levels/debug" and, when it exists, of
// "USER:debuglevels", one list entry each; a click starts that level. Only
// regular ".lua" files directly in the two folders are offered, and only an
// offered entry can be started, so no name leads out of them. Escape does
// nothing here; a click on empty space closes the screen. A list longer than
// its window scrolls by its scroll bar and by the mouse wheel.
class CDebugLevelGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "DebugUIFile"
    static const char* const kDataFolder;     // "DATA:levels/debug"
    static const char* const kUserFolder;     // "USER:debuglevels"

    // Lists the folders once; the list is not rebuilt later.
    CDebugLevelGameState(IGameStateHost* host, const CParamMap& params);

    bool Draw(int elapsedMs) override;
    bool Update(int stepMs) override;
    void OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    // Scrolls an overflowing list, as its scroll bar does.
    void OnMouseWheel(int16_t x, int16_t y) override;
    void Enter(int mode) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The level paths the list offers, as "DATA:levels/debug/a.lua".
    const std::set<std::string>& GetListedLevels() const { return m_listed; }

private:
    void ListFolder(CUIButtonList& list, const std::string& aliased, const std::string& textPrefix);
    CUIButtonList* GetList();
    CUIScrollBar* GetScrollBar();

    std::set<std::string> m_listed;
};
