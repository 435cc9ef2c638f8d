/*
 * Builds a list of Lua level scripts from two folders and starts the chosen one. The constructor
 * scans the folders through ListFolder, which gives each entry a label and its aliased path. A
 * StartLevel event later carries a path to OnUIEvent, which passes it to the level loading state.
 * The scroll bar and the wheel both set the list's scroll fraction; the wheel also moves the bar,
 * so the two stay in step.
 */
#include "frontend/DebugLevelGameState.h"

#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/PathAliases.h"
#include "engine/StringUtil.h"
#include "frontend/FrontEndSound.h"
#include "render/GL.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIScrollBar.h"

#include <algorithm>
#include <boost/filesystem.hpp>

const char* const CDebugLevelGameState::kScreenConstant = "DebugUIFile";
const char* const CDebugLevelGameState::kDataFolder = "DATA:levels/debug";
const char* const CDebugLevelGameState::kUserFolder = "USER:debuglevels";

namespace
{
const char* const kStartLevel = "StartLevel:";
const char* const kLevelExtension = ".lua";
const char* const kScrollEvent = "MissionScroll";
// One wheel step moves the list by this many lines.
constexpr float kWheelLines = 2.0f;
} // namespace

CDebugLevelGameState::CDebugLevelGameState(IGameStateHost* host, const CParamMap& params)
    : CFrontEndState(host, params, kScreenConstant)
{
    CUIGroup* dialog = GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    CUIButtonList* list = dialog ? dialog->GetChild("MissionList")->ToCUIButtonList() : nullptr;
    if (!list)
        return;
    list->ClearItems();
    ListFolder(*list, kDataFolder, "");
    // The prefix keeps equal names apart: a.lua in both folders appears as "a" and "user/a".
    ListFolder(*list, kUserFolder, "user/");
    // Comes after both folders, since whether the list overflows depends on all the entries.
    if (CUIScrollBar* bar = dialog->GetChild("MissionScroll")->ToCUIScrollBar())
    {
        bar->SetVisible(list->IsScrollable());
        bar->SetPosition(0.0f);
    }
}

void CDebugLevelGameState::ListFolder(CUIButtonList& list, const std::string& aliased,
                                      const std::string& textPrefix)
{
    namespace fs = boost::filesystem;
    const fs::path folder = CPathAliases::GetInstance().ResolvePath(aliased);
    // The error_code overloads report failure here instead of throwing, so an unreadable folder
    // only shortens the list.
    boost::system::error_code error;
    if (!fs::is_directory(folder, error))
    {
        // The user folder is optional, so only the one without a prefix is worth a log line.
        if (textPrefix.empty())
            CLog::GetInstance().Printf("Debug levels: %s cannot be listed", folder.string().c_str());
        return;
    }
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // A link to a script counts as the script: the folder is the player's own.
        const fs::file_status status = it->status(error);
        // An error skips just this entry: increment sets the error anew before the loop tests it.
        if (error || !fs::is_regular_file(status))
            continue;
        const std::string name = it->path().filename().string();
        // The last dot counts and case matters: "a.b.lua" is listed as "a.b", while "a.lua.bak"
        // and "a.LUA" are left out.
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.compare(dot, std::string::npos, kLevelExtension) != 0)
            continue;
        // Keeps the alias rather than the resolved path, so the level file is passed on in the
        // form "DATA:levels/debug/a.lua".
        const std::string id = aliased + "/" + name;
        list.AddItem(textPrefix + name.substr(0, dot), id, "Normal");
        m_listed.insert(id);
    }
}

CUIButtonList* CDebugLevelGameState::GetList()
{
    CUIGroup* dialog = GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    return dialog ? dialog->GetChild("MissionList")->ToCUIButtonList() : nullptr;
}

CUIScrollBar* CDebugLevelGameState::GetScrollBar()
{
    CUIGroup* dialog = GetUI().GetChild("ArchiveDialog")->ToCUIGroup();
    return dialog ? dialog->GetChild(kScrollEvent)->ToCUIScrollBar() : nullptr;
}

void CDebugLevelGameState::OnMouseWheel(int16_t, int16_t y)
{
    CUIButtonList* list = GetList();
    CUIScrollBar* bar = GetScrollBar();
    if (!list || !bar || !list->IsScrollable() || list->GetItemCount() == 0 || y == 0)
        return;
    // Wheel up (positive) moves towards the top of the list.
    const float step = kWheelLines / static_cast<float>(list->GetItemCount());
    const float position = std::max(0.0f, std::min(1.0f, bar->GetPosition() - step * y));
    bar->SetPosition(position);
    list->SetScrollFraction(position);
    GetStateStack().ResendMousePosition();
}

void CDebugLevelGameState::Enter(int)
{
    ResetFrontEndDrawState(true);
    CLog::GetInstance().Printf("Debug level list entered with %d levels", static_cast<int>(m_listed.size()));
}

bool CDebugLevelGameState::Update(int stepMs)
{
    GetUI().Update(stepMs);
    return true;
}

bool CDebugLevelGameState::Draw(int elapsedMs)
{
    glClear(GL_STENCIL_BUFFER_BIT);
    return CFrontEndState::Draw(elapsedMs);
}

void CDebugLevelGameState::OnMouseButton(int button, bool pressed, uint16_t x, uint16_t y)
{
    // SDL numbers the left button 1 and the right one 3; the widgets expect 0 and 1, and anything
    // else becomes 2.
    const int widgetButton = button == 1 ? 0 : button == 3 ? 1 : 2;
    if (!GetUI().DispatchMouseButton(widgetButton, vect2f(x, y), pressed))
        GetStateStack().PopCurrent();
}

// The empty override keeps keys from the base class's handling.
void CDebugLevelGameState::OnKey(int32_t, uint16_t, bool, bool) {}

void CDebugLevelGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    if (text == "Cancel")
    {
        // A null sender means that no widget was clicked, so only the transition sound plays.
        if (sender)
            PlayFrontEndSound("UIMenuClick");
        PlayFrontEndSound("UIMenuTransition");
        GetStateStack().PopCurrent();
        return;
    }
    if (text == kScrollEvent)
    {
        CUIButtonList* list = GetList();
        CUIScrollBar* bar = GetScrollBar();
        if (list && bar)
            list->SetScrollFraction(bar->GetPosition());
        return;
    }
    if (!StartsWith(text, kStartLevel))
        return;
    const std::string level = AfterPrefix(text, kStartLevel);
    CParamMap params;
    params.SetParam("GameType", "CampaignMissionFixed");
    params.SetParam("LevelFile", level);
    CGameStateStack& stack = GetStateStack();
    // States above this one go first, so the loading state lies directly on top of the list.
    stack.PopAboveCurrent();
    stack.PushState(GS_LEVEL_LOADING, params);
}
