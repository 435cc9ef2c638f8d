#pragma once

#include "frontend/ChallengeWeek.h"
#include "frontend/FrontEndState.h"

#include <array>
#include <memory>
#include <string>

class CSteamClient;
class CUIButtonList;
class SteamLeaderboard;

// The weekly challenge (game-state kind 12), opened from the main menu. Four
// variants, the medals Bronze, Silver, Gold and Horde, each a random map whose
// seed and script follow from the week and the medal, so every player meets
// the same map that week. The best score of a play is uploaded to the board
// of its week and medal; the screen shows the player's standing on the four
// boards ("ChallengeGroup") and pages of one board around the player, from the
// top or among friends ("LeaderboardGroup").
//
// Events of its own transition are not ignored while a command waits: a later
// one replaces the waiting command and restarts the countdown.
class CDailyChallengeGameState : public CFrontEndState
{
public:
    static const char* const kScreenConstant; // "DailyChallengeUIFile"
    static constexpr int kMedalCount = 4;
    // Pages of the list: rows of this height fit its visible area.
    static constexpr int kRowHeight = 51;

    enum ViewMode
    {
        VIEW_GLOBAL = 0,
        VIEW_RELATIVE = 1,
        VIEW_FRIENDS = 2,
        VIEW_NONE = 3,
    };

    // The game's Steam client.
    CDailyChallengeGameState(IGameStateHost* host, const CParamMap& params);
    // Tests: their own client, boards and clock.
    CDailyChallengeGameState(IGameStateHost* host, const CParamMap& params, CSteamClient& client);
    ~CDailyChallengeGameState() override;

    bool Draw(int elapsedMs) override;
    bool Update(int stepMs) override;
    // The boards keep working while the level runs above.
    void BackgroundUpdate(int stepMs) override;
    void OnMouseWheel(int16_t x, int16_t y) override;
    void OnKey(int32_t key, uint16_t modifiers, bool pressed, bool repeat) override;
    void OnVideoModeChanged(bool fullscreen) override;
    void Enter(int mode) override;
    // "ScoreUpdate" from the level: the best score of this play.
    void OnMessage(const CParamMap& message) override;
    void OnUIEvent(std::string text, CUIElement* sender) override;

    // The launch parameters of a medal's challenge this week.
    CParamMap BuildChallengeParams(const std::string& medal) const;

    const ChallengeWeek& GetWeek() const { return m_week; }
    const std::string& GetCurrentGroup() const { return m_currentGroup; }
    const std::string& GetPendingCommand() const { return m_pendingCommand; }
    int GetViewMode() const { return m_viewMode; }
    int GetBestScore() const { return m_bestScore; }
    int GetPageFirst() const { return m_pageFirst; }
    int GetPageLast() const { return m_pageLast; }
    // Index 0..3 (Bronze, Silver, Gold, Horde), or null for another name.
    SteamLeaderboard* GetLeaderboard(const std::string& medal);
    SteamLeaderboard* GetSelectedLeaderboard() const { return m_selected; }

private:
    void ComputeWeek();
    void ShowGroup(const std::string& name);
    void HideAndRun(const std::string& command);
    void RunPendingCommand(const std::string& command);
    void OpenLeaderboard(const std::string& medal, bool relative);
    void RefreshMedalBox(const std::string& groupName, SteamLeaderboard& board);
    void RefreshPage();
    void RequestLeaderboardPage(int mode, int first, int last);
    // A named widget anywhere below the group (or the whole screen); null when missing.
    CUIElement* Find(const std::string& group, const std::string& name);
    CUIButtonList* GetList();

    CSteamClient& m_client;
    int m_commandTimerLength = 0;
    int m_commandTimer = 0;
    std::string m_pendingCommand;
    std::string m_currentGroup;
    ChallengeWeek m_week;
    std::array<std::unique_ptr<SteamLeaderboard>, kMedalCount> m_boards;
    std::string m_finishedMedal;
    SteamLeaderboard* m_selected = nullptr;
    int m_viewMode = VIEW_NONE;
    int m_bestScore = 0;
    int m_pageSize = 10;
    int m_pageFirst = 0;
    int m_pageLast = 0;
};
