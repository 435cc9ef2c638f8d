/*
 * Runs the weekly challenge screen: it derives the week from Steam server time, launches a medal's
 * level and shows the standings. One widget group is current at a time. An event that changes
 * group or leaves goes through HideAndRun, which slides the group out and parks the command;
 * Update counts down and hands it to RunPendingCommand. Downloads are polled:
 * RequestLeaderboardPage empties and hides the list, and RefreshPage fills it once the board is
 * ready. A level's score arrives through OnMessage and is held until the next Enter, which uploads
 * it and opens that board.
 */
#include "frontend/DailyChallengeGameState.h"

#include "engine/ConstantManager.h"
#include "engine/FileHashChecker.h"
#include "engine/GameStateStack.h"
#include "engine/Log.h"
#include "engine/StringUtil.h"
#include "frontend/FrontEndSound.h"
#include "online/SteamLeaderboard.h"
#include "platform/SteamClient.h"
#include "render/GL.h"
#include "ui/UIButtonList.h"
#include "ui/UIGroup.h"
#include "ui/UIInplaceButton.h"
#include "ui/UIScrollBar.h"
#include "ui/UITextRect.h"

#include <SDL_keycode.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

const char* const CDailyChallengeGameState::kScreenConstant = "DailyChallengeUIFile";

namespace
{
struct Medal
{
    const char* name;
    const char* script;
    // Makes BuildChallengeParams add the CustomScoring parameter and pick the Horde loading tip.
    bool customScoring;
};
// In the order of the boards.
const Medal kMedals[CDailyChallengeGameState::kMedalCount] = {
    {"Bronze", "DATA:levels/challenge/bronze_capture.lua", false},
    {"Silver", "DATA:levels/challenge/silver_capture.lua", false},
    {"Gold", "DATA:levels/challenge/gold_capture.lua", false},
    {"Horde", "DATA:levels/challenge/horde.lua", true},
};
// The medal boxes of the challenge group, by medal.
const char* const kMedalGroups[CDailyChallengeGameState::kMedalCount] = {"BronzeGroup", "SilverGroup",
                                                                         "GoldGroup", "HordeGroup"};

const char* const kChallengeGroup = "ChallengeGroup";
const char* const kLeaderboardGroup = "LeaderboardGroup";
const char* const kStartChallenge = "StartChallenge:";
const char* const kLeaderboards = "Leaderboards:";
// The underscore stands where the plain prefix has its colon, so Leaderboards_Relative:Gold does
// not match Leaderboards: and the order in which the two are tested does not matter.
const char* const kLeaderboardsRelative = "Leaderboards_Relative:";
const char* const kLeaderboardMode = "LeaderboardMode:";
const char* const kTransitionSound = "UIMenuTransition";
const char* const kClickSound = "UIMenuClick";
const char* const kPlayerRow = "DATA:ui/daily_challenge/ldr_player.svg";
const char* const kFriendRow = "DATA:ui/daily_challenge/ldr_friend.svg";
const char* const kNormalRow = "DATA:ui/daily_challenge/ldr_normal.svg";

// The group transition: the menu slide applied to one group.
constexpr int kShowMs = 500;
constexpr int kShowCountdownMs = 520;
constexpr int kHideMs = 300;
// 20 ms longer than the slide, so the group has finished sliding out before Update makes it
// invisible and runs the waiting command.
constexpr int kHideCountdownMs = 320;
constexpr int kModeButtonMs = 300;

// Must stay in the order of the ViewMode values: RequestLeaderboardPage compares the index with
// the mode to find the selected button.
const char* const kModeButtons[3] = {"GlobalMode", "RelativeMode", "FriendsMode"};

// Ignores null and elements that are not text, so callers can pass the result of a lookup
// unchecked.
void SetText(CUIElement* element, const std::string& text)
{
    if (CUITextRect* rect = element ? element->ToCUITextRect() : nullptr)
        rect->SetText(text);
}

// A missing element also reads as empty; a caller that must tell the two apart tests the element
// itself, as RefreshPage does for LeaderboardName.
std::string GetText(CUIElement* element)
{
    CUITextRect* rect = element ? element->ToCUITextRect() : nullptr;
    return rect ? rect->GetText() : std::string();
}

// Searches a container and the groups inside it, depth first.
CUIElement* FindBelow(CUIParent& parent, const std::string& name)
{
    CUIElement* child = parent.GetChild(name);
    // A failed lookup yields the container's placeholder, which must not be taken for a find: the
    // search goes on below, and callers expect null for a missing name. A direct child wins over
    // one of the same name deeper down.
    if (!parent.IsPlaceholder(child))
        return child;
    for (CUIElement* element : parent.GetChildren())
    {
        if (CUIGroup* group = element->ToCUIGroup())
            if (CUIElement* found = FindBelow(*group, name))
                return found;
    }
    return nullptr;
}

// The leading decimal integer of a text, 0 when there is none; held to int.
int LeadingInteger(const std::string& text)
{
    errno = 0;
    // strtoll saturates instead of wrapping, so the clamp below holds for any number of digits:
    // "1250.7" gives 1250 and "99999999999" gives 2147483647.
    const long long value = strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}
} // namespace

CDailyChallengeGameState::CDailyChallengeGameState(IGameStateHost* host, const CParamMap& params)
    : CDailyChallengeGameState(host, params, CSteamClient::GetInstance())
{
}

// The client is kept by reference and must outlive this state. The boards exist from here on but
// are bound to a week only by ComputeWeek.
CDailyChallengeGameState::CDailyChallengeGameState(IGameStateHost* host, const CParamMap& params,
                                                   CSteamClient& client)
    : CFrontEndState(host, params, kScreenConstant), m_client(client)
{
    for (auto& board : m_boards)
        board = std::make_unique<SteamLeaderboard>(client.GetLeaderboards());
}

// Defined here because the header only forward-declares SteamLeaderboard, and unique_ptr needs the
// complete type to delete it.
CDailyChallengeGameState::~CDailyChallengeGameState() = default;

// The match is exact, including case. The board stays owned by m_boards, so m_selected can hold
// the pointer for as long as this state lives.
SteamLeaderboard* CDailyChallengeGameState::GetLeaderboard(const std::string& medal)
{
    for (int i = 0; i < kMedalCount; ++i)
        if (medal == kMedals[i].name)
            return m_boards[i].get();
    return nullptr;
}

CUIElement* CDailyChallengeGameState::Find(const std::string& group, const std::string& name)
{
    // The group is resolved first because names such as Score, Rank and Trophy are looked up in
    // all four medal boxes; the group decides which one is meant.
    CUIElement* container = FindBelow(GetUI(), group);
    CUIGroup* asGroup = container ? container->ToCUIGroup() : nullptr;
    return asGroup ? FindBelow(*asGroup, name) : nullptr;
}

CUIButtonList* CDailyChallengeGameState::GetList()
{
    CUIElement* list = Find(kLeaderboardGroup, "Leaderboard");
    return list ? list->ToCUIButtonList() : nullptr;
}

// The board name joins week and medal with a space, so a new week leads to four other boards.
// Enter calls this for a new entry only: on the way back from a level the week stays as it was,
// and the score goes to the board of the week in which the play began.
void CDailyChallengeGameState::ComputeWeek()
{
    m_week = ChallengeWeekAt(GetSteamServerTime(m_client));
    for (int i = 0; i < kMedalCount; ++i)
        m_boards[i]->FindOrCreate(m_week.name + " " + kMedals[i].name);
}

CParamMap CDailyChallengeGameState::BuildChallengeParams(const std::string& medal) const
{
    CParamMap params;
    params.SetParam("GameType", "Random");
    bool horde = false;
    // An unknown medal matches nothing here and leaves DifficultyScript unset, while the
    // parameters after the loop are still filled in.
    for (const Medal& known : kMedals)
    {
        if (medal != known.name)
            continue;
        params.SetParam("DifficultyScript", known.script);
        if (known.customScoring)
            params.SetParam("CustomScoring", "true");
        horde = known.customScoring;
    }
    params.SetParam("Leaderboard", medal);
    // Derived from week and medal alone, so repeated launches within a week give the same seed.
    params.SetParam("LevelSeed", std::to_string(ChallengeSeed(m_week, medal)));
    params.SetParam("JournalDate", m_week.name + " Challenge");
    const char* tip = horde ? "String:HordeChallengeLoadingTip" : "String:ChallengeLoadingTip";
    params.SetParam("JournalText", CConstantManager::GetInstance().GetString(tip, ""));
    params.SetParam("JournalPortrait", "Scout");
    return params;
}

// A finished medal decides the path: with one, its score is uploaded and its board opened; without
// one, the medal boxes are shown. Either way the result is consumed at the end.
void CDailyChallengeGameState::Enter(int mode)
{
    ResetFrontEndDrawState(true);
    if (mode == ENTER_NEW)
        ComputeWeek();
    CLog::GetInstance().Printf("Weekly challenge entered: %s", m_week.name.c_str());
    SetText(FindBelow(GetUI(), "ChallengeName"), m_week.name);
    if (CUIElement* notice = FindBelow(GetUI(), "SteamNotice"))
        notice->SetVisible(false);
    if (!m_finishedMedal.empty())
    {
        if (SteamLeaderboard* board = GetLeaderboard(m_finishedMedal))
        {
            // The upload is queued before the page request that follows the transition. Update is
            // called at once; otherwise this class steps its boards in BackgroundUpdate, not in
            // its own Update.
            board->QueueUpload(m_bestScore);
            board->Update();
        }
        // The null sender marks an event raised by code, so no click sound plays. The board opens
        // after the hide countdown, not within this call.
        OnUIEvent(kLeaderboardsRelative + m_finishedMedal, nullptr);
    }
    else
    {
        // Asks for the player's own entry on each board, from which the medal boxes take score and
        // rank.
        for (auto& board : m_boards)
            board->QueueUserEntryDownload();
        ShowGroup(kChallengeGroup);
    }
    // Cleared after use, or the next Enter would upload the same result again and a later play
    // would be measured against this score.
    m_finishedMedal.clear();
    m_bestScore = 0;
}

void CDailyChallengeGameState::OnMessage(const CParamMap& message)
{
    // No score of a changed or debug game reaches a board.
    if (FileHashChecker::GetInstance().IsModified() || IsDebug())
        return;
    if (message.GetParam("Source") != "ScoreUpdate")
        return;
    const int score = LeadingInteger(message.GetParam("Score"));
    m_finishedMedal = message.GetParam("Leaderboard");
    // Keeps the highest score since the last Enter: messages of 900, 1200 and 1100 leave 1200. The
    // count starts at 0, so a negative score is never stored.
    m_bestScore = std::max(m_bestScore, score);
}

// The one place where the current group changes. While a group slides out, m_currentGroup still
// names it, which lets Update find the group to hide.
void CDailyChallengeGameState::ShowGroup(const std::string& name)
{
    m_currentGroup = name;
    if (CUIElement* group = FindBelow(GetUI(), name))
    {
        group->SetVisible(true);
        if (CUIGroup* container = group->ToCUIGroup())
            container->TransitionChildrenTo("normal", kShowMs, EASE_QUART_OUT);
    }
    m_pendingCommand.clear();
    m_commandTimer = m_commandTimerLength = kShowCountdownMs;
    PlayFrontEndSound(kTransitionSound);
}

// Only parks the command; it runs in the Update that ends the countdown.
void CDailyChallengeGameState::HideAndRun(const std::string& command)
{
    if (CUIElement* group = FindBelow(GetUI(), m_currentGroup))
        if (CUIGroup* container = group->ToCUIGroup())
            container->TransitionChildrenTo("hidden", kHideMs, EASE_QUART_IN);
    m_pendingCommand = command;
    m_commandTimer = m_commandTimerLength = kHideCountdownMs;
    PlayFrontEndSound(kTransitionSound);
}

bool CDailyChallengeGameState::Update(int stepMs)
{
    m_commandTimer -= stepMs;
    if (m_commandTimer <= 0)
    {
        m_commandTimer = 0;
        if (!m_pendingCommand.empty())
        {
            if (CUIElement* group = FindBelow(GetUI(), m_currentGroup))
                group->SetVisible(false);
            // Copied and cleared first: RunPendingCommand takes a reference, and ShowGroup empties
            // m_pendingCommand while the command is still being carried out.
            const std::string command = m_pendingCommand;
            m_pendingCommand.clear();
            RunPendingCommand(command);
        }
    }
    GetUI().Update(stepMs);
    // Board results are read afresh in each Update, so a finished download shows up without any
    // notification.
    if (m_currentGroup == kChallengeGroup)
    {
        for (int i = 0; i < kMedalCount; ++i)
            RefreshMedalBox(kMedalGroups[i], *m_boards[i]);
    }
    else if (m_currentGroup == kLeaderboardGroup && m_selected)
        RefreshPage();
    return true;
}

void CDailyChallengeGameState::BackgroundUpdate(int)
{
    for (auto& board : m_boards)
        board->Update();
}

bool CDailyChallengeGameState::Draw(int elapsedMs)
{
    // Old stencil values would otherwise carry over into this frame's masking.
    glClear(GL_STENCIL_BUFFER_BIT);
    return CFrontEndState::Draw(elapsedMs);
}

void CDailyChallengeGameState::RefreshMedalBox(const std::string& groupName, SteamLeaderboard& board)
{
    CUIElement* score = Find(groupName, "Score");
    CUIElement* rank = Find(groupName, "Rank");
    CUIElement* trophy = Find(groupName, "Trophy");
    std::string scoreText;
    std::string rankText;
    bool earned = false;
    // The order matters: a failure is shown before a busy state, and the entry is read only when
    // neither holds. An empty persona name means that the player has no entry; the rank text then
    // stays empty and wipes an earlier one.
    if (board.HasFailed())
        scoreText = "ERROR";
    else if (board.IsBusy())
        scoreText = "LOADING";
    else if (!board.GetUserEntry().personaName.empty())
    {
        const SteamLeaderboardEntry own = board.GetUserEntry();
        scoreText = FormatWithCommas(own.score) + " Points";
        rankText = "#" + std::to_string(own.rank);
        earned = true;
    }
    else
        scoreText = "UNRANKED";
    const CUIParent& ui = GetUI();
    SetText(score, scoreText);
    SetText(rank, rankText);
    if (score)
        score->SetColour(ui.GetSwatchColour(earned ? "TrophyEarned2" : "TrophyUnearned2"));
    if (rank)
        rank->SetColour(ui.GetSwatchColour(earned ? "TrophyEarned" : "TrophyUnearned"));
    if (trophy)
        trophy->SetColour(ui.GetSwatchColour(earned ? "TrophyEarned" : "TrophyUnearned"));
}

// Runs in each Update while a board is open. Until there are entries it only sets the notice and
// leaves the list hidden, so the next Update tries again.
void CDailyChallengeGameState::RefreshPage()
{
    SteamLeaderboard& board = *m_selected;
    CUIElement* notice = Find(kLeaderboardGroup, "NoticeText");
    CUIButtonList* list = GetList();
    if (board.HasFailed())
    {
        SetText(notice, "ERROR");
        return;
    }
    if (board.IsBusy())
    {
        SetText(notice, "LOADING");
        return;
    }
    if (board.GetEntryCount() == 0)
    {
        SetText(notice, "EMPTY");
        return;
    }
    SetText(notice, "");
    // Once per page: the list is hidden while a page is asked for.
    if (!list || list->IsVisible())
        return;
    list->SetVisible(true);
    // Stays 0 when the player is not on the page, which makes the scroll fraction below 0, the top
    // of the list.
    int playerRow = 0;
    for (int i = 0; i < board.GetEntryCount(); ++i)
    {
        const SteamLeaderboardEntry& entry = board.GetEntry(i);
        const char* file = kNormalRow;
        if (entry.isPlayer)
        {
            file = kPlayerRow;
            playerRow = i;
        }
        else if (entry.isFriend)
            file = kFriendRow;
        // The list stacks rows by their origin, top down; a row's drawing
        // lies above its own origin, so it hangs in a holder below the origin.
        auto* row = new CUIGroup(list);
        auto* drawing = new CUIGroup(row);
        drawing->LoadSVGUnscaled(file);
        drawing->SetOffset(vect2f(0.0f, -drawing->GetBounds().maxY));
        row->AddChild(drawing, "Row");
        SetText(FindBelow(*row, "Rank"), "#" + std::to_string(entry.rank));
        SetText(FindBelow(*row, "Name"), entry.personaName);
        SetText(FindBelow(*row, "Score"), FormatWithCommas(entry.score));
        list->AddGroupItem(row);
    }
    // RequestLeaderboardPage disabled both buttons; now that the page is known, the one that leads
    // past an end of the board stays disabled. The friends view has no paging.
    if (m_viewMode != VIEW_FRIENDS)
    {
        if (CUIElement* up = Find(kLeaderboardGroup, "ScrollLeaderboardUp"))
            if (CUIInplaceButton* button = up->ToCUIInplaceButton())
                button->SetDisabled(board.IsAtTop());
        if (CUIElement* down = Find(kLeaderboardGroup, "ScrollLeaderboardDown"))
            if (CUIInplaceButton* button = down->ToCUIInplaceButton())
                button->SetDisabled(board.IsAtBottom());
    }
    CUIElement* barElement = Find(kLeaderboardGroup, "LeaderboardScroll");
    CUIScrollBar* bar = barElement ? barElement->ToCUIScrollBar() : nullptr;
    const bool scrolls = list->IsScrollable();
    if (bar)
    {
        bar->SetVisible(scrolls);
        bar->SetPosition(0.0f);
    }
    // The number of rows that do not fit the window; the test for more than 0 also guards the
    // division. With 30 entries, a page of 10 and the player in row 15, the fraction is (15 - 5) /
    // 20 = 0.5; row 3 gives a negative value, held to 0.
    const int hidden = board.GetEntryCount() - m_pageSize;
    if (scrolls && hidden > 0)
    {
        // The player's row near the middle.
        const float fraction =
            std::max(0.0f, std::min(1.0f, (playerRow - m_pageSize * 0.5f) / static_cast<float>(hidden)));
        if (bar)
            bar->SetPosition(fraction);
        list->SetScrollFraction(fraction);
    }
    CUIElement* name = Find(kLeaderboardGroup, "LeaderboardName");
    if (name && GetText(name).empty())
        SetText(name, board.GetName());
}

// Resets the widgets before asking for the page. Hiding the list is what lets RefreshPage build
// rows again; if it stayed visible, the new page would never be filled in.
void CDailyChallengeGameState::RequestLeaderboardPage(int mode, int first, int last)
{
    m_viewMode = mode;
    m_pageFirst = first;
    m_pageLast = last;
    if (CUIButtonList* list = GetList())
    {
        list->ClearItems();
        list->SetVisible(false);
    }
    // Disabled until the page has arrived, so that further clicks cannot move the range while it
    // loads.
    for (const char* name : {"ScrollLeaderboardUp", "ScrollLeaderboardDown"})
    {
        CUIElement* element = Find(kLeaderboardGroup, name);
        if (!element)
            continue;
        if (CUIInplaceButton* button = element->ToCUIInplaceButton())
            button->SetDisabled(true);
        element->SetVisible(mode != VIEW_FRIENDS);
    }
    if (CUIElement* barElement = Find(kLeaderboardGroup, "LeaderboardScroll"))
    {
        barElement->SetVisible(false);
        if (CUIScrollBar* bar = barElement->ToCUIScrollBar())
            bar->SetPosition(0.0f);
    }
    for (int i = 0; i < 3; ++i)
    {
        CUIElement* element = Find(kLeaderboardGroup, kModeButtons[i]);
        CUIInplaceButton* button = element ? element->ToCUIInplaceButton() : nullptr;
        if (!button)
            continue;
        button->TransitionTo(i == mode ? "selected" : "normal", kModeButtonMs, EASE_QUART_OUT, 0, false);
        button->SetSelected(i == mode);
    }
    SetText(Find(kLeaderboardGroup, "LeaderboardName"), "");
    if (m_selected)
        m_selected->QueueDownload(mode, first, last);
}

void CDailyChallengeGameState::OnUIEvent(std::string text, CUIElement* sender)
{
    // These commands leave the current group and must wait for its slide. The events below act at
    // once within the open board.
    if (text == "Cancel" || text == "ChallengeScreen" || StartsWith(text, kStartChallenge) ||
        StartsWith(text, kLeaderboards) || StartsWith(text, kLeaderboardsRelative))
    {
        if (sender)
            PlayFrontEndSound(kClickSound);
        HideAndRun(text);
        return;
    }
    if (text == "ScrollLeaderboardUp")
    {
        // Steps a whole page without overlap: from 11 to 20 with a page of 10, up asks for 1 to 10
        // and down for 21 to 30.
        if (m_selected)
            RequestLeaderboardPage(m_viewMode, m_pageFirst - m_pageSize, m_pageFirst - 1);
        return;
    }
    if (text == "ScrollLeaderboardDown")
    {
        if (m_selected)
            RequestLeaderboardPage(m_viewMode, m_pageLast + 1, m_pageLast + m_pageSize);
        return;
    }
    if (StartsWith(text, kLeaderboardMode))
    {
        const std::string name = AfterPrefix(text, kLeaderboardMode);
        const int mode = name == "Global"     ? VIEW_GLOBAL
                         : name == "Relative" ? VIEW_RELATIVE
                         : name == "Friends"  ? VIEW_FRIENDS
                                              : VIEW_NONE;
        // A click on the active mode must not reload the page. OpenLeaderboard sets VIEW_NONE
        // beforehand to get past this test.
        if (mode == m_viewMode)
            return;
        if (sender)
            PlayFrontEndSound(kClickSound);
        // Whole rows only: a visible height of 500 gives 500 / 51 = 9. Without a list the previous
        // size is kept.
        if (CUIButtonList* list = GetList())
            m_pageSize = static_cast<int>(list->GetClipRect().GetHeight() / kRowHeight);
        m_viewMode = mode;
        // Global ranges are ranks from 1, relative ones are offsets around the player. A page of
        // 10 asks for -5 to 4 and a page of 9 for -4 to 4, so the count is right for even and odd
        // sizes.
        if (mode == VIEW_GLOBAL)
            RequestLeaderboardPage(VIEW_GLOBAL, 1, m_pageSize);
        else if (mode == VIEW_RELATIVE)
            RequestLeaderboardPage(VIEW_RELATIVE, -(m_pageSize / 2), (m_pageSize - 1) / 2);
        else if (mode == VIEW_FRIENDS)
            RequestLeaderboardPage(VIEW_FRIENDS, 0, 0);
        return;
    }
    if (text == "LeaderboardScroll")
    {
        CUIElement* barElement = Find(kLeaderboardGroup, "LeaderboardScroll");
        CUIScrollBar* bar = barElement ? barElement->ToCUIScrollBar() : nullptr;
        if (CUIButtonList* list = GetList())
            if (bar)
                list->SetScrollFraction(bar->GetPosition());
    }
}

void CDailyChallengeGameState::RunPendingCommand(const std::string& command)
{
    if (command == "Cancel")
    {
        PlayFrontEndSound(kTransitionSound);
        GetStateStack().PopCurrent();
    }
    else if (StartsWith(command, kStartChallenge))
    {
        const CParamMap params = BuildChallengeParams(AfterPrefix(command, kStartChallenge));
        CGameStateStack& stack = GetStateStack();
        // Clears what lies above this state, then puts the loading state on top. This state
        // remains below it, to receive the score and be entered again.
        stack.PopAboveCurrent();
        stack.PushState(GS_LEVEL_LOADING, params);
        PlayFrontEndSound("UIGameLaunch");
    }
    else if (StartsWith(command, kLeaderboardsRelative))
        OpenLeaderboard(AfterPrefix(command, kLeaderboardsRelative), true);
    else if (StartsWith(command, kLeaderboards))
        OpenLeaderboard(AfterPrefix(command, kLeaderboards), false);
    else if (command == "ChallengeScreen")
        ShowGroup(kChallengeGroup);
}

void CDailyChallengeGameState::OpenLeaderboard(const std::string& medal, bool relative)
{
    m_selected = GetLeaderboard(medal);
    ShowGroup(kLeaderboardGroup);
    // Set before the mode event, which would otherwise be dropped when the last board was left in
    // the same mode.
    m_viewMode = VIEW_NONE;
    // A ranked player starts at their own position, others at the top. A board opened after a play
    // starts relative in any case, as the new entry may not have been read yet.
    const bool ranked = m_selected && !m_selected->GetUserEntry().personaName.empty();
    OnUIEvent(relative || ranked ? "LeaderboardMode:Relative" : "LeaderboardMode:Global", nullptr);
}

void CDailyChallengeGameState::OnKey(int32_t key, uint16_t, bool pressed, bool)
{
    if (key != SDLK_ESCAPE || !pressed)
        return;
    OnUIEvent(m_currentGroup == kChallengeGroup ? "Cancel" : "ChallengeScreen", nullptr);
}

void CDailyChallengeGameState::OnMouseWheel(int16_t, int16_t y)
{
    if (m_currentGroup != kLeaderboardGroup || !m_selected || m_selected->GetEntryCount() == 0)
        return;
    CUIElement* barElement = Find(kLeaderboardGroup, "LeaderboardScroll");
    CUIScrollBar* bar = barElement ? barElement->ToCUIScrollBar() : nullptr;
    CUIButtonList* list = GetList();
    if (!bar || !list)
        return;
    // Two rows per wheel step, as a share of all entries: with 20 entries a step is 0.1, so one
    // notch up moves the bar from 0.5 to 0.4. The early return above keeps the divisor from being
    // 0.
    const float step = 2.0f / static_cast<float>(m_selected->GetEntryCount());
    const float value = std::max(0.0f, std::min(1.0f, bar->GetPosition() - step * y));
    bar->SetPosition(value);
    list->SetScrollFraction(value);
    // The rows have moved under a resting pointer, so its position is sent again.
    GetStateStack().ResendMousePosition();
}

void CDailyChallengeGameState::OnVideoModeChanged(bool)
{
    ReloadScreen();
}
